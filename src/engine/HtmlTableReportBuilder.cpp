#include "engine/HtmlTableReportBuilder.h"

#include <algorithm>
#include <cmath>

#include "expression/ExprTreeParser.h"
#include "output/ReportFont.h"
#include "platform/CDC.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "platform/HtmlDom.h"
#include "repository/CColumnInfo.h"
#include "repository/CDCBand.h"
#include "repository/CReportForm.h"
#include "repository/CSQLInfo.h"
#include "repository/component/CBaseComponent.h"
#include "repository/component/CTableComponent.h"
#include "repository/item/CCellItem.h"
#include "supporter/ValueConvert.h"

using platform::HtmlElement;

namespace {

const CString kMeasuringFace(u"돋움");
const CString kNoHeadMessage(u"theade가 존해해야 합니다.");
constexpr int kRowHeight = 20;

// The pieces of the text between the delimiters, empty ones included.
std::vector<CString> SplitAll(const CString& text, const CString& delimiter) {
    std::vector<CString> pieces;
    int start = 0;
    for (;;) {
        const int at = text.Find(delimiter, start);
        if (at < 0) {
            pieces.push_back(text.Mid(start));
            return pieces;
        }
        pieces.push_back(text.Mid(start, at - start));
        start = at + delimiter.GetLength();
    }
}

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

// The width text of a table or a col: the attribute, else the inline style.
CString WidthText(const HtmlElement& element) {
    CString width = element.GetAttribute(u"width");
    if (width.IsEmpty())
        width = element.GetStyle().Get(u"width");
    return width;
}

// A location with a scheme of its own ("http:", "https:", "data:", ...) is
// used as it is; anything else is relative to the report folder.
bool HasUrlScheme(const CString& source) {
    const int colon = source.Find(u':');
    if (colon < 2)
        return false;
    for (int i = 0; i < colon; ++i) {
        const char16_t c = source[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
        if (!letter && !other)
            return false;
    }
    return true;
}

// The first picture element inside the cell: an "img", or an "input" of
// type "image".
const HtmlElement* FindPictureElement(const HtmlElement& element) {
    for (const HtmlElement* child : element.GetChildren()) {
        const CString& tag = child->GetTagName();
        if (tag == u"img")
            return child;
        if (tag == u"input" && child->GetAttribute(u"type").CompareNoCase(CString(u"image")) == 0)
            return child;
        if (const HtmlElement* found = FindPictureElement(*child))
            return found;
    }
    return nullptr;
}

int ClampInt(long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

} // namespace

HtmlTableReportBuilder::HtmlTableReportBuilder(HtmlTableReportRequest request)
    : m_request(std::move(request)) {
    m_tableWidth = m_request.tableWidth > 0 ? std::min(m_request.tableWidth, kMaxWidth) : 0;
}

HtmlTableReportBuilder::~HtmlTableReportBuilder() = default;

CBaseComponent* HtmlTableReportBuilder::FindTarget(CReportForm& form, CString& reason, bool anyChild) {
    CBaseComponent* root = form.GetRootComponent();
    const int band = root ? root->FindBandIndex(CString(u"MP")) : -1;
    if (band < 0) {
        reason = CString(u"The report template has no band \"MP\": no report can be generated into it.");
        return nullptr;
    }
    CBaseComponent* target = nullptr;
    const int children = anyChild ? root->GetBand(band)->GetComponentCount()
                                  : std::min(1, root->GetBand(band)->GetComponentCount());
    for (int i = 0; i < children && !target; ++i) {
        auto* child = dynamic_cast<CBaseComponent*>(root->GetBandComponent(band, i));
        if (child && child->GetType() == u"MDC")
            target = child;
    }
    if (!target || target->GetType() != u"MDC") {
        reason = CString(u"The band \"MP\" of the report template does not start with an \"MDC\" component: "
                         u"no report can be generated into it.");
        return nullptr;
    }
    if (!target->FindBand(CString(u"DH")) || !target->FindBand(CString(u"DA"))) {
        reason = CString(u"The \"MDC\" component of the report template lacks the band \"DH\" or \"DA\": "
                         u"no report can be generated into it.");
        return nullptr;
    }
    return target;
}

void HtmlTableReportBuilder::InitMeasuringDC() {
    if (!m_measuringDC)
        m_measuringDC = std::make_unique<RasterDC>(10, 10);
}

int HtmlTableReportBuilder::MeasureCell(const CString& text) {
    if (text.IsEmpty() || m_widthsFixed)
        return 0;
    InitMeasuringDC();
    CString measured = text.GetLength() == 1 ? text + CString(u"  ") : text;
    const std::vector<CString> lines = SplitAll(measured, CString(u"\n"));
    int width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int extent = MeasureStringWidth(m_measuringDC.get(), kMeasuringFace, 0, 10, lines[i]);
        if (i + 1 == lines.size())
            extent += 2;
        width = std::max(width, extent);
    }
    return std::min(width, kMaxWidth);
}

int HtmlTableReportBuilder::ReadHtml(const CString& html, CString& error) {
    if (html.IsEmpty())
        return 1;
    platform::HtmlDocument document;
    if (!document.TryParse(html, error, m_request.maxHtmlBytes))
        return -1;
    const HtmlElement* body = document.GetBody();
    if (!body)
        return 1;
    int result = 0;
    for (const HtmlElement* child : body->GetChildren())
        if (child->GetTagName() == u"table")
            result = ReadTable(*child);
    return result;
}

int HtmlTableReportBuilder::ReadTable(const HtmlElement& table) {
    const CString tableClass = table.GetClassName();
    if (m_tableWidth == 0) {
        const CString width = WidthText(table);
        if (width.IsEmpty() || width.Find(u'%') >= 0)
            m_tableWidth = 1000;
        else if (const int px = width.Find(CString(u"px")); px >= 0)
            m_tableWidth = ClampInt(StringToInt(Trimmed(width.Left(px))), 0, kMaxWidth);
        else
            m_tableWidth = ClampInt(StringToInt(width), 0, kMaxWidth);
    }
    const std::vector<const HtmlElement*> children = table.GetChildren();
    const bool hasHead = std::any_of(children.begin(), children.end(), [](const HtmlElement* child) {
        return child->GetTagName() == u"thead";
    });
    if (!hasHead) {
        // The build goes on without this table (or ends without a failure
        // when it was the last): only the message tells the person why.
        m_messages.push_back(kNoHeadMessage);
        return 0;
    }
    for (const HtmlElement* child : children) {
        const CString& tag = child->GetTagName();
        if (tag == u"colgroup")
            ReadColGroup(*child);
        else if (tag == u"thead")
            ReadHead(*child, tableClass);
        else if (tag == u"tbody")
            ReadBody(*child, tableClass);
    }
    return 1;
}

int HtmlTableReportBuilder::ReadColGroup(const HtmlElement& colgroup) {
    std::vector<CString> texts;
    for (const HtmlElement* col : colgroup.GetChildren()) {
        if (col->GetTagName() != u"col")
            continue;
        CString width = WidthText(*col);
        if (const int px = width.Find(CString(u"px")); px >= 0)
            width = Trimmed(width.Left(px));
        texts.push_back(width);
        if (static_cast<int>(texts.size()) >= kMaxColumns)
            break;
    }
    // A colgroup without cols fixes nothing: the text widths apply.
    if (texts.empty())
        return 1;
    m_widthsFixed = 1;
    std::vector<int> values;
    long long used = 0;
    int flexible = 0;
    for (const CString& text : texts) {
        if (text.IsEmpty() || text.Find(u'*') >= 0 || text.Find(CString(u"auto")) >= 0)
            ++flexible;
        int value = 0;
        const int percent = text.Find(u'%');
        if (percent > 0)
            value = ClampInt(platform::SaturatingCast<long long>(StringToDouble(text.Left(percent)) *
                                                                 m_tableWidth / 100.0),
                             0, kMaxWidth);
        else
            value = ClampInt(StringToInt(text), 0, kMaxWidth);
        values.push_back(value);
        used += value;
    }
    const long long remaining = m_tableWidth - used;
    m_colgroupCount = static_cast<int>(values.size());
    m_widths.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i)
        m_widths[i] =
            values[i] != 0 ? values[i] : (flexible > 0 ? ClampInt(remaining / flexible, 0, kMaxWidth) : 0);
    return 1;
}

