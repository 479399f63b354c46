#include "export/XLS/WritableWorkbookImpl.h"

#include "export/XLS/CellRecords.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
    : m_settings(settings ? std::move(settings) : std::make_unique<WorkbookSettings>()), m_path(path),
      m_outputFile(std::make_unique<WFile>(path, *m_settings)) {
    WritableDefaults::Reset();
    m_fonts = std::make_unique<WritableFonts>();
    m_formatRecords = std::make_unique<WritableFormattingRecords>(m_fonts.get());
    m_palette = std::make_unique<WorkbookPalette>(*m_formatRecords);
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
    platform::AtomicFileWriter file;
    CString error;
    int err = file.TryOpen(m_path);
    if (err == 0) {
        if (!WriteFile([&](const uint8_t* bytes, size_t count) { return file.TryWrite(bytes, count); },
                       error)) {
            file.Discard();
            m_lastError = error;
            return false;
        }
        err = file.TryCommit();
    }
    if (err != 0) {
        m_lastError = CString("The workbook file could not be written: ") + m_path;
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
    RenumberFormats();
}

IndexMapping WritableWorkbookImpl::RenumberFormats() {
    const IndexMapping fontMapping = m_formatRecords->RenumberFonts();
    const IndexMapping formatMapping = m_formatRecords->RenumberDisplayFormats();
    IndexMapping xfMapping = m_formatRecords->Renumber(fontMapping, formatMapping);
    for (auto& s : m_sheets) {
        s->Renumber(xfMapping, fontMapping, formatMapping);
    }
    return xfMapping;
}

const WritableWorkbookImpl::SpooledSheet*
WritableWorkbookImpl::FindSpooled(const WritableSheet* sheet) const {
    for (const SpooledSheet& s : m_spooled) {
        if (s.sheet == sheet) {
            return &s;
        }
    }
    return nullptr;
}

bool WritableWorkbookImpl::IsSpooled(const WritableSheet* sheet) const {
    return FindSpooled(sheet) != nullptr;
}

void WritableWorkbookImpl::PrepareSheet(WritableSheetImpl& sheet) {
    const int before = m_formatRecords->GetNumberOfXFRecords();
    sheet.Prepare();
    std::vector<XFRecord*> made;
    for (int i = before; i < m_formatRecords->GetNumberOfXFRecords(); ++i) {
        made.push_back(m_formatRecords->GetXFRecord(i));
    }
    m_borderFormats.emplace_back(&sheet, std::move(made));
}

bool WritableWorkbookImpl::AppendToSpool(WritableSheetImpl& sheet, bool early, CString& error) {
    WFile out(CString(), *m_settings);
    sheet.WriteTo(out);
    SpooledSheet spooled;
    spooled.sheet = &sheet;
    spooled.length = out.GetPos();
    spooled.window2Pos = sheet.GetWindow2Position();
    spooled.early = early;
    if (!m_spool.TryAppend(out.GetData(), spooled.offset, error)) {
        return false;
    }
    m_spooled.push_back(spooled);
    // The sheet's formula cells go with its cells: the workbook's list of
    // cells that refer to others must not keep them.
    std::erase_if(m_rcirCells, [&](const WFormulaRecord* cell) { return cell->GetSheet() == &sheet; });
    sheet.ReleaseCells();
    return true;
}

bool WritableWorkbookImpl::SpoolSheet(WritableSheet* sheet, CString& error) {
    auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [&](const auto& s) { return s.get() == sheet; });
    if (m_written || it == m_sheets.end() || IsSpooled(sheet) || (*it)->GetNumberOfImages() > 0) {
        return true;
    }
    WritableSheetImpl& impl = **it;
    PrepareSheet(impl);
    if (!AppendToSpool(impl, true, error)) {
        // Written with the rest after all; its border formats are in place.
        return false;
    }
    return true;
}

void WritableWorkbookImpl::WriteGlobals(std::vector<int>& boundsheetPos) {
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
}

void WritableWorkbookImpl::WriteGlobalsTail(WFile& out) {
    m_sharedStrings.Write(out);
    out.Write(EOFRecord());
}

