// What a host hands the control for its next runs besides the report itself
// (arguments, data-set texts and files, SQL texts, a database connection,
// TR entries, XML data sets, layout descriptions, common values, pictures
// and fonts), the control's answers to the engine's look-ups in them, and
// how a load's data context gets them.

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "control/ZelViewerXCtrl.h"
#include "db/HostDataset.h"
#include "db/ParameterText.h"
#include "platform/CxImage.h"
#include "platform/FileIO.h"
#include "platform/Notifier.h"
#include "platform/Picture.h"
#include "supporter/Compression.h"
#include "supporter/HttpURLUtil.h"
#include "supporter/StringSplit.h"
#include "supporter/TempFileManager.h"

namespace {

// The pieces of the text at every occurrence of the whole delimiter.
std::vector<CString> PiecesAt(const CString& text, const CString& delimiter) {
    StringSplit split(text, delimiter, false);
    return std::vector<CString>(split.GetTokens(), split.GetTokens() + split.GetCount());
}

// Stores the text under the key, making the map on first use.
void PutText(std::unique_ptr<CMap<CString, CString>>& map, const CString& key, const CString& text) {
    if (!map)
        map = std::make_unique<CMap<CString, CString>>();
    (*map)[key] = text;
}

// The transfer form of SetDataset and SetDatasetXML: a non-empty argument
// is decoded when "IsEncrypt64" is on.
CString DecodedArgument(BOOL isEncrypt64, const CString& text) {
    return isEncrypt64 && !text.IsEmpty() ? DecodeTransferText(text) : text;
}

// The lines of a layout description: with a carriage return in the text,
// lines end at each one (and a line feed right after it belongs to that line
// end when the text has line feeds), otherwise at each line feed. Text after
// the last line end is no line.
std::vector<CString> LayoutLines(const CString& text) {
    std::vector<CString> lines;
    const bool crEnds = text.Find(u'\r') >= 0;
    const bool skipLf = crEnds && text.Find(u'\n') >= 0;
    const char16_t end = crEnds ? u'\r' : u'\n';
    int start = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != end)
            continue;
        lines.push_back(text.Mid(start, i - start));
        if (skipLf && i + 1 < text.GetLength() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// A data-set id as part of a temp-file name: it names no folder.
CString FileNamePart(const CString& id) {
    CString part = id;
    part.Replace(u'/', u'_');
    part.Replace(u'\\', u'_');
    part.Remove(u'\0');
    return part.Left(64);
}

} // namespace

// ---- data and report set-up ----

void CZelViewerXCtrl::SetDataset(const CString& sqlid, const CString& data) {
    m_jobs.WaitForAll();
    const CString id = DecodedArgument(m_settings.RunValues().IsEncrypt64, sqlid);
    const CString text = DecodedArgument(m_settings.RunValues().IsEncrypt64, data);
    PutText(m_runData.DatasetTexts(), id, text);
    if (m_settings.RunValues().IsMultiReport)
        m_settings.RunValues().datasource += id + CString("#\"") + text + CString("\"#");
}

void CZelViewerXCtrl::SetDatasetFile(const CString& sqlid, const CString& filepath, int16_t type) {
    m_jobs.WaitForAll();
    PutText(m_runData.DatasetTexts(), sqlid, ReadPageText(filepath, type != 0));
}

CString CZelViewerXCtrl::ReadPageText(const CString& source, bool deleteAfterRead) {
    if (IsFetchedSource(source))
        return LoadTextFromUrlOrFile(source);
    platform::ConfinedPath file;
    if (!OpenPagePath(source, platform::PathAccess::Read, file))
        return CString();
    // The page may have only files of the work folders deleted; any other
    // file it names is read and kept.
    const bool remove = deleteAfterRead && MayDeleteAfterRead(CString(), file);
    if (deleteAfterRead && !remove && m_settings.Settings().isLog)
        m_log.Write(CString("The file \"") + file.GetResolvedPath() +
                    CString("\" is read but not deleted\n"));
    try {
        return TextOfFileBytes(remove ? file.ReadWholeFileAndRemove(kMaxLoadedTextBytes)
                                      : file.ReadWholeFile(kMaxLoadedTextBytes));
    } catch (const CException& e) {
        if (m_settings.Settings().isLog)
            m_log.Write(e.GetErrorMessage() + CString("\n"));
        return CString();
    }
}

void CZelViewerXCtrl::SetArgument(const CString& name, const CString& value) {
    m_jobs.WaitForAll();
    PutText(m_runData.ArgumentMap(), name, value);
}

void CZelViewerXCtrl::setArg(const CString& arg) {
    m_jobs.WaitForAll();
    m_settings.RunValues().arg = arg;
    m_runData.ArgumentMap().reset();
    if (m_settings.Settings().isPlugin && m_settings.Properties().IsMultiReport)
        return;
    m_runData.ArgumentMap() = std::make_unique<CMap<CString, CString>>(ParseHashPairs(arg));
}

void CZelViewerXCtrl::SetADOConnection(const CString& provider, const CString& datasource,
                                       const CString& userid, const CString& password) {
    m_jobs.WaitForAll();
    m_runData.AdoConnection().provider = provider;
    m_runData.AdoConnection().dataSource = datasource;
    m_runData.AdoConnection().userId = userid;
    m_runData.AdoConnection().password = password;
    m_runData.AdoConnection().isSet = TRUE;
}

void CZelViewerXCtrl::SetSql(const CString& sqlid, const CString& sql) {
    m_jobs.WaitForAll();
    if (!m_runData.SqlMap() || m_runData.SqlMap()->empty())
        m_runData.SqlMap() = std::make_unique<CMap<CString, CString>>();
    (*m_runData.SqlMap())[sqlid] = sql;
}

void CZelViewerXCtrl::SetDatasetTR(const CString& trid, const CString& data) {
    m_jobs.WaitForAll();
    m_runData.TrEntries().erase(trid);
    m_runData.TrEntries()[trid] = std::make_unique<TrDataEntry>(trid, data);
}

void CZelViewerXCtrl::SetDatasetTRFile(const CString& trid, const CString& filepath, int16_t type) {
    m_jobs.WaitForAll();
    // The file is read by the load, which confines the path again at that
    // time; a path refused now is logged here already.
    CString resolved;
    ConfinePagePath(filepath, platform::PathAccess::Read, resolved);
    m_runData.TrEntries().erase(trid);
    m_runData.TrEntries()[trid] = std::make_unique<TrDataEntry>(trid, filepath, static_cast<uint16_t>(type));
}

BOOL CZelViewerXCtrl::SetDatasetXML(const CString& sqlid, const CString& data) {
    m_jobs.WaitForAll();
    const CString id = DecodedArgument(m_settings.RunValues().IsEncrypt64, sqlid);
    platform::XmlDocument document =
        XmlDatasetReader::LoadDatasetText(DecodedArgument(m_settings.RunValues().IsEncrypt64, data));
    std::shared_ptr<XmlDatasetReader> reader;
    if (document)
        reader = std::make_shared<XmlDatasetReader>(id, std::move(document));
    // Past the last slot nothing is kept, and the call has failed.
    if (!m_runData.AddXmlDataset(id, reader)) {
        if (m_settings.Settings().isLog)
            m_log.Write(CString("SetDatasetXML: all data-set slots are used; ") + id +
                        CString(" is not kept\n"));
        return FALSE;
    }
    return reader ? TRUE : FALSE;
}

BOOL CZelViewerXCtrl::SetDatasetXMLFile(const CString& sqlid, const CString& filepath, int16_t type) {
    m_jobs.WaitForAll();
    if (type == 0)
        SetDatasetXML(sqlid, ReadPageText(filepath, false));
    else if (type == 1)
        AfxMessageBox(CString("Do not Support 1 type [read and delete]"), MB_OK);
    return TRUE;
}

void CZelViewerXCtrl::SetMetaInfo(const CString& type, const CString& str) {
    m_jobs.WaitForAll();
    CString kind = type;
    kind.MakeUpper();
    const bool pipe2 = kind == CString("PIPE2");
    if (!pipe2 && kind != CString("PIPE3"))
        return;
    const size_t keyPieces = pipe2 ? 2 : 3;
    bool header = pipe2;
    for (const CString& line : LayoutLines(ReadPageText(str, false))) {
        const std::vector<CString> pieces = PiecesAt(line, CString("|"));
        if (pieces.empty())
            continue;
        if (header) {
            header = false;
            for (size_t i = 2; i < pieces.size(); ++i)
                m_runData.MetaDataColumns()[pieces[i]] = static_cast<int>(i - 2);
            continue;
        }
        // A line too short for its key describes nothing.
        if (pieces.size() < keyPieces)
            continue;
        CString key = pieces[0];
        for (size_t i = 1; i < keyPieces; ++i)
            key += CString("|") + pieces[i];
        CStringArray values;
        for (size_t i = keyPieces; i < pieces.size(); ++i)
            values.Add(pieces[i]);
        m_runData.MetaData().erase(key);
        m_runData.MetaData()[key] = std::move(values);
    }
}

void CZelViewerXCtrl::SetCommonValue(const CString& id, const CString& value) {
    m_jobs.WaitForAll();
    PutText(m_runData.CommonValues(), id, value);
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::SetCommonFont(const CString& id, const CString& value) {
    m_jobs.WaitForAll();
    PutText(m_runData.CommonFonts(), id, value);
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::SetCommonImage(const CString& id, IUnknown* image) {
    m_jobs.WaitForAll();
    void* p = nullptr;
    if (image == nullptr || FAILED(image->QueryInterface(IID_IPicture, &p)) || p == nullptr)
        return;
    auto picture = platform::ComPtr<IPicture>::Attach(static_cast<IPicture*>(p));
    int16_t kind = PICTYPE_NONE;
    if (FAILED(picture->get_Type(&kind)) || kind != PICTYPE_BITMAP || picture->GetBitmap() == nullptr)
        return;
    CxImage bitmap;
    if (!bitmap.CreateFromBitmap(*picture->GetBitmap()))
        return;
    CString failure;
    const CString path =
        MakeTempFilePath(FormatString(CString("__$$%s$$__"), FileNamePart(id)), CString("bmp"), &failure);
    if (path.IsEmpty()) {
        AfxMessageBox(failure, MB_OK);
        return;
    }
    if (!bitmap.Save(path, CXIMAGE_FORMAT_BMP)) {
        platform::TryRemoveRegularFile(path);
        return;
    }
    if (!m_runData.CommonImages())
        m_runData.CommonImages() = std::make_unique<CMap<CString, CString>>();
    // The picture it replaces was the control's own temp file.
    CString earlier;
    if (m_runData.CommonImages()->Lookup(id, earlier))
        platform::TryRemoveRegularFile(earlier);
    (*m_runData.CommonImages())[id] = path;
    m_settings.SetModified(TRUE);
}

void CZelViewerXCtrl::SetExportParams(const CString& key, const CString& value) {
    m_jobs.WaitForAll();
    if (key == CString("COMPRESSION"))
        m_settings.Settings().ExportImageCompressionType = value;
}

int CZelViewerXCtrl::GetTransferMode(bool deflater, bool unicode, bool base64) {
    if (deflater)
        return !base64 ? 1 : unicode ? 0 : 2;
    return unicode ? (base64 ? 3 : 4) : (base64 ? 5 : 6);
}

bool CZelViewerXCtrl::FileExists(const CString& path) {
    std::string native;
    struct stat st {};
    return platform::TryNativePath(path, native) && ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CZelViewerXCtrl::RemoveFolder(const CString& path) {
    std::string native;
    return platform::TryNativePath(path, native) && ::rmdir(native.c_str()) == 0;
}