int HtmlTableReportBuilder::ReadHead(const HtmlElement& thead, const CString& tableClass) {
    const CString key = tableClass + CString(u"^") + thead.GetClassName();
    for (const HtmlElement* child : thead.GetChildren()) {
        if (child->GetTagName() != u"tr" || static_cast<int>(m_header.size()) >= kMaxHeaderRows)
            continue;
        CellRow row;
        ReadRow(*child, row, true, key);
        m_header.push_back(std::move(row));
    }
    LayoutHeader();
    return 1;
}

void HtmlTableReportBuilder::LayoutHeader() {
    if (m_header.empty())
        return;
    long long count = 0;
    for (const CellInfo& cell : m_header[0])
        count += cell.colSpan;
    m_columnCount = ClampInt(count, 0, kMaxColumns);
    m_headerMarks.clear();
    if (m_header.size() == 1 && static_cast<int>(m_header[0].size()) == m_columnCount) {
        if (!m_widthsFixed) {
            m_widths.assign(m_columnCount, 0);
            for (int i = 0; i < m_columnCount; ++i)
                m_widths[i] = std::max(0, m_header[0][i].width);
        }
        return;
    }
    m_headerMarks.assign(m_header.size(), std::vector<int>(m_columnCount, 0));
    if (!m_widthsFixed)
        m_widths.assign(m_columnCount, 0);
    for (size_t r = 0; r < m_header.size(); ++r)
        PlaceRow(m_header[r], r, m_headerMarks, true);
}

