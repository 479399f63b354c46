// Run data: the data sets a run leaves in the control, the files written
// for its pictures, the data sets the host handed over, the reference counts
// of shared row buffers, and the report form with its pictures; what clears
// each of them. Also the check of paths that a page hands the control.

#include <unistd.h>

#include <cstdio>

#include "control/ZelViewerXCtrl.h"
#include "platform/Folders.h"
#include "platform/Notifier.h"
#include "supporter/TempFileManager.h"

namespace {

// Both host data-set stores have this many slots.
constexpr int kHostDatasetSlots = 10000;

// Markers of the picture-file entries of the run resource map: a picture
// decoded from the data stream, and one the data stream downloaded. Other
// entries (large-object cells, "BLOB_<n>") hold cell contents, not paths.
const CString kLocalFileMarker("LOCALFILE:");
const CString kDownloadMarker("          ");
constexpr int kMarkerLength = 10;

void ClearDatasetMap(DatasetMap& map) {
    for (auto& [name, record] : map)
        FreeDataset(record);
    map.clear();
}

// The folder part of a path, its separators ('/' or '\') trimmed; empty when
// there is none.
CString FolderOfFile(const CString& path) {
    int cut = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (path[i] == u'/' || path[i] == u'\\') {
            cut = i;
            break;
        }
    }
    while (cut > 0 && (path[cut - 1] == u'/' || path[cut - 1] == u'\\'))
        --cut;
    return cut > 0 ? path.Left(cut) : CString();
}

} // namespace

// ---- shared row buffers ----

int CZelViewerXCtrl::RegisterSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    (*m_pSharedRowCounts)[rows] = 1;
    return 1;
}

int CZelViewerXCtrl::AddRefSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    if (it == m_pSharedRowCounts->end())
        return -1;
    return ++it->second;
}

int CZelViewerXCtrl::ReleaseSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    if (it == m_pSharedRowCounts->end())
        return -1;
    // A buffer released once more than it was counted goes below 0, so no
    // later caller sees 0 again and deletes it a second time.
    return --it->second;
}

int CZelViewerXCtrl::GetSharedRowsCount(const RowInfoArray* rows) const {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    return it == m_pSharedRowCounts->end() ? -1 : it->second;
}

// ---- data-set maps ----

void CZelViewerXCtrl::ClearPrimaryDatasets() {
    ClearDatasetMap(m_primaryDatasets);
}

void CZelViewerXCtrl::ClearSecondaryDatasets() {
    ClearDatasetMap(m_secondaryDatasets);
}

void CZelViewerXCtrl::ClearThirdDatasets() {
    ClearDatasetMap(m_thirdDatasets);
}

void CZelViewerXCtrl::ClearFourthDatasets() {
    ClearDatasetMap(m_fourthDatasets);
}

void CZelViewerXCtrl::ClearDatasets(int secondary) {
    if (secondary)
        ClearSecondaryDatasets();
    else
        ClearPrimaryDatasets();
}

// ---- files of a run ----

CMap<CString, CString>& CZelViewerXCtrl::GetRunResources() {
    if (!m_pRunResources)
        m_pRunResources = std::make_unique<CMap<CString, CString>>();
    return *m_pRunResources;
}

void CZelViewerXCtrl::DeleteRunTempFiles() {
    if (!m_pRunResources)
        return;
    // The texts of the map come from the data stream: only entries that mark
    // a picture file count as paths, and only files in the temp folders are
    // deleted, so no data can make the control delete a file of the user.
    CString systemTemp = platform::GetSystemTempPath();
    platform::PathConfinement temp({GetTempFolder(), systemTemp.Left(systemTemp.GetLength() - 1)});
    CStringArray folders;
    for (const auto& [name, text] : *m_pRunResources) {
        if (name.Left(5) == CString("BLOB_") ||
            (text.Left(kMarkerLength) != kLocalFileMarker && text.Left(kMarkerLength) != kDownloadMarker))
            continue;
        CString path = text.Mid(kMarkerLength), resolved;
        if (path.IsEmpty() || !temp.TryResolve(path, platform::PathAccess::Delete, resolved))
            continue;
        ::unlink(resolved.ToUtf8().c_str());
        CString folder = FolderOfFile(resolved);
        bool known = folder.IsEmpty();
        for (const auto& f : folders)
            known = known || f == folder;
        if (!known)
            folders.Add(folder);
    }
    // Every picture folder of the run goes once it is empty; a folder that
    // still holds files stays.
    for (const auto& folder : folders) {
        CString resolved;
        if (temp.TryResolve(folder, platform::PathAccess::Delete, resolved))
            ::rmdir(resolved.ToUtf8().c_str());
    }
    m_pRunResources.reset();
}

