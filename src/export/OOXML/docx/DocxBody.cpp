#include "export/OOXML/docx/DocxBody.h"

#include <algorithm>
#include <iterator>

#include "export/OOXML/docx/DocxDocument.h"
#include "supporter/XmlSpool.h"

namespace {

constexpr std::string_view kPageBreakParagraph =
    "<w:p w:rsidR=\"00000000\" w:rsidRDefault=\"00355B95\"><w:pPr><w:wordWrap/><w:adjustRightInd "
    "w:val=\"0\"/>"
    "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:jc w:val=\"left\"/><w:rPr><w:rFonts "
    "w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:kern w:val=\"0\"/><w:sz w:val=\"2\"/><w:szCs "
    "w:val=\"16\"/></w:rPr></w:pPr>";
constexpr std::string_view kPageBreakRun =
    "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:kern w:val=\"0\"/><w:sz "
    "w:val=\"2\"/><w:szCs w:val=\"16\"/></w:rPr><w:br w:type=\"page\"/></w:r>";
// The first paragraph of every page after the first. A floating table is
// placed from a paragraph of its own page in every reader only when one
// stands between the page break and the page's tables.
constexpr std::string_view kPageStartParagraph =
    "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:rPr><w:sz w:val=\"2\"/>"
    "<w:szCs w:val=\"4\"/></w:rPr></w:pPr></w:p>";
constexpr std::string_view kLastParagraph =
    "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:rPr><w:sz w:val=\"2\"/>"
    "<w:szCs w:val=\"4\"/></w:rPr></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd "
    "w:id=\"0\"/>";
// The last paragraph of a page that ends a section; the section's
// properties and the end of w:pPr follow.
constexpr std::string_view kSectionParagraph =
    "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:rPr><w:sz w:val=\"2\"/>"
    "<w:szCs w:val=\"4\"/></w:rPr>";
// The start of a paragraph of a page header or footer part, `paragraphs`
// of which fill a band `bandHeight` points high. The header and footer
// stand at the page's margins, the body right next to them: lines of an
// exact height, no taller than ten points and together no taller than the
// band, keep the part within its band, so that it never pushes the body.
void AppendBandParagraph(XmlText& xml, int bandHeight, int paragraphs) {
    const int line = std::clamp(PointsToTwips(bandHeight) / std::max(paragraphs, 1), 1, 200);
    xml.Raw("<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"").Int(line);
    xml.Raw("\" w:lineRule=\"exact\"/><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr></w:pPr>");
}
// The header part's height in empty paragraphs is one per this many points.
constexpr int kHeaderLinePoints = 15;

bool Inside(int value, int start, int length) {
    return value >= start && value < start + length;
}

} // namespace

// --- pages --------------------------------------------------------------------

void DocxPage::AddShape(std::unique_ptr<DocxShape> shape, int& pictureCounter) {
    if (auto* image = dynamic_cast<DocxImage*>(shape.get()))
        image->SetPictureIndex(++pictureCounter);
    m_shapes.push_back(std::move(shape));
}

size_t DocxPage::GetShapeCount() const {
    size_t count = 0;
    for (const auto& shape : m_shapes)
        count += shape != nullptr;
    return count;
}

void DocxPage::AnchorShapesInCells(int topOffset) {
    for (auto& shape : m_shapes) {
        if (!shape || shape->IsImage() || shape->GetCellAnchor() == 0)
            continue;
        // Compared on the cells' footing, so that a shape near the top of
        // its cell is not taken for one above it.
        const int sx = shape->GetX();
        const int sy = shape->GetY() + topOffset;
        // The last table over the place: tables that overlap (a cell drawn
        // over by a later one is a table of its own) lie in drawing order.
        DocxTable* table = nullptr;
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) {
            if (Inside(sx, (*it)->GetX(), (*it)->GetWidth()) &&
                Inside(sy, (*it)->GetY(), (*it)->GetHeight())) {
                table = it->get();
                break;
            }
        }
        if (!table)
            continue;
        for (size_t i = 0; i < table->GetCellCount(); ++i) {
            DocxTableCell& cell = table->GetCell(i);
            if (Inside(sx, cell.GetX(), cell.GetWidth()) && Inside(sy, cell.GetY(), cell.GetHeight())) {
                shape->SetX(sx - cell.GetX());
                shape->SetY(sy - cell.GetY());
                shape->SetInCell();
                cell.AddShape(std::move(shape));
                break;
            }
        }
    }
}

bool DocxPage::AppendTablesXml(XmlText& xml, CString& error, DocxCellXmlCache* looks) const {
    for (const auto& table : m_tables) {
        if (!table->AppendXml(xml, error, looks))
            return false;
        if (!xml.FlushIfFull(error))
            return false;
    }
    return true;
}

void DocxPage::AppendShapesXml(XmlText& xml) const {
    for (const auto& shape : m_shapes)
        if (shape)
            shape->AppendXml(xml);
}

// --- the body -----------------------------------------------------------------