void HtmlTableReportBuilder::Widen(int column, int width) {
    if (m_widthsFixed || column < 0 || column >= m_columnCount || column >= static_cast<int>(m_widths.size()))
        return;
    m_widths[column] = std::max(m_widths[column], width);
}

void HtmlTableReportBuilder::PlaceRow(const CellRow& row, size_t r, SpanMarks& marks, bool setMarks) {
    if (r >= marks.size())
        return;
    std::vector<int>& own = marks[r];
    int pos = 0;
    for (const CellInfo& cell : row) {
        while (pos < m_columnCount && own[pos] > 0)
            ++pos;
        if (pos >= m_columnCount)
            ++m_cellsPastColumns;
        else if (setMarks && r + static_cast<size_t>(cell.rowSpan) > marks.size())
            ++m_spansPastRecord;
        if (setMarks && (cell.colSpan > 1 || cell.rowSpan > 1)) {
            const size_t lastRow = std::min(marks.size(), r + static_cast<size_t>(cell.rowSpan));
            const int lastColumn = std::min(m_columnCount, pos + cell.colSpan);
            for (size_t rr = r; rr < lastRow; ++rr)
                for (int c = pos; c < lastColumn; ++c)
                    marks[rr][c] = 1;
            if (pos < m_columnCount)
                own[pos] = 0;
        }
        if (cell.colSpan == 1)
            Widen(pos, cell.width);
        pos = std::min(pos + cell.colSpan, kMaxColumns);
    }
}

int HtmlTableReportBuilder::ReadBody(const HtmlElement& tbody, const CString& tableClass) {
    const CString key = tableClass + CString(u"^") + tbody.GetClassName();
    int recordRows = 0;
    int j = 0;
    bool first = true;
    CellGrid record;
    for (const HtmlElement* child : tbody.GetChildren()) {
        if (child->GetTagName() != u"tr")
            continue;
        ++j;
        CellRow row;
        // Until the record size is known, style the row.
        ReadRow(*child, row, recordRows == 0 || j <= 2 * recordRows, key);
        if (recordRows == 0)
            recordRows = row.empty() ? 1 : std::clamp(row[0].rowSpan, 1, kMaxRowSpan);
        if (j <= recordRows)
            m_template.push_back(row);
        record.push_back(std::move(row));
        if (j % recordRows == 0) {
            AddRecord(record, first);
            first = false;
            record.clear();
        }
    }
    m_rowsOutsideRecords += static_cast<int>(record.size());
    m_recordRows = recordRows;
    return 1;
}

