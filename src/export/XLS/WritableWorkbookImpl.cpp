#include "export/XLS/WritableWorkbookImpl.h"

#include "export/XLS/CellRecords.h"
#include "platform/Exceptions.h"

#include <algorithm>

CellFormat* WDateTime::DefaultDateFormat() {
    return &WritableDefaults::DefaultDateFormat();
}

std::unique_ptr<WritableWorkbookImpl> CreateWorkbook(const CString& path) {
    return CreateWorkbook(path, std::make_unique<WorkbookSettings>());
}

std::unique_ptr<WritableWorkbookImpl> CreateWorkbook(const CString& path,
                                                     std::unique_ptr<WorkbookSettings> settings) {
    return std::make_unique<WritableWorkbookImpl>(path, std::move(settings));
}

WritableWorkbookImpl::WritableWorkbookImpl(const CString& path, std::unique_ptr<WorkbookSettings> settings)
    : m_settings(settings ? std::move(settings) : std::make_unique<WorkbookSettings>()),
      m_outputFile(std::make_unique<WFile>(path, *m_settings)) {
    WritableDefaults::Reset();
    m_fonts = std::make_unique<WritableFonts>();
    m_formatRecords = std::make_unique<WritableFormattingRecords>(m_fonts.get());
}

WritableWorkbookImpl::~WritableWorkbookImpl() {
    m_sheets.clear();
}

WritableSheet* WritableWorkbookImpl::GetSheet(const CString& name) const {
    for (const auto& s : m_sheets) {
        if (s->GetName() == name) {
            return s.get();
        }
    }
    return nullptr;
}

WritableSheet* WritableWorkbookImpl::GetSheet(int index) const {
    if (index < 0 || index >= static_cast<int>(m_sheets.size())) {
        throw CInvalidArgException();
    }
    return m_sheets[static_cast<size_t>(index)].get();
}