DocxBody::DocxBody(DocxDocument& document, bool hasHeader, bool hasFooter)
    : m_document(document), m_hasHeader(hasHeader), m_hasFooter(hasFooter) {
    m_pages.push_back(std::make_unique<DocxPage>());
    if (hasHeader)
        m_headers.push_back(std::make_unique<DocxPage>());
    if (hasFooter)
        m_footers.push_back(std::make_unique<DocxPage>());
}

DocxPage* DocxBody::FindPage(int area) {
    switch (area) {
    case kDocxAreaBody:
        return m_pages.back().get();
    case kDocxAreaHeader:
        return m_headers.empty() ? nullptr : m_headers.back().get();
    case kDocxAreaFooter:
        return m_footers.empty() ? nullptr : m_footers.back().get();
    default:
        return nullptr;
    }
}

const DocxPage* DocxBody::GetHeaderPage(int index) const {
    index -= m_firstPage;
    return index >= 0 && static_cast<size_t>(index) < m_headers.size()
               ? m_headers[static_cast<size_t>(index)].get()
               : nullptr;
}

const DocxPage* DocxBody::GetFooterPage(int index) const {
    index -= m_firstPage;
    return index >= 0 && static_cast<size_t>(index) < m_footers.size()
               ? m_footers[static_cast<size_t>(index)].get()
               : nullptr;
}

void DocxBody::AddShape(std::unique_ptr<DocxShape> shape, int area) {
    ++m_objectIndex;
    DocxPage* page = FindPage(area);
    if (!page)
        return;
    shape->SetPageTop(m_document.GetAreaTop(area));
    page->AddShape(std::move(shape), area == kDocxAreaBody ? m_bodyPictures : page->PictureCounter());
}

void DocxBody::AddEllipse(int x, int y, int width, int height, int lineStyle, int lineWidth,
                          COLORREF lineColor, int noFill, COLORREF fillColor, int cellAnchor, int area) {
    AddShape(std::make_unique<DocxCircle>(m_document.NextShapeId(), m_objectIndex, x, y, width, height,
                                          lineStyle, lineWidth, lineColor, noFill, fillColor, cellAnchor),
             area);
}

void DocxBody::AddImage(int pictureNumber, int x, int y, int width, int height, int cellAnchor, int area) {
    auto image = std::make_unique<DocxImage>(m_document.NextShapeId(), pictureNumber, m_objectIndex, x, y,
                                             width, height, cellAnchor, area);
    image->SetTopOffset(m_document.GetTopOffset());
    AddShape(std::move(image), area);
}

void DocxBody::AddLine(int x, int y, int width, int height, int flip, int lineStyle, int lineWidth,
                       COLORREF lineColor, int startArrow, int endArrow, int cellAnchor, int area) {
    AddShape(std::make_unique<DocxLine>(m_document.NextShapeId(), m_objectIndex, x, y, width, height, flip,
                                        lineStyle, lineWidth, lineColor, startArrow, endArrow, cellAnchor),
             area);
}

void DocxBody::AddRect(int x, int y, int width, int height, int lineStyle, int lineWidth, COLORREF lineColor,
                       int noFill, COLORREF fillColor, int cellAnchor, int area, int cornerRadius) {
    auto rectangle =
        std::make_unique<DocxRectangle>(m_document.NextShapeId(), m_objectIndex, x, y, width, height,
                                        lineStyle, lineWidth, lineColor, noFill, fillColor, cellAnchor);
    rectangle->SetCornerRadius(cornerRadius);
    AddShape(std::move(rectangle), area);
}

void DocxBody::AddTable(int area, const DocxTableRegion& region, bool overlaps) {
    DocxPage* page = FindPage(area);
    if (!page)
        return;
    auto table = std::make_unique<DocxTable>(region.GetX(), region.GetY(), region.GetWidth(),
                                             region.GetHeight(), m_document.GetTopOffset(), m_tableFixed);
    for (const DocxCellInfo* cell : region.GetCells()) {
        if (!region.Holds(*cell))
            continue;
        // The page device lets its cells go once the page's tables are
        // made: a cell no other table takes is moved, not copied.
        if (region.MayMoveCells())
            table->AddCell(
                std::make_unique<DocxTableCell>(std::move(*const_cast<DocxCellInfo*>(cell)), m_rightToLeft));
        else
            table->AddCell(std::make_unique<DocxTableCell>(*cell, m_rightToLeft));
    }
    table->SetOverlaps(overlaps);
    // Header and footer tables always float: the band's items keep their places.
    if (area != kDocxAreaBody)
        table->SetFloating(1);
    if (area == kDocxAreaBody)
        table->SetPlacement(m_document.GetAreaTop(area) - m_document.GetBodyMarginTop(), true);
    else
        table->SetPlacement(m_document.GetAreaTop(area), false);
    page->AddTable(std::move(table));
}