int HtmlTableReportBuilder::ReadRow(const HtmlElement& tr, CellRow& row, bool styled,
                                    const CString& parentKey) {
    const CString key = parentKey + CString(u"^") + tr.GetClassName();
    for (const HtmlElement* child : tr.GetChildren()) {
        const CString& tag = child->GetTagName();
        if ((tag == u"th" || tag == u"td") && static_cast<int>(row.size()) < kMaxColumns)
            row.push_back(ReadCell(*child, styled, key));
    }
    return 1;
}

void HtmlTableReportBuilder::ApplyRule(const CCSSInfo& rule, CellInfo& info, bool colours) {
    if (rule.GetTextAlign() != -1)
        info.hAlign = rule.GetTextAlign();
    if (colours) {
        info.backColor = static_cast<int>(rule.GetBackgroundColor());
        info.textColor = static_cast<int>(rule.GetColor());
    }
    for (const auto& [side, line] : rule.GetBorders()) {
        if (!line)
            continue;
        int* fields[3] = {nullptr, nullptr, nullptr};
        if (side == u"L")
            fields[0] = &info.leftType, fields[1] = &info.leftThickness, fields[2] = &info.leftColor;
        else if (side == u"R")
            fields[0] = &info.rightType, fields[1] = &info.rightThickness, fields[2] = &info.rightColor;
        else if (side == u"T")
            fields[0] = &info.topType, fields[1] = &info.topThickness, fields[2] = &info.topColor;
        else if (side == u"B")
            fields[0] = &info.bottomType, fields[1] = &info.bottomThickness, fields[2] = &info.bottomColor;
        else
            continue;
        *fields[0] = line->type;
        *fields[1] = line->thickness;
        *fields[2] = static_cast<int>(line->color);
    }
}

CellInfo HtmlTableReportBuilder::ReadCell(const HtmlElement& element, bool styled, const CString& key) {
    CellInfo info;
    info.text = element.GetInnerText();
    info.colSpan = std::clamp(element.GetColSpan(), 1, kMaxColumns);
    info.rowSpan = std::clamp(element.GetRowSpan(), 1, kMaxRowSpan);
    const CString& tag = element.GetTagName();
    if (styled) {
        info.fontName = kMeasuringFace;
        const CString tableClass = SplitAll(key, CString(u"^"))[0];
        if (m_rules) {
            auto find = [this](const CString& selector) -> const CCSSInfo* {
                auto it = m_rules->find(selector);
                return it == m_rules->end() ? nullptr : &it->second;
            };
            if (!tableClass.IsEmpty() && tag == u"th")
                if (const CCSSInfo* rule = find(CString(u".") + tableClass))
                    ApplyRule(*rule, info, true);
            if (const CCSSInfo* rule = find(CString(u".") + tableClass + CString(u".") + tag))
                ApplyRule(*rule, info, true);
            const CString classes = element.GetClassName();
            if (!classes.IsEmpty()) {
                for (const CString& name : SplitAll(classes, CString(u" "))) {
                    const CCSSInfo* rule = find(CString(u".") + name);
                    if (!rule)
                        rule = find(CString(u".") + tableClass + CString(u".") + tag + CString(u".") + name);
                    if (rule)
                        ApplyRule(*rule, info, false);
                }
            }
        }
        if (tag == u"th")
            info.hAlign = 1;
    }
    info.width = MeasureCell(info.text);
    FindImage(element, info);
    return info;
}

void HtmlTableReportBuilder::FindImage(const HtmlElement& element, CellInfo& info) {
    const HtmlElement* picture = FindPictureElement(element);
    CString source;
    if (!picture || !picture->TryGetAttribute(CString(u"src"), source))
        return;
    source.Trim();
    const CString location = source.IsEmpty() || HasUrlScheme(source) ? source : m_request.fileURL + source;
    info.imageSource = location;
    info.text = location;
    m_hasImage = 1;
}

