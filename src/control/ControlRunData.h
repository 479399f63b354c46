#pragma once
// The data a run leaves in the control: the data sets of the displayed run
// (primary), of background prints and exports (secondary) and those that
// query scripts stored by name for either (third, fourth); the resource map
// with the picture files written for the run; the reference counts of row
// buffers that components share; the decoded pictures; and the data sets a
// host handed over (objects of its own and parsed XML data sets); and what
// else the host hands over for the next runs (data-set texts, arguments, SQL
// texts, TR entries, layout descriptions, common values, pictures and fonts,
// the database connection) with the texts a run fetched.

#include <memory>
#include <vector>

#include "control/RetrieveOutcome.h"
#include "db/DataContext.h"
#include "db/DatasetLookup.h"
#include "db/TrDataEntry.h"
#include "db/XmlDatasetReader.h"
#include "engine/EngineServices.h"
#include "output/RowBuffer.h"
#include "platform/Collections.h"
#include "platform/PathConfinement.h"
#include "supporter/ImageCache.h"

// The decoded pictures of the image layer.
class CxImage;

class ControlRunData {
public:
    // Both host data-set stores have this many slots.
    static constexpr int kHostDatasetSlots = 10000;

    ControlRunData();
    ~ControlRunData();
    ControlRunData(const ControlRunData&) = delete;
    ControlRunData& operator=(const ControlRunData&) = delete;

    // Reference counts of row buffers that components share: a component
    // deletes the buffer when ReleaseSharedRows returns 0. -1 for a buffer
    // that was never registered (the caller then keeps it), and for every
    // call once the counts are gone (ForgetSharedRowCounts).
    int RegisterSharedRows(const RowInfoArray* rows);
    int AddRefSharedRows(const RowInfoArray* rows);
    int ReleaseSharedRows(const RowInfoArray* rows);
    int GetSharedRowsCount(const RowInfoArray* rows) const;
    void ForgetSharedRowCounts() { m_pSharedRowCounts.reset(); }

    DatasetMap& PrimaryDatasets() { return m_datasets.primary; }
    DatasetMap& SecondaryDatasets() { return m_datasets.secondary; }
    DatasetMap& ThirdDatasets() { return m_datasets.third; }
    DatasetMap& FourthDatasets() { return m_datasets.fourth; }
    // All four, as the data layer and the layout look data sets up.
    DatasetMaps& Datasets() { return m_datasets; }
    void ClearPrimaryDatasets();
    void ClearSecondaryDatasets();
    void ClearThirdDatasets();
    void ClearFourthDatasets();
    // The secondary map when the flag is set, else the primary one.
    void ClearDatasets(int secondary);

    // The run resource map (resource name -> text; picture-file entries
    // start with a 10-character marker), created on first use.
    CMap<CString, CString>& GetRunResources();
    bool HasRunResources() const { return m_pRunResources != nullptr; }
    // Deletes the picture files the run resource map names, then their
    // folders when empty, then the map.
    void DeleteRunTempFiles();

    ImageCacheT<CxImage>& ImageCache() { return m_imageCache; }

    // The displayed run's data: primary and third data sets, the run's
    // files and the decoded pictures.
    void ClearAll();
    // The data of background prints and exports: secondary and fourth data sets.
    void ClearSecondary();

    // Host data sets: a name list and, at the same index, the object
    // (a lookup takes the last equal name). Every call takes a slot of its
    // own; false when all slots are used (nothing is kept).
    bool AddAppDataset(const CString& sqlid, IUnknown* p);
    const CStringArray* GetAppDatasetIds() const { return m_pAppDatasetIds.get(); }
    const std::vector<IUnknown*>& GetAppDatasets() const { return m_appDatasets; }
    void ReleaseAppDatasets();
    // The parsed XML data sets kept for the next runs (null: a text that did
    // not load), in slots as the host's objects; false when all slots are
    // used (nothing is kept). A load shares the readers it was handed.
    bool AddXmlDataset(const CString& sqlid, std::shared_ptr<XmlDatasetReader> reader);
    const CStringArray* GetXmlDatasetIds() const { return m_pXmlDatasetIds.get(); }
    const std::vector<std::shared_ptr<XmlDatasetReader>>& GetXmlDatasets() const { return m_xmlDatasets; }
    void ReleaseXmlDatasets();
    // Which store the last data set came from (0: the host's objects).
    BOOL IsXmlDatasetSource() const { return m_bXmlDatasetSource; }
    // The index of the last entry of the id in the host's application or
    // XML data-set list (exact comparison); -1 without a list or a match.
    int FindAppDatasetIndex(const CString& id) const;
    int FindXmlDatasetIndex(const CString& id) const;