void DocxBody::NewPage() {
    m_objectIndex = 0;
    m_pages.push_back(std::make_unique<DocxPage>());
    if (m_hasHeader)
        m_headers.push_back(std::make_unique<DocxPage>());
    if (m_hasFooter)
        m_footers.push_back(std::make_unique<DocxPage>());
    ++m_pageBreaks;
}

bool DocxBody::AppendBodyXml(XmlText& xml, CString& error) const {
    return AppendBodyXml(xml, nullptr, error);
}

void DocxBody::AppendPageEndXml(XmlText& xml, bool afterShapes, int index,
                                const std::function<void(XmlText&, int)>& section) {
    if (!afterShapes) {
        if (section) {
            // The page's section ends with this paragraph, and the next
            // section starts on a new page with its own header and footer.
            xml.Raw(kSectionParagraph);
            section(xml, index);
            xml.Raw("</w:pPr>");
        } else {
            xml.Raw(kPageBreakParagraph);
        }
    } else {
        if (!section)
            xml.Raw(kPageBreakRun);
        xml.Raw("</w:p>");
    }
}

size_t DocxBody::GetPageBreakEndSize(bool afterShapes) {
    return afterShapes ? kPageBreakRun.size() + std::string_view("</w:p>").size()
                       : kPageBreakParagraph.size();
}

DocxBody::FinishedPages DocxBody::TakeFinishedPages() {
    const size_t finished = m_pages.size() - 1;
    FinishedPages taken;
    const auto take = [finished](std::vector<std::unique_ptr<DocxPage>>& pages,
                                 std::vector<std::unique_ptr<DocxPage>>& into) {
        const size_t n = std::min(finished, pages.size());
        into.reserve(n);
        std::move(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(into));
        pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(n));
    };
    take(m_pages, taken.pages);
    take(m_headers, taken.headers);
    take(m_footers, taken.footers);
    m_firstPage += static_cast<int>(finished);
    return taken;
}

bool DocxBody::SpoolPages(const std::vector<std::unique_ptr<DocxPage>>& pages, int first, XmlSpool& spool,
                          std::vector<uint64_t>& splices, DocxCellXmlCache& looks, CString& error) {
    for (size_t i = 0; i < pages.size(); ++i) {
        const DocxPage& page = *pages[i];
        XmlText& xml = spool.Xml();
        if (!page.AppendTablesXml(xml, error, &looks))
            return false;
        // Whether the page ends a section is known only once every page's
        // header and footer are: the ends are written as page breaks, and
        // a document that turns out to need sections puts its own ends in
        // their places.
        const int index = first + static_cast<int>(i);
        splices.push_back(spool.GetTextSize());
        AppendPageEndXml(xml, false, index, nullptr);
        page.AppendShapesXml(xml);
        splices.push_back(spool.GetTextSize());
        AppendPageEndXml(xml, true, index, nullptr);
        xml.Raw(kPageStartParagraph);
        if (!spool.Commit(error))
            return false;
    }
    return true;
}

bool DocxBody::AppendBodyXml(XmlText& xml, const std::function<void(XmlText&, int)>& section,
                             CString& error) const {
    const size_t n = m_pages.size();
    for (size_t i = 0; i < n; ++i) {
        const DocxPage& page = *m_pages[i];
        if (!page.AppendTablesXml(xml, error))
            return false;
        // The page's shapes go before the break, so that they are anchored
        // on their own page.
        const bool last = i + 1 == n;
        if (last) {
            xml.Raw(kLastParagraph);
            page.AppendShapesXml(xml);
            xml.Raw("</w:p>");
        } else {
            const int index = m_firstPage + static_cast<int>(i);
            AppendPageEndXml(xml, false, index, section);
            page.AppendShapesXml(xml);
            AppendPageEndXml(xml, true, index, section);
            xml.Raw(kPageStartParagraph);
        }
        if (!xml.FlushIfFull(error))
            return false;
    }
    return true;
}

bool DocxBody::AppendHeaderPageXml(XmlText& xml, const DocxPage* header, int headerHeight, CString& error) {
    if (!header)
        return true;
    if (!header->AppendTablesXml(xml, error))
        return false;
    const int empty = headerHeight > kHeaderLinePoints ? headerHeight / kHeaderLinePoints : 0;
    AppendBandParagraph(xml, headerHeight, empty + 1);
    header->AppendShapesXml(xml);
    xml.Raw("</w:p>");
    for (int i = 0; i < empty; ++i) {
        AppendBandParagraph(xml, headerHeight, empty + 1);
        xml.Raw("</w:p>");
    }
    return true;
}

bool DocxBody::AppendFooterPageXml(XmlText& xml, const DocxPage* footer, int footerHeight, CString& error) {
    if (!footer)
        return true;
    if (!footer->AppendTablesXml(xml, error))
        return false;
    AppendBandParagraph(xml, footerHeight, 2);
    footer->AppendShapesXml(xml);
    xml.Raw("</w:p>");
    AppendBandParagraph(xml, footerHeight, 2);
    xml.Raw("</w:p>");
    return true;
}