void HtmlTableReportBuilder::AppendText(const CellInfo& cell) {
    m_dataText.Str() += cell.text.Str();
    m_dataText.Str() += u"^t";
}

void HtmlTableReportBuilder::AddRecord(const CellGrid& record, bool first) {
    if (record.size() > 1) {
        if (first)
            m_templateMarks.assign(record.size(), std::vector<int>(m_columnCount, 0));
        for (size_t r = 0; r < record.size(); ++r) {
            PlaceRow(record[r], r, m_templateMarks, first);
            for (const CellInfo& cell : record[r])
                AppendText(cell);
        }
    } else if (record.size() == 1 && static_cast<int>(record[0].size()) == m_columnCount) {
        for (int i = 0; i < m_columnCount; ++i) {
            Widen(i, record[0][i].width);
            AppendText(record[0][i]);
        }
    } else if (record.size() == 1) {
        long long total = 0;
        for (const CellInfo& cell : record[0])
            total += cell.colSpan;
        const bool taken = (first && m_firstRecordSpanTotal == 0) ||
                           (m_firstRecordSpanTotal != 0 && m_firstRecordSpanTotal == total);
        if (!taken) {
            ++m_recordsOfOtherWidth;
            return;
        }
        int sum = 0;
        size_t j = 0;
        for (; j < record[0].size() && sum < m_columnCount; ++j) {
            Widen(static_cast<int>(j), record[0][j].width);
            AppendText(record[0][j]);
            sum += record[0][j].colSpan;
        }
        m_cellsPastColumns += static_cast<int>(record[0].size() - j);
        if (first)
            m_firstRecordSpanTotal = sum;
    }
    m_dataText.Str() += u"^n";
}

void HtmlTableReportBuilder::FinishWidths(int targetWidth) {
    if (static_cast<int>(m_widths.size()) < m_columnCount)
        m_widths.resize(m_columnCount, 0);
    // Spanning header cells share out what their columns lack.
    if (!m_widthsFixed && m_header.size() >= 2) {
        for (size_t r = m_header.size() - 1; r-- > 0;) {
            const std::vector<int>& marks = m_headerMarks[r];
            int pos = 0;
            while (pos < m_columnCount && marks[pos] != 0)
                ++pos;
            for (const CellInfo& cell : m_header[r]) {
                if (cell.colSpan > 1) {
                    const int last = std::min(m_columnCount, pos + cell.colSpan);
                    long long s = 0;
                    for (int c = pos; c < last; ++c)
                        s += m_widths[c];
                    if (cell.width > s) {
                        for (int c = pos; c < last; ++c) {
                            const double grown = s == 0 ? static_cast<double>(cell.width) / cell.colSpan
                                                        : m_widths[c] * (static_cast<double>(cell.width) / s);
                            m_widths[c] = ClampInt(static_cast<long long>(std::ceil(grown)), 0, kMaxWidth);
                        }
                    }
                }
                pos = std::min(pos + cell.colSpan, kMaxColumns);
            }
        }
    }
    // Columns after the colgroup's last col are as wide as it.
    if (m_colgroupCount > 0 && m_colgroupCount < m_columnCount) {
        const int last = m_widths[m_colgroupCount - 1];
        for (int c = m_colgroupCount; c < m_columnCount; ++c)
            m_widths[c] = last;
    }
    m_widths.resize(m_columnCount);
    long long total = 0;
    for (int w : m_widths)
        total += w;
    if (targetWidth >= 0 && total != targetWidth && total != 0) {
        const double factor = static_cast<double>(targetWidth) / static_cast<double>(total);
        for (int& w : m_widths)
            w = ClampInt(static_cast<long long>(w * factor), 0, kMaxWidth);
    }
    total = 0;
    for (int w : m_widths)
        total += w;
    m_fittedWidth = ClampInt(total, 0, INT32_MAX);
}

int HtmlTableReportBuilder::SumWidths(int from, int count) const {
    long long sum = 0;
    const int last = std::min<long long>(static_cast<long long>(from) + count, m_widths.size());
    for (int c = std::max(0, from); c < last; ++c)
        sum += m_widths[c];
    return ClampInt(sum, 0, INT32_MAX);
}

