#include "export/XLS/XlsWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "export/XLS/SpreadsheetRules.h"
#include "export/XLS/WCompoundFile.h"
#include "export/XLS/WorkbookSettings.h"
#include "export/XLS/WritableCells.h"
#include "export/XLS/WritableSheetImpl.h"
#include "export/XLS/WritableWorkbookImpl.h"
#include "supporter/PageOrientationText.h"
#include "supporter/ValueConvert.h"

namespace {

// Held by every writer from its construction to its end.
std::mutex& WorkbookBuildLock() {
    static std::mutex lock;
    return lock;
}

const PaperSize* PaperOfName(const CString& name, const PaperSize* otherwise) {
    if (name == CString(u"A5"))
        return &PaperSize::A5;
    if (name == CString(u"A3"))
        return &PaperSize::A3;
    if (name == CString(u"Letter"))
        return &PaperSize::LETTER;
    if (name == CString(u"Legal"))
        return &PaperSize::LEGAL;
    // The B sizes the report's printing knows, as printers number them.
    if (name == CString(u"B4"))
        return &PaperSize::B4;
    if (name == CString(u"B5"))
        return &PaperSize::B5;
    return otherwise;
}

bool IsNoPagingKind(const CString& kind) {
    for (const char16_t* name : {u"Excel_NO", u"Excel_NO_FOR", u"EXCEL_NO_OMIT", u"EXCEL_NO_OMIT_FOR"})
        if (kind.CompareNoCase(CString(name)) == 0)
            return true;
    return false;
}

// Points to inches, half away from zero to two places.
double PointsToInches(double points) {
    return std::round(points / 72.0 * 100.0) / 100.0;
}

// The cached results of a sheet's summaries. A summary may sum up other
// summaries (a grand total over group totals): those are worked out first,
// so that a reader that does not recalculate shows what the page shows.
class SummaryCache {
public:
    SummaryCache(WritableSheetImpl& sheet, const std::vector<const XlsLayoutReport::Summary*>& summaries)
        : m_sheet(sheet) {
        for (const XlsLayoutReport::Summary* summary : summaries)
            m_summaries.insert_or_assign(std::pair(summary->column, summary->row),
                                         Entry{&summary->formula, 0, std::nullopt});
    }
    void FillAll() {
        for (auto& [place, entry] : m_summaries)
            Fill(place, entry);
    }

private:
    struct Entry {
        const XlsSummaryFormula* formula;
        // 0 not yet, 1 being worked out, 2 done.
        int state = 0;
        std::optional<double> value;
    };

    // The number a referenced cell holds for the summary, if any.
    std::optional<double> NumberAt(int column, int row) {
        const WCellValue* value = m_sheet.FindCell(column, row);
        const auto it = m_summaries.find({column, row});
        if (it != m_summaries.end() && dynamic_cast<const WFormulaRecord*>(value)) {
            // A summary that refers back to itself counts as no number.
            if (it->second.state == 1)
                return std::nullopt;
            Fill(it->first, it->second);
            return it->second.value;
        }
        if (!value || value->GetType() != &CellType::NUMBER)
            return std::nullopt;
        return value->GetValue();
    }

    void Fill(const std::pair<int, int>& place, Entry& entry) {
        if (entry.state != 0)
            return;
        entry.state = 1;
        auto* cell = dynamic_cast<WFormulaRecord*>(m_sheet.FindCell(place.first, place.second));
        double sum = 0;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        int count = 0;
        for (const auto& [column, row] : entry.formula->cells) {
            const std::optional<double> number = NumberAt(column, row);
            if (!number)
                continue;
            sum += *number;
            low = std::min(low, *number);
            high = std::max(high, *number);
            ++count;
        }
        const CString& f = entry.formula->function;
        if (f == CString(u"SUM"))
            entry.value = sum;
        else if (f == CString(u"COUNT"))
            entry.value = count;
        else if (f == CString(u"MAX"))
            entry.value = count ? high : 0;
        else if (f == CString(u"MIN"))
            entry.value = count ? low : 0;
        else if (count)
            entry.value = sum / count;
        entry.state = 2;
        // A later cell at the same place replaced the formula: nothing to do.
        if (!cell)
            return;
        if (entry.value)
            cell->SetCachedValue(*entry.value);
        else
            cell->SetCachedError(0x07); // AVERAGE of nothing: #DIV/0!
    }