void WritableWorkbookImpl::Write() {
    // A second pass would merge borders again and append a second copy of
    // everything to the stream.
    if (m_written) {
        return;
    }
    m_written = true;
    if (m_borderFormats.empty()) {
        for (auto& s : m_sheets) {
            s->Prepare();
        }
        if (m_settings->GetRationalization()) {
            Renumber();
        }
        WriteInMemory();
        return;
    }
    PrepareAndOrderFormats();
    if (m_spooled.empty()) {
        // The work file failed at the first sheet: all of it stays here.
        WriteInMemory();
        return;
    }
    WriteSpooled();
}

void WritableWorkbookImpl::WriteInMemory() {
    std::vector<int> boundsheetPos;
    WriteGlobals(boundsheetPos);
    WFile& out = *m_outputFile;
    WriteGlobalsTail(out);
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const std::vector<uint8_t> pos = IntegerHelper::MakeFourBytes(out.GetPos());
        out.SetData(pos.data(), 4, boundsheetPos[i] + 4);
        if (i == 0) {
            m_sheets[i]->GetSettings().SetSelected();
        }
        m_sheets[i]->Write();
    }
}

void WritableWorkbookImpl::PrepareAndOrderFormats() {
    for (auto& s : m_sheets) {
        const bool prepared = std::any_of(m_borderFormats.begin(), m_borderFormats.end(),
                                          [&](const auto& b) { return b.first == s.get(); });
        if (!prepared) {
            PrepareSheet(*s);
        }
    }
    // The formats come in the order they would have had if every sheet had
    // been written at the end: the merged-border passes, sheet by sheet,
    // after every cell's format.
    std::vector<XFRecord*> borderFormats;
    for (const auto& s : m_sheets) {
        for (const auto& [sheet, made] : m_borderFormats) {
            if (sheet == s.get()) {
                borderFormats.insert(borderFormats.end(), made.begin(), made.end());
            }
        }
    }
    const IndexMapping moved = m_formatRecords->MoveToEnd(borderFormats);
    const int count = m_formatRecords->GetNumberOfXFRecords();
    m_spooledXFMapping = IndexMapping(count);
    if (m_settings->GetRationalization()) {
        const IndexMapping renumbered = RenumberFormats();
        for (int i = 0; i < count; ++i) {
            m_spooledXFMapping.SetMapping(i, renumbered.GetNewIndex(moved.GetNewIndex(i)));
        }
    } else {
        for (int i = 0; i < count; ++i) {
            m_spooledXFMapping.SetMapping(i, moved.GetNewIndex(i));
        }
    }
}

void WritableWorkbookImpl::WriteSpooled() {
    std::vector<int> boundsheetPos;
    WriteGlobals(boundsheetPos);
    // The shared strings, as large as the report's texts, go to the work
    // file as they are written; the sheets' positions follow from their size.
    CString spillError;
    bool first = true;
    WFile tail(m_outputFile->GetPos(), [&](const std::vector<uint8_t>& bytes) {
        int64_t offset = 0;
        if (spillError.IsEmpty() && m_spool.TryAppend(bytes, offset, spillError) && first) {
            m_globalsTail.offset = offset;
            first = false;
        }
    });
    WriteGlobalsTail(tail);
    if (!spillError.IsEmpty()) {
        m_lastError = spillError;
        return;
    }
    m_globalsTail.length = tail.GetPos() - m_outputFile->GetPos();
    int64_t pos = tail.GetPos();
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        WritableSheetImpl& sheet = *m_sheets[i];
        if (i == 0) {
            sheet.GetSettings().SetSelected();
        }
        if (!IsSpooled(&sheet)) {
            CString error;
            if (!AppendToSpool(sheet, false, error)) {
                m_lastError = error;
                return;
            }
        }
        const std::vector<uint8_t> offset = IntegerHelper::MakeFourBytes(static_cast<int>(pos));
        m_outputFile->SetData(offset.data(), 4, boundsheetPos[i] + 4);
        pos += FindSpooled(&sheet)->length;
    }
}