bool HtmlTableReportBuilder::Build(CReportForm& form, CString& error) {
    CString reason;
    CBaseComponent* target = FindTarget(form, reason);
    // The failures go back to the caller, which shows them to the person.
    if (!target) {
        error = reason;
        return false;
    }
    std::unique_ptr<HtmlStyleSheet> sheet;
    if (!m_request.styleSheet.IsEmpty()) {
        sheet = std::make_unique<HtmlStyleSheet>(m_request.styleSheet);
        // A sheet that cannot be read is said, and the build goes on without its rules.
        CString message;
        if (!sheet->Load(message))
            m_messages.push_back(message);
        m_rules = sheet->GetRules();
    }
    InitMeasuringDC();
    const int read = ReadHtml(m_request.html, error);
    if (read <= 0) {
        if (read < 0)
            error = CString(u"The HTML table cannot be read: ") + error;
        m_rules = nullptr;
        return false;
    }
    m_form = &form;
    m_target = target;
    FinishWidths(target->GetRWidth());

    if (CTableComponent* header = CreateTable(CString(u"DH"), CString(u"COMP3"), m_fittedWidth,
                                              kRowHeight * static_cast<int>(m_header.size())))
        FillHeaderTable(*header);
    const int rowHeight = ComputeDataRowHeight(m_template.size());
    if (CTableComponent* data = CreateTable(CString(u"DA"), CString(u"COMP4"), m_fittedWidth, rowHeight))
        FillDataTable(*data);
    CreateDataset(CString(u"SQL1"));
    m_rules = nullptr;
    CollectWarnings();
    return true;
}

void HtmlTableReportBuilder::CollectWarnings() {
    m_warnings.clear();
    if (m_cellsPastColumns > 0)
        m_warnings.push_back(FormatString(
            "%d cell(s) of the HTML table's body stand past its %d heading column(s) and are left out.",
            m_cellsPastColumns, m_columnCount));
    if (m_recordsOfOtherWidth > 0)
        m_warnings.push_back(FormatString("%d row(s) of the HTML table's body span another number of columns "
                                          "than its first row and are left out.",
                                          m_recordsOfOtherWidth));
    if (m_rowsOutsideRecords > 0)
        m_warnings.push_back(
            FormatString("The last %d row(s) of the HTML table's body make no whole record of "
                         "%d rows (the rowspan of its first cell) and are left out.",
                         m_rowsOutsideRecords, m_recordRows));
    if (m_spansPastRecord > 0)
        m_warnings.push_back(
            FormatString("%d cell(s) of the HTML table's body span rows past the end of their "
                         "record of %d rows and are cut there.",
                         m_spansPastRecord, m_recordRows));
    if (m_request.warn)
        for (const CString& warning : m_warnings)
            m_request.warn(warning);
}

int HtmlTableReportBuilder::ComputeDataRowHeight(size_t rows) const {
    const int height = kRowHeight * static_cast<int>(std::min<size_t>(rows, kMaxRowSpan));
    if (!m_hasImage || rows != 1 || !m_request.loadImage)
        return height;
    const CellRow& row = m_template[0];
    for (size_t i = 0; i < row.size() && i < m_widths.size(); ++i) {
        if (row[i].imageSource.IsEmpty())
            continue;
        std::unique_ptr<CxImage> picture = m_request.loadImage(row[i].imageSource);
        if (!picture || picture->GetWidth() == 0)
            continue;
        const double scale = static_cast<double>(m_widths[i]) / picture->GetWidth();
        double grown = picture->GetHeight() * scale;
        if (grown <= kRowHeight)
            grown = kRowHeight;
        if (m_request.imageScale != 0.0)
            grown *= m_request.imageScale;
        // The scale is a setting: a height that is no number gives 0.
        const int result =
            ClampInt(platform::SaturatingCast<long long>(std::clamp(grown, 0.0, 1e9)), 0, kMaxWidth);
        const_cast<HtmlTableReportBuilder*>(this)->m_imageRowHeight = result;
        return result;
    }
    return height;
}

