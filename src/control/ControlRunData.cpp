#include "control/ControlRunData.h"

#include <algorithm>

#include "db/HostDataset.h"
#include "platform/Folders.h"
#include "platform/PathConfinement.h"
#include "supporter/TempFileManager.h"

namespace {

int LastIndexOf(const CStringArray* ids, const CString& id) {
    if (ids == nullptr)
        return -1;
    for (int i = ids->GetSize() - 1; i >= 0; --i)
        if ((*ids)[i] == id)
            return i;
    return -1;
}

// The host's object as the data layer reads it; holds a reference.
class AppDatasetReader final : public IHostDataset {
public:
    explicit AppDatasetReader(IHostAppDataset* object) : m_object(object) {}
    int32_t MoveToRow(int32_t row) override { return m_object->MoveToRow(row); }
    int32_t GetValue(int32_t row, const CString& column, HostValue& value) override {
        return m_object->GetValue(row, column, value);
    }
    int32_t Close() override { return m_object->Close(); }

private:
    platform::ComPtr<IHostAppDataset> m_object;
};

// Id -> the object of the last entry of the id (null when that slot is
// empty), as the look-ups by id find them.
template <class Map, class Slots, class Make>
Map LastObjectById(const CStringArray* ids, const Slots& slots, Make&& make) {
    Map map;
    if (ids == nullptr)
        return map;
    for (int i = 0; i < ids->GetSize() && static_cast<size_t>(i) < slots.size(); ++i)
        map[(*ids)[i]] = make(slots[static_cast<size_t>(i)]);
    return map;
}

} // namespace

namespace {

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

ControlRunData::ControlRunData()
    : m_pSharedRowCounts(std::make_unique<CMap<const RowInfoArray*, int32_t>>()) {}

ControlRunData::~ControlRunData() {
    // The host's objects hold a reference each.
    ReleaseAppDatasets();
}

// ---- shared row buffers ----

int ControlRunData::RegisterSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    (*m_pSharedRowCounts)[rows] = 1;
    return 1;
}

int ControlRunData::AddRefSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    if (it == m_pSharedRowCounts->end())
        return -1;
    return ++it->second;
}

int ControlRunData::ReleaseSharedRows(const RowInfoArray* rows) {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    if (it == m_pSharedRowCounts->end())
        return -1;
    // A buffer released once more than it was counted goes below 0, so no
    // later caller sees 0 again and deletes it a second time.
    return --it->second;
}

int ControlRunData::GetSharedRowsCount(const RowInfoArray* rows) const {
    if (!m_pSharedRowCounts)
        return -1;
    auto it = m_pSharedRowCounts->find(rows);
    return it == m_pSharedRowCounts->end() ? -1 : it->second;
}

// ---- data-set maps ----

void ControlRunData::ClearPrimaryDatasets() {
    ClearDatasetMap(m_datasets.primary);
}

void ControlRunData::ClearSecondaryDatasets() {
    ClearDatasetMap(m_datasets.secondary);
}

void ControlRunData::ClearThirdDatasets() {
    ClearDatasetMap(m_datasets.third);
}

void ControlRunData::ClearFourthDatasets() {
    ClearDatasetMap(m_datasets.fourth);
}

void ControlRunData::ClearDatasets(int secondary) {
    if (secondary)
        ClearSecondaryDatasets();
    else
        ClearPrimaryDatasets();
}

// ---- files of a run ----

CMap<CString, CString>& ControlRunData::GetRunResources() {
    if (!m_pRunResources)
        m_pRunResources = std::make_unique<CMap<CString, CString>>();
    return *m_pRunResources;
}

void ControlRunData::DeleteRunTempFiles() {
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
        CString path = text.Mid(kMarkerLength), reason;
        platform::ConfinedPath file;
        if (path.IsEmpty() || !temp.TryOpen(path, platform::PathAccess::Delete, file, reason))
            continue;
        file.TryRemoveFile();
        CString folder = FolderOfFile(file.GetResolvedPath());
        bool known = folder.IsEmpty();
        for (const auto& f : folders)
            known = known || f == folder;
        if (!known)
            folders.Add(folder);
    }
    // Every picture folder of the run goes once it is empty; a folder that
    // still holds files stays.
    for (const auto& folder : folders) {
        CString reason;
        platform::ConfinedPath entry;
        if (temp.TryOpen(folder, platform::PathAccess::Delete, entry, reason))
            entry.TryRemoveEmptyFolder();
    }
    m_pRunResources.reset();
}

// ---- clearing ----

void ControlRunData::ClearAll() {
    ClearPrimaryDatasets();
    ClearThirdDatasets();
    DeleteRunTempFiles();
    m_imageCache.Clear();
}