bool WritableWorkbookImpl::TryReadSpooled(const SpooledSheet& spooled, int base, std::vector<uint8_t>& bytes,
                                          CString& error) const {
    if (!m_spool.TryRead(spooled.offset, static_cast<size_t>(spooled.length), bytes, error)) {
        return false;
    }
    RelocateSheetStream(bytes, base, spooled.early ? &m_spooledXFMapping : nullptr);
    // The first sheet is the selected one; which sheet is first is known
    // only now.
    if (spooled.early && spooled.sheet->GetSettings().IsSelected() && spooled.window2Pos >= 0) {
        const std::vector<uint8_t> window2 = WWindow2Record(spooled.sheet->GetSettings()).GetBytes();
        if (static_cast<size_t>(spooled.window2Pos) + window2.size() <= bytes.size()) {
            std::copy(window2.begin(), window2.end(), bytes.begin() + spooled.window2Pos);
        }
    }
    return true;
}

int64_t WritableWorkbookImpl::GetStreamLength() const {
    int64_t length = m_outputFile->GetPos() + m_globalsTail.length;
    if (!m_spooled.empty()) {
        for (const SpooledSheet& s : m_spooled) {
            length += s.length;
        }
    }
    return length;
}

bool WritableWorkbookImpl::StreamTo(const std::function<bool(const std::vector<uint8_t>&)>& put,
                                    CString& error) const {
    if (!put(m_outputFile->GetData())) {
        return false;
    }
    if (m_spooled.empty()) {
        return true;
    }
    std::vector<uint8_t> bytes;
    // The globals' tail in pieces, so that it is never read back whole.
    constexpr int64_t kPiece = 1 << 20;
    for (int64_t done = 0; done < m_globalsTail.length; done += kPiece) {
        const auto count = static_cast<size_t>(std::min(kPiece, m_globalsTail.length - done));
        if (!m_spool.TryRead(m_globalsTail.offset + done, count, bytes, error) || !put(bytes)) {
            return false;
        }
    }
    int64_t pos = m_outputFile->GetPos() + m_globalsTail.length;
    for (const auto& s : m_sheets) {
        const SpooledSheet* spooled = FindSpooled(s.get());
        if (spooled == nullptr) {
            error = CString("The XLS work file lost a sheet.");
            return false;
        }
        if (!TryReadSpooled(*spooled, static_cast<int>(pos), bytes, error) || !put(bytes)) {
            return false;
        }
        pos += spooled->length;
    }
    return true;
}

std::vector<uint8_t> WritableWorkbookImpl::GetStream() const {
    std::vector<uint8_t> stream;
    CString error;
    StreamTo(
        [&](const std::vector<uint8_t>& bytes) {
            stream.insert(stream.end(), bytes.begin(), bytes.end());
            return true;
        },
        error);
    return stream;
}

bool WritableWorkbookImpl::WriteFile(const FileSink& sink, CString& error) {
    if (!m_written) {
        Write();
    }
    if (!m_lastError.IsEmpty()) {
        error = m_lastError;
        return false;
    }
    // Stream sizes are 32-bit in a version-3 file; keep well inside them.
    const int64_t length = GetStreamLength();
    if (length > std::numeric_limits<int>::max() / 2) {
        error = CString("The workbook is too large for an XLS file.");
        return false;
    }
    int sinkError = 0;
    CString streamError;
    WCompoundFile file(
        static_cast<int>(length),
        [&](const uint8_t* bytes, size_t count) {
            if (sinkError == 0 && streamError.IsEmpty()) {
                sinkError = sink(bytes, count);
            }
        },
        [&](const WCompoundFile::Sink& put) {
            // A failed stream leaves the rest of the file unwritten: the
            // sink is told nothing more once streamError is set.
            StreamTo(
                [&](const std::vector<uint8_t>& bytes) {
                    put(bytes.data(), bytes.size());
                    return sinkError == 0;
                },
                streamError);
        });
    file.Write();
    if (!streamError.IsEmpty()) {
        error = streamError;
        return false;
    }
    if (sinkError != 0) {
        error = CString::FromUtf8(std::strerror(sinkError));
        return false;
    }
    return true;
}