    // ---- what the host handed over, and the run's fetched texts ----
    // Host-supplied maps (data-set texts by SQL id, arguments, SQL texts);
    // null until the host has set an entry.
    std::unique_ptr<CMap<CString, CString>>& DatasetTexts() { return m_pDatasetMap; }
    std::unique_ptr<CMap<CString, CString>>& ArgumentMap() { return m_pArgumentMap; }
    std::unique_ptr<CMap<CString, CString>>& SqlMap() { return m_pSqlMap; }
    const CMap<CString, CString>* FindDatasetTexts() const { return m_pDatasetMap.get(); }
    const CMap<CString, CString>* FindArgumentMap() const { return m_pArgumentMap.get(); }
    // The database the host named; the password is kept in memory only.
    AdoConnectionValues& AdoConnection() { return m_ado; }
    const AdoConnectionValues& AdoConnection() const { return m_ado; }
    // TR entries of the host, by TR id.
    TrEntryMap& TrEntries() { return m_trEntries; }
    const TrEntryMap& TrEntries() const { return m_trEntries; }
    // Layout descriptions of fixed-length data: key -> field texts; column name -> position.
    CMap<CString, CStringArray>& MetaData() { return m_metaData; }
    const CMap<CString, CStringArray>& MetaData() const { return m_metaData; }
    CMap<CString, int>& MetaDataColumns() { return m_metaDataColumns; }
    const CMap<CString, int>& MetaDataColumns() const { return m_metaDataColumns; }
    // The layout description's value for the key at the column (by name or
    // position); empty text when there is none.
    CString GetMetaValue(const CString& key, const CString& column) const;
    CString GetMetaValueAt(const CString& key, int index) const;
    // Common values, pictures (id -> BMP temp file) and fonts; null until set.
    std::unique_ptr<CMap<CString, CString>>& CommonValues() { return m_pCommonValues; }
    std::unique_ptr<CMap<CString, CString>>& CommonImages() { return m_pCommonImages; }
    std::unique_ptr<CMap<CString, CString>>& CommonFonts() { return m_pCommonFonts; }
    const CMap<CString, CString>* FindCommonValues() const { return m_pCommonValues.get(); }
    const CMap<CString, CString>* FindCommonImages() const { return m_pCommonImages.get(); }
    const CMap<CString, CString>* FindCommonFonts() const { return m_pCommonFonts.get(); }
    // The columns AddColumnItem added since the last MakeSqlBind.
    std::vector<RuntimeColumn>& PendingRuntimeColumns() { return m_pendingRuntimeColumns; }
    // The cell grid of the last MakeSqlBind with "useTobeCSV", for the CSV export.
    CsvCellGrid& CsvGrid() { return m_csvCellGrid; }
    const CsvCellGrid& CsvGrid() const { return m_csvCellGrid; }
    // The data sets of the report shown came from the grid layout of the
    // last RetrieveBind.
    bool& GeneratedDatasets() { return m_generatedDatasets; }
    bool HasGeneratedDatasets() const { return m_generatedDatasets; }
    // What the host handed over for the data of the next loads goes into a
    // load's data context: the TR entries, the data-set texts, the SQL ids of
    // its own data sets, and the step that reads its own or its XML data sets
    // (those of the kind it handed over last, as they are at this call). The
    // context must not outlive the run data, nor be copied once it has the step.
    void AddHostDataToContext(DataContext& context);
    // The export file of the run in progress, its folder held open between
    // the control's BeginExportToFileName and EndExportToFileName.
    platform::ConfinedPath& ExportTarget() { return m_exportTarget; }
    const platform::ConfinedPath* FindExportTarget() const {
        return m_exportTarget.IsOpen() ? &m_exportTarget : nullptr;
    }
    // Files deleted when the control goes.
    CStringArray& TempFiles() { return m_tempFiles; }
    // The common-properties and report-form texts the run fetched.
    CString& CommonPropertiesText() { return m_strCommonPropertiesText; }
    CString& ReportFormText() { return m_strReportFormText; }
    CString& SessionName() { return m_strSessionName; }
    CString& SingleDataSource() { return m_strSingleDataSource; }

    // How the last retrieve ended; kept across runs until the next retrieve.
    RetrieveOutcome& LastRetrieve() { return m_lastRetrieve; }
    const RetrieveOutcome& LastRetrieve() const { return m_lastRetrieve; }

private:
    RetrieveOutcome m_lastRetrieve;
    DatasetMaps m_datasets;
    std::unique_ptr<CMap<CString, CString>> m_pRunResources;
    std::unique_ptr<CMap<const RowInfoArray*, int32_t>> m_pSharedRowCounts;
    ImageCacheT<CxImage> m_imageCache;
    std::unique_ptr<CStringArray> m_pAppDatasetIds, m_pXmlDatasetIds;
    std::vector<IUnknown*> m_appDatasets; // one reference each
    std::vector<std::shared_ptr<XmlDatasetReader>> m_xmlDatasets;
    BOOL m_bXmlDatasetSource = 0;
    std::unique_ptr<CMap<CString, CString>> m_pDatasetMap, m_pArgumentMap, m_pSqlMap;
    AdoConnectionValues m_ado;
    TrEntryMap m_trEntries;
    CMap<CString, CStringArray> m_metaData;
    CMap<CString, int> m_metaDataColumns;
    std::unique_ptr<CMap<CString, CString>> m_pCommonValues, m_pCommonImages, m_pCommonFonts;
    std::vector<RuntimeColumn> m_pendingRuntimeColumns;
    CsvCellGrid m_csvCellGrid;
    bool m_generatedDatasets = false;
    CStringArray m_tempFiles;
    CString m_strCommonPropertiesText, m_strReportFormText;
    CString m_strSessionName, m_strSingleDataSource;
    platform::ConfinedPath m_exportTarget;
};