CTableComponent* HtmlTableReportBuilder::CreateTable(const CString& bandId, const CString& tableId, int width,
                                                     int height) {
    if (!m_form || !m_target)
        return nullptr;
    return m_target->CreateRuntimeTable(bandId, tableId, 0, 0, width, height, 0, m_request.tableSkipRow);
}

void HtmlTableReportBuilder::FillHeaderTable(CTableComponent& table) {
    if (m_header.empty())
        return;
    if (m_header.size() == 1 && static_cast<int>(m_header[0].size()) == m_columnCount) {
        for (int i = 0; i < m_columnCount; ++i) {
            CellInfo cell = m_header[0][i];
            cell.x = SumWidths(0, i);
            cell.y = 0;
            cell.width = SumWidths(i, 1);
            cell.height = kRowHeight;
            AddCellItem(table, cell);
        }
        return;
    }
    const int rows = static_cast<int>(m_header.size());
    for (int r = 0; r < rows; ++r) {
        const std::vector<int>& marks = m_headerMarks[r];
        int pos = 0;
        int x = 0;
        for (CellInfo cell : m_header[r]) {
            while (pos < m_columnCount && marks[pos] > 0)
                x += SumWidths(pos++, 1);
            if (pos >= m_columnCount)
                break;
            cell.x = x;
            cell.y = r * kRowHeight;
            cell.width = SumWidths(pos, cell.colSpan);
            cell.height = rows == 1 ? kRowHeight : std::min(cell.rowSpan, rows - r) * kRowHeight;
            AddCellItem(table, cell);
            x += cell.width;
            pos += cell.colSpan;
        }
    }
}

void HtmlTableReportBuilder::FillDataTable(CTableComponent& table) {
    if (m_template.empty())
        return;
    int number = 0;
    auto bind = [this, &number](CellInfo& cell) {
        cell.columnName.Format(u"COLUMN%d", number++);
        m_columnNames.Add(cell.columnName);
    };
    const int height = m_hasImage && m_imageRowHeight >= 1 ? m_imageRowHeight : kRowHeight;
    if (m_template.size() == 1) {
        const CellRow& row = m_template[0];
        if (static_cast<int>(row.size()) == m_columnCount) {
            for (int i = 0; i < m_columnCount; ++i) {
                CellInfo cell = row[i];
                bind(cell);
                cell.x = SumWidths(0, i);
                cell.y = 0;
                cell.width = SumWidths(i, 1);
                cell.height = height;
                AddCellItem(table, cell);
            }
            return;
        }
        int column = 0;
        int x = 0;
        for (size_t i = 0; i < row.size() && column < m_columnCount; ++i) {
            CellInfo cell = row[i];
            bind(cell);
            cell.x = x;
            cell.y = 0;
            cell.width = SumWidths(column, cell.colSpan);
            cell.height = height;
            AddCellItem(table, cell);
            x += cell.width;
            column += cell.colSpan;
        }
        return;
    }
    const int rows = static_cast<int>(m_template.size());
    for (int r = 0; r < rows && r < static_cast<int>(m_templateMarks.size()); ++r) {
        const std::vector<int>& marks = m_templateMarks[r];
        int pos = 0;
        int x = 0;
        for (CellInfo cell : m_template[r]) {
            while (pos < m_columnCount && marks[pos] > 0)
                x += SumWidths(pos++, 1);
            if (pos >= m_columnCount)
                break;
            bind(cell);
            cell.x = x;
            cell.y = r * kRowHeight;
            cell.width = SumWidths(pos, cell.colSpan);
            cell.height = std::min(cell.rowSpan, rows - r) * kRowHeight;
            AddCellItem(table, cell);
            x += cell.width;
            pos += cell.colSpan;
        }
    }
}