    WritableSheetImpl& m_sheet;
    std::map<std::pair<int, int>, Entry> m_summaries;
};

} // namespace

XlsWriter::XlsWriter(CDC* reference, const CString& path, bool adjust, const XlsPageSetup& setup,
                     int printableWidth, int printableHeight, const CString& exportKind,
                     const CString& baseSheetName)
    : m_lock(WorkbookBuildLock()), m_reference(reference), m_adjust(adjust), m_setup(setup),
      m_paper(&PaperSize::A4), m_orientation(&PageOrientation::PORTRAIT), m_printableWidth(printableWidth),
      m_rowGridHeight(printableHeight), m_exportKind(exportKind),
      m_baseName(baseSheetName.IsEmpty() ? CString(u"Sheet") : baseSheetName) {
    m_workbook = CreateWorkbook(path);
    if (!IsPortraitOrientation(setup.orientation))
        m_orientation = &PageOrientation::LANDSCAPE;
    m_paper = PaperOfName(setup.paper, &PaperSize::A4);
    if (setup.fitPaper == CString(u"A4"))
        m_paper = &PaperSize::A4;
    else
        m_paper = PaperOfName(setup.fitPaper, m_paper);
    // A definition without margins gives -1 for each: no margin, never a
    // negative one, which readers take for a page with no room at all.
    m_margins[0] = PointsToInches(std::max(0.0, setup.leftMargin));
    m_margins[1] = PointsToInches(std::max(0.0, setup.topMargin));
    m_margins[2] = PointsToInches(std::max(0.0, setup.rightMargin));
    m_margins[3] = PointsToInches(std::max(0.0, setup.bottomMargin));
    if (IsNoPagingKind(exportKind) || !adjust)
        m_rowGridHeight = 0;
    // The pictures' font, never reused for a text.
    m_fonts.push_back(std::make_unique<WFont>(WFontName::ARIAL()));
    NewSheet(0, m_baseName + CString(u"1"));
}

XlsWriter::~XlsWriter() {
    // The workbook goes first: its formats refer to the fonts and number
    // formats kept here.
    m_workbook.reset();
}

int XlsWriter::GetSheetCount() const {
    return m_workbook ? m_workbook->GetNumberOfSheets() : 0;
}

CString XlsWriter::MakeValidSheetName(const CString& name, const WritableSheet* except) const {
    return ::MakeValidSheetName(name, [&](const CString& candidate) {
        for (int i = 0; m_workbook && i < m_workbook->GetNumberOfSheets(); ++i) {
            const WritableSheet* sheet = m_workbook->GetSheet(i);
            if (sheet != except && sheet->GetName().CompareNoCase(candidate) == 0)
                return true;
        }
        return false;
    });
}

WritableSheet* XlsWriter::NewSheet(int index, const CString& name) {
    // The writer never goes back to a sheet it has left: its substream can
    // go to the work file now, and its cells with it.
    if (m_current) {
        FillCachedValues(m_current);
        CString error;
        m_workbook->SpoolSheet(m_current, error); // a sheet that stays is written with the rest
        if (m_workbook->IsSpooled(m_current)) {
            const WritableSheet* done = m_current;
            std::erase_if(m_report.summaries, [&](const auto& s) { return s.sheet == done; });
        }
    }
    m_nextRow = 0;
    m_current = m_workbook->CreateSheet(MakeValidSheetName(name, nullptr), index);
    ApplyPageSetup(*m_current);
    return m_current;
}