// ---- clearing ----

void CZelViewerXCtrl::ClearAllRunData() {
    ClearPrimaryDatasets();
    ClearThirdDatasets();
    DeleteRunTempFiles();
    m_imageCache.Clear();
}

void CZelViewerXCtrl::ClearSecondaryRunData() {
    ClearSecondaryDatasets();
    ClearFourthDatasets();
}

void CZelViewerXCtrl::ReleaseAppDatasets() {
    for (IUnknown*& p : m_appDatasets) {
        if (p)
            p->Release();
        p = nullptr;
    }
    m_appDatasets.clear();
    m_appDatasets.shrink_to_fit();
    m_pAppDatasetIds.reset();
}

void CZelViewerXCtrl::ReleaseXmlDatasets() {
    m_xmlDatasets.clear();
    m_xmlDatasets.shrink_to_fit();
    m_pXmlDatasetIds.reset();
}

void CZelViewerXCtrl::ReleaseReportForm() {
    if (!m_pReportForm)
        return;
    // The pictures of the definition were written by the form loader into
    // temp files; a file that cannot be removed stays, the form goes anyway.
    if (const auto* pictures = m_pReportForm->GetResourcePictures()) {
        for (const auto& [id, path] : *pictures)
            std::remove(path.ToUtf8().c_str());
        m_pReportForm->ForgetResourcePictures();
    }
    m_pReportForm.reset();
}

void CZelViewerXCtrl::CloseServerConnection() {
    // The control opens no server connection of its own: requests use one
    // handle per job, closed when the request ends.
}

// ---- host data sets ----

BOOL CZelViewerXCtrl::SetDatasetFromApp(const CString& sqlid, IUnknown* p) {
    WaitForPendingThreads();
    m_bXmlDatasetSource = 0;
    if (!m_pAppDatasetIds)
        m_pAppDatasetIds = std::make_unique<CStringArray>();
    // Every call takes a slot of its own; past the last slot nothing is kept.
    if (m_pAppDatasetIds->GetSize() >= kHostDatasetSlots) {
        if (m_set.isLog)
            WriteLog(CString("SetDatasetFromApp: all data-set slots are used; ") + sqlid +
                     CString(" is not kept\n"));
        return TRUE;
    }
    if (m_appDatasets.empty())
        m_appDatasets.assign(kHostDatasetSlots, nullptr);
    int index = m_pAppDatasetIds->Add(sqlid);
    void* dataset = nullptr;
    if (p && SUCCEEDED(p->QueryInterface(IID_HostDataSetInterface, &dataset)) && dataset)
        m_appDatasets[static_cast<size_t>(index)] = static_cast<IUnknown*>(dataset);
    return TRUE;
}

// ---- page-supplied paths ----

BOOL CZelViewerXCtrl::ConfinePagePath(const CString& path, platform::PathAccess access, CString& resolved) {
    CString reason;
    if (platform::PathConfinement::ForCurrentUser().TryResolve(path, access, resolved, reason))
        return TRUE;
    if (m_set.isLog)
        WriteLog(CString("The path \"") + path + CString("\" is refused: ") + reason + CString("\n"));
    return FALSE;
}

BOOL CZelViewerXCtrl::ConfinePageSource(const CString& source, platform::PathAccess access,
                                        CString& resolved) {
    // Read as LoadTextFromUrlOrFile tells an address from a file.
    if (source.GetLength() >= 5 && source.Left(4) == CString("http")) {
        resolved = source;
        return TRUE;
    }
    return ConfinePagePath(source, access, resolved);
}

bool CZelViewerXCtrl::BeginExportToFileName(CString& original) {
    original = m_run.exportFileName;
    if (original.IsEmpty())
        return true;
    CString resolved;
    if (!ConfinePagePath(original, platform::PathAccess::Write, resolved)) {
        AfxMessageBox(CString("[ZelViewer]The export file may not be written there: ") + original, MB_OK);
        return false;
    }
    // The exporter writes the checked path, not a text that could name
    // another file by the time it is opened.
    m_run.exportFileName = resolved;
    return true;
}

void CZelViewerXCtrl::EndExportToFileName(const CString& original) {
    m_run.exportFileName = original;
}