void ControlRunData::ClearSecondary() {
    ClearSecondaryDatasets();
    ClearFourthDatasets();
}

void ControlRunData::ReleaseAppDatasets() {
    for (IUnknown*& p : m_appDatasets) {
        if (p)
            p->Release();
        p = nullptr;
    }
    m_appDatasets.clear();
    m_appDatasets.shrink_to_fit();
    m_pAppDatasetIds.reset();
}

void ControlRunData::ReleaseXmlDatasets() {
    m_xmlDatasets.clear();
    m_xmlDatasets.shrink_to_fit();
    m_pXmlDatasetIds.reset();
}

// ---- host data sets ----

bool ControlRunData::AddAppDataset(const CString& sqlid, IUnknown* p) {
    m_bXmlDatasetSource = 0;
    if (!m_pAppDatasetIds)
        m_pAppDatasetIds = std::make_unique<CStringArray>();
    if (m_pAppDatasetIds->GetSize() >= kHostDatasetSlots)
        return false;
    if (m_appDatasets.empty())
        m_appDatasets.assign(kHostDatasetSlots, nullptr);
    int index = m_pAppDatasetIds->Add(sqlid);
    void* dataset = nullptr;
    if (p && SUCCEEDED(p->QueryInterface(IID_HostDataSetInterface, &dataset)) && dataset)
        m_appDatasets[static_cast<size_t>(index)] = static_cast<IUnknown*>(dataset);
    return true;
}

bool ControlRunData::AddXmlDataset(const CString& sqlid, std::shared_ptr<XmlDatasetReader> reader) {
    m_bXmlDatasetSource = 1;
    if (!m_pXmlDatasetIds)
        m_pXmlDatasetIds = std::make_unique<CStringArray>();
    if (m_pXmlDatasetIds->GetSize() >= kHostDatasetSlots)
        return false;
    m_pXmlDatasetIds->Add(sqlid);
    m_xmlDatasets.push_back(std::move(reader));
    return true;
}

int ControlRunData::FindAppDatasetIndex(const CString& id) const {
    return LastIndexOf(GetAppDatasetIds(), id);
}

int ControlRunData::FindXmlDatasetIndex(const CString& id) const {
    return LastIndexOf(GetXmlDatasetIds(), id);
}

CString ControlRunData::GetMetaValue(const CString& key, const CString& column) const {
    auto it = MetaDataColumns().find(column);
    return it == MetaDataColumns().end() ? CString() : GetMetaValueAt(key, it->second);
}

CString ControlRunData::GetMetaValueAt(const CString& key, int index) const {
    auto it = MetaData().find(key);
    if (it == MetaData().end() || index < 0 || index >= it->second.GetSize())
        return CString();
    return it->second[static_cast<size_t>(index)];
}

void ControlRunData::AddHostDataToContext(DataContext& context) {
    context.trEntries = &TrEntries();
    context.payloads = DatasetTexts().get();
    // The host's own objects are never asked of the server.
    context.settings.appSqlIds.clear();
    if (const CStringArray* ids = GetAppDatasetIds())
        for (const CString& id : *ids)
            if (std::find(context.settings.appSqlIds.begin(), context.settings.appSqlIds.end(), id) ==
                context.settings.appSqlIds.end())
                context.settings.appSqlIds.push_back(id);

    // The data sets of the source the host used last, as they are now: the
    // load shares them, so a later "InitData" cannot take them from a load
    // that is running.
    context.hostDataStep = nullptr;
    if (IsXmlDatasetSource()) {
        if (GetXmlDatasetIds() == nullptr)
            return;
        auto readers = std::make_shared<XmlDatasetMap>(LastObjectById<XmlDatasetMap>(
            GetXmlDatasetIds(), GetXmlDatasets(),
            [](const std::shared_ptr<XmlDatasetReader>& reader) { return reader; }));
        context.hostDataStep = [&context, readers](const CReportForm& form, DatasetMap& target,
                                                   CString& error) {
            return MakeDatasetInfoAppDataXML(context, form, *readers, target, error);
        };
        return;
    }
    if (GetAppDatasetIds() == nullptr)
        return;
    auto objects = std::make_shared<HostDatasetMap>(
        LastObjectById<HostDatasetMap>(GetAppDatasetIds(), GetAppDatasets(), [](IUnknown* object) {
            // The slot holds the interface the object gave for the host
            // data-set identity.
            return object ? std::make_shared<AppDatasetReader>(static_cast<IHostAppDataset*>(object))
                          : std::shared_ptr<AppDatasetReader>();
        }));
    context.hostDataStep = [&context, objects](const CReportForm& form, DatasetMap& target, CString& error) {
        return MakeDatasetInfoAppData(context, form, *objects, target, error);
    };
}