void XlsWriter::ApplyPageSetup(WritableSheet& sheet) {
    SheetSettings& settings = sheet.GetSettings();
    settings.SetPaperSize(m_paper);
    settings.SetOrientation(m_orientation);
    settings.SetLeftMargin(m_margins[0]);
    settings.SetTopMargin(m_margins[1]);
    settings.SetRightMargin(m_margins[2]);
    settings.SetBottomMargin(m_margins[3]);
    if (m_setup.fitPaper.IsEmpty()) {
        settings.SetScaleFactor(100);
        // A page wider than the paper (a report of its own size) would print
        // its right part on pages of their own, most of them blank: it is
        // made smaller to the paper's width instead, as the PDF shows it
        // whole, and its own page breaks still end each printed page. So is
        // a page that fits, at its own size: a picture at its right edge
        // reaches a hair past the columns in a reader's rounding of their
        // widths, and that hair would print on a page of its own.
        settings.SetFitToPages(true);
        settings.SetFitWidth(1);
    } else {
        settings.SetFitToPages(true);
        if (m_setup.fitWidth > 0)
            settings.SetFitWidth(m_setup.fitWidth);
        if (m_setup.fitHeight > 0)
            settings.SetFitHeight(m_setup.fitHeight);
    }
}

std::unique_ptr<XlsPageDevice> XlsWriter::MakeDevice(std::vector<int>* grid) {
    auto device =
        std::make_unique<XlsPageDevice>(*m_workbook, m_current, m_adjust, m_printableWidth, m_rowGridHeight,
                                        grid, &m_fonts, m_reference, &m_numberFormats, &m_report);
    device->SetExactFontSize(m_exactFontSize);
    return device;
}

std::unique_ptr<XlsPageDevice> XlsWriter::CreateDC(int pageIndex, std::vector<int>* grid) {
    return CreateDCNamedSheet(pageIndex, CString(), grid);
}

std::unique_ptr<XlsPageDevice> XlsWriter::CreateDCNamedSheet(int pageIndex, const CString& name,
                                                             std::vector<int>* grid) {
    if (!m_workbook)
        return nullptr;
    NewSheet(pageIndex, name.IsEmpty() ? m_baseName + FormatString(CString("%d"), pageIndex + 1) : name);
    return MakeDevice(grid);
}

std::unique_ptr<XlsPageDevice> XlsWriter::CreateDCSameSheet(std::vector<int>* grid) {
    if (!m_current)
        return nullptr;
    m_nextRow = 0;
    return MakeDevice(grid);
}

std::unique_ptr<XlsPageDevice> XlsWriter::CreateDCRenamedSheet(const CString& name, std::vector<int>* grid) {
    if (!m_current)
        return nullptr;
    m_nextRow = 0;
    m_baseName = name;
    m_current->SetName(MakeValidSheetName(name, m_current));
    return MakeDevice(grid);
}

void XlsWriter::EndPage(XlsPageDevice& device) {
    const int rows = device.CountPageRows();
    if (device.GetStartRow() > 0 && device.GetStartRow() + rows > kXlsMaxRows) {
        const CString name = m_overflowNamer ? m_overflowNamer()
                                             : m_baseName + FormatString(CString("%d"), GetSheetCount() + 1);
        device.MoveToSheet(NewSheet(GetSheetCount(), name));
        ++m_report.sheetsStartedAtRowLimit;
    }
    device.FlushPage();
    m_nextRow = device.GetNextRow();
}

void XlsWriter::FillCachedValues(const WritableSheet* only) {
    std::map<WritableSheetImpl*, std::vector<const XlsLayoutReport::Summary*>> bySheet;
    for (const XlsLayoutReport::Summary& summary : m_report.summaries) {
        if (only != nullptr && summary.sheet != only)
            continue;
        auto* sheet = dynamic_cast<WritableSheetImpl*>(summary.sheet);
        if (!sheet || m_workbook->IsSpooled(sheet))
            continue;
        bySheet[sheet].push_back(&summary);
    }
    for (const auto& [sheet, summaries] : bySheet)
        SummaryCache(*sheet, summaries).FillAll();
}

std::vector<uint8_t> XlsWriter::GetWorkbookStream() const {
    return m_workbook ? m_workbook->GetStream() : std::vector<uint8_t>();
}

bool XlsWriter::Save(const std::function<int(const uint8_t*, size_t)>& sink, CString& error) {
    if (!m_workbook) {
        error = CString("The workbook was not created.");
        return false;
    }
    FillCachedValues(nullptr);
    return m_workbook->WriteFile(sink, error);
}

bool XlsWriter::Save(std::vector<uint8_t>& file, CString& error) {
    file.clear();
    return Save(
        [&](const uint8_t* bytes, size_t count) {
            file.insert(file.end(), bytes, bytes + count);
            return 0;
        },
        error);
}