bool WritableWorkbookImpl::Close() {
    if (!m_written) {
        Write();
    }
    CString error;
    if (!m_outputFile->Close(error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

WritableCellFormat* WritableWorkbookImpl::AddCellFormat(std::unique_ptr<WritableCellFormat> format) {
    WritableCellFormat* kept = format.get();
    m_formatRecords->AdoptFormat(std::move(format));
    return kept;
}

WritableFont* WritableWorkbookImpl::AddFont(std::unique_ptr<WritableFont> font) {
    m_keptFonts.push_back(std::move(font));
    return m_keptFonts.back().get();
}

DisplayFormat* WritableWorkbookImpl::AddNumberFormat(std::unique_ptr<DisplayFormat> format) {
    m_keptNumberFormats.push_back(std::move(format));
    return m_keptNumberFormats.back().get();
}

WritableSheet* WritableWorkbookImpl::CreateSheet(const CString& name, int index) {
    auto sheet = std::make_unique<WritableSheetImpl>(name, *m_outputFile, m_formatRecords.get(),
                                                     &m_sharedStrings, *m_settings, this);
    const int pos = index <= 0 ? 0 : std::min(index, static_cast<int>(m_sheets.size()));
    WritableSheetImpl* result = sheet.get();
    m_sheets.insert(m_sheets.begin() + pos, std::move(sheet));
    if (m_externSheet) {
        m_externSheet->SheetInserted(pos);
    }
    return result;
}

WritableSheet* WritableWorkbookImpl::CopySheet(const CString& sourceName, const CString& newName, int index) {
    for (int i = 0; i < static_cast<int>(m_sheets.size()); ++i) {
        if (m_sheets[static_cast<size_t>(i)]->GetName() == sourceName) {
            return CopySheet(i, newName, index);
        }
    }
    return nullptr;
}

WritableSheet* WritableWorkbookImpl::CopySheet(int sourceIndex, const CString& newName, int index) {
    if (sourceIndex < 0 || sourceIndex >= static_cast<int>(m_sheets.size())) {
        return nullptr;
    }
    // Held before the insertion moves the list.
    const WritableSheetImpl& source = *m_sheets[static_cast<size_t>(sourceIndex)];
    auto* made = static_cast<WritableSheetImpl*>(CreateSheet(newName, index));
    made->CopyFrom(source);
    return made;
}

std::unique_ptr<WritableSheet> WritableWorkbookImpl::RemoveSheet(int index) {
    if (m_sheets.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(m_sheets.size());
    const int pos = index <= 0 ? 0 : (index < count ? index : count - 1);
    std::unique_ptr<WritableSheet> out = std::move(m_sheets[static_cast<size_t>(pos)]);
    m_sheets.erase(m_sheets.begin() + pos);
    if (m_externSheet) {
        m_externSheet->SheetRemoved(pos);
    }
    return out;
}

WritableSheet* WritableWorkbookImpl::MoveSheet(int fromIndex, int toIndex) {
    if (m_sheets.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(m_sheets.size()) - 1;
    fromIndex = std::clamp(fromIndex, 0, last);
    toIndex = std::clamp(toIndex, 0, last);
    std::unique_ptr<WritableSheetImpl> sheet = std::move(m_sheets[static_cast<size_t>(fromIndex)]);
    m_sheets.erase(m_sheets.begin() + fromIndex);
    WritableSheetImpl* result = sheet.get();
    m_sheets.insert(m_sheets.begin() + toIndex, std::move(sheet));
    return result;
}

CString WritableWorkbookImpl::GetExternalSheetName(int index) {
    if (!m_externSheet) {
        return CString("[UNKNOWN]");
    }
    try {
        const int supbook = m_externSheet->GetSupbookIndex(index);
        const int first = m_externSheet->GetFirstTabIndex(index);
        if (supbook >= 0 && supbook < static_cast<int>(m_supbooks.size()) && first >= 0 &&
            first < static_cast<int>(m_sheets.size())) {
            return m_sheets[static_cast<size_t>(first)]->GetName();
        }
    } catch (const CInvalidArgException&) {
    }
    return CString("[UNKNOWN]");
}

int WritableWorkbookImpl::GetExternalSheetIndex(int index) {
    return m_externSheet ? m_externSheet->GetFirstTabIndex(index) : index;
}

int WritableWorkbookImpl::GetLastExternalSheetIndex(int index) {
    return m_externSheet ? m_externSheet->GetLastTabIndex(index) : index;
}

int WritableWorkbookImpl::GetExternalSheetIndex(const CString& sheetName) {
    if (!m_externSheet) {
        m_externSheet = std::make_unique<WExternalSheetRecord>();
        m_supbooks.clear();
        m_supbooks.push_back(std::make_unique<WSupbookRecord>(GetNumberOfSheets()));
    }
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i]->GetName() == sheetName) {
            return m_externSheet->GetIndex(0, static_cast<int>(i));
        }
    }
    return -1;
}

int WritableWorkbookImpl::GetLastExternalSheetIndex(const CString& sheetName) {
    return GetExternalSheetIndex(sheetName);
}

void WritableWorkbookImpl::AddDrawing(Drawing* d) {
    if (!m_drawingGroup) {
        m_drawingGroup = std::make_unique<DrawingGroup>();
    }
    m_drawingGroup->Add(d);
}

void WritableWorkbookImpl::RemoveDrawing(Drawing* d) {
    if (m_drawingGroup) {
        m_drawingGroup->Remove(d);
    }
}

// Formula cells are told about inserted and removed lines through their
// compiler; this writer keeps the list so one can be plugged in later.
void WritableWorkbookImpl::RowInserted(WritableSheetImpl*, int) {}
void WritableWorkbookImpl::RowRemoved(WritableSheetImpl*, int) {}
void WritableWorkbookImpl::ColumnInserted(WritableSheetImpl*, int) {}
void WritableWorkbookImpl::ColumnRemoved(WritableSheetImpl*, int) {}

void WritableWorkbookImpl::Renumber() {
    const IndexMapping fontMapping = m_formatRecords->RenumberFonts();
    const IndexMapping formatMapping = m_formatRecords->RenumberDisplayFormats();
    const IndexMapping xfMapping = m_formatRecords->Renumber(fontMapping, formatMapping);
    for (auto& s : m_sheets) {
        s->Renumber(xfMapping, fontMapping, formatMapping);
    }
}

void WritableWorkbookImpl::Write() {
    // A second pass would merge borders again and append a second copy of
    // everything to the stream.
    if (m_written) {
        return;
    }
    m_written = true;
    for (auto& s : m_sheets) {
        s->Prepare();
    }
    if (m_settings->GetRationalization()) {
        Renumber();
    }
    WFile& out = *m_outputFile;
    out.Write(WBOFRecord(WorkbookGlobalsBOF::GLOBALS));
    out.Write(InterfaceHeaderRecord());
    out.Write(MMSRecord(0, 0));
    out.Write(InterfaceEndRecord());
    out.Write(WriteAccessRecord());
    out.Write(CodepageRecord());
    out.Write(DSFRecord());
    out.Write(TabIdRecord(GetNumberOfSheets()));
    out.Write(FunctionGroupCountRecord());
    out.Write(WindowProtectRecord(false));
    out.Write(ProtectRecord(m_wbProtected));
    out.Write(WPasswordRecord(0));
    out.Write(Prot4RevRecord(false));
    out.Write(Prot4RevPassRecord());
    out.Write(Window1Record());
    out.Write(BackupRecord(false));
    out.Write(HideobjRecord(false));
    out.Write(WNineteenFourRecord(false));
    out.Write(PrecisionRecord(false));
    out.Write(RefreshAllRecord(false));
    out.Write(BookboolRecord(true));
    m_fonts->Write(out);
    m_formatRecords->Write(out);
    if (const PaletteRecord* palette = m_formatRecords->GetPalette();
        palette != nullptr && palette->IsDirty()) {
        out.Write(*palette);
    }
    out.Write(UsesElfsRecord());
    std::vector<int> boundsheetPos;
    for (auto& s : m_sheets) {
        boundsheetPos.push_back(out.GetPos());
        WBoundsheetRecord br(s->GetName());
        if (s->GetSettings().IsHidden()) {
            br.SetHidden();
        }
        if (s->IsChartOnly()) {
            br.SetChartOnly();
        }
        out.Write(br);
    }
    out.Write(CountryRecord());
    if (m_externSheet) {
        for (const auto& sb : m_supbooks) {
            out.Write(*sb);
        }
        out.Write(*m_externSheet);
    }
    if (m_drawingGroup && !m_settings->GetDrawingsDisabled()) {
        m_drawingGroup->Write(out);
    }
    m_sharedStrings.Write(out);
    out.Write(EOFRecord());

    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const std::vector<uint8_t> pos = IntegerHelper::MakeFourBytes(out.GetPos());
        out.SetData(pos.data(), 4, boundsheetPos[i] + 4);
        if (i == 0) {
            m_sheets[i]->GetSettings().SetSelected();
        }
        m_sheets[i]->Write();
    }
}