void HtmlTableReportBuilder::AddCellItem(CTableComponent& table, const CellInfo& cell) {
    static const ExprTreeParser parser;
    ReportItemProps p;
    p.type = CString(u"CELL");
    p.id = CString(u"CELL") + IntToString(m_nextCell++);
    CString valueText;
    if (cell.columnName.IsEmpty() || !cell.imageSource.IsEmpty()) {
        // A quote in the text would end the literal: it is kept as the
        // mark the expressions carry quotes in, which their value turns
        // back into a quote.
        CString literal = cell.text;
        literal.Replace(u'\'', u'\b');
        valueText = !cell.imageSource.IsEmpty() ? CString(u":") + cell.columnName
                                                : CString(u"'") + literal + CString(u"'");
        p.expressions[CString(u"0")] = ExpressionTree(valueText, &parser);
    } else {
        valueText = cell.columnName;
    }
    p.borders[CString(u"L")] = CLineProperty(cell.leftType, cell.leftThickness, cell.leftColor);
    p.borders[CString(u"T")] = CLineProperty(cell.topType, cell.topThickness, cell.topColor);
    p.borders[CString(u"R")] = CLineProperty(cell.rightType, cell.rightThickness, cell.rightColor);
    p.borders[CString(u"B")] = CLineProperty(cell.bottomType, cell.bottomThickness, cell.bottomColor);
    p.borders[CString(u"DU")] = CLineProperty(0, 0, 0);
    p.borders[CString(u"DD")] = CLineProperty(0, 0, 0);
    p.topLeft = {cell.x, cell.y};
    p.bottomRight = {ClampInt(static_cast<long long>(cell.x) + cell.width, 0, INT32_MAX),
                     ClampInt(static_cast<long long>(cell.y) + cell.height, 0, INT32_MAX)};
    p.fgColor = static_cast<COLORREF>(cell.textColor);
    p.visible = 1;
    p.bgColor = static_cast<COLORREF>(cell.backColor);
    p.transparent = cell.backColor == 0xFFFFFF ? 1 : 0;
    p.value = cell.text;
    p.hAlign = cell.hAlign;
    p.vAlign = cell.vAlign;
    p.underline = cell.underline;
    p.autoSize = 1;
    p.thickness = 1;
    p.lineType = 1;
    p.lineDir = 0;
    p.colName = valueText;
    p.colType = CString(u"STRING");
    p.faceName = cell.fontName.IsEmpty() ? kMeasuringFace : cell.fontName;
    p.fontStyle = cell.fontStyle;
    p.fontSize = cell.fontSize;
    p.linkStyle = CString();
    p.textDirection = CString(u"H");
    p.originalSize = 0;
    p.fixedRate = 1;
    p.autoFont = 0;
    auto item = std::make_unique<CCellItem>(std::move(p));
    item->SetLeftMargin(2);
    item->SetRightMargin(2);
    item->SetTopMargin(2);
    item->SetBottomMargin(2);
    item->SetLineSpace(cell.lineSpace);
    if (!cell.imageSource.IsEmpty()) {
        item->SetFontName(CString());
        item->SetOriginalSize(0);
        item->SetFixedRate(1);
        item->SetAutoSize(0);
    }
    table.AddItem(std::move(item));
}

void HtmlTableReportBuilder::CreateDataset(const CString& datasetId) {
    if (!m_form || m_columnNames.GetSize() == 0)
        return;
    m_datasetText = m_dataText;
    m_madeDataset = true;
    auto columns = std::make_unique<ColumnInfoList>();
    for (int i = 0; i < m_columnNames.GetSize(); ++i)
        columns->push_back(std::make_unique<CColumnInfo>(IntToString(i + 1), m_columnNames[i],
                                                         CString(u"STRING"), CString(), CString()));
    auto query =
        std::make_unique<CSQLInfo>(datasetId, CString(u"uds"), CString(), CString(), CString(), CString(),
                                   CString(), std::make_unique<TableInfoList>(), std::move(columns), 1, 0);
    // The map keeps one query per id: one that was there before is freed.
    if (SqlInfoMap* queries = m_form->GetSqlInfos()) {
        (*queries)[datasetId] = std::move(query);
    } else {
        auto created = std::make_unique<SqlInfoMap>();
        (*created)[datasetId] = std::move(query);
        m_form->SetSqlInfos(std::move(created));
    }
    if (m_target)
        m_target->SetSqlId(datasetId);
}
