#pragma once
// What the data readers need of the control: its data settings, its picture
// store and its debug log. The control fills one for each load; tests build
// their own. Readers never reach the control itself, so the data layer stays
// below it.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "db/PictureStore.h"
#include "output/RowBuffer.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class CReportForm;
class IPkiDecryptControl;
class TrDataEntry;

struct DataSettings {
    // Row and cell delimiters of delimited data and of the server's row texts.
    CString rowdim = CString("^n");
    CString coldim = CString("^t");
    // Row texts of the server arrive URL-escaped.
    bool UtfData = false;
    bool isLog = false;
    bool isDnsLookup = false;
    bool useTobeCSV = false;
    CString ZelServerURL;
    // "01" sends deflated request values; anything else plain ones.
    CString paramType = CString("00");
    CString jrfFileName;
    CString ClientType;
    // The only folder from which files named by the page ("LDfile") are
    // deleted after reading; empty: the app-data and private temp folders
    // (PathConfinement::ForDeletion).
    CString workFolder;
    // Where the data of a run comes from.
    bool isLocalData = false;
    CString servletURL2;
    CString nexacroDatasetInfos; // "Nexacro.DatasetInfos"
    CString nexacroRuntimeData;  // "Nexacro.RuntimeData"
    // The run's data sets were made by a report generator (from a grid
    // layout's data): they are used as they are and nothing is fetched.
    bool generatedDatasets = false;
    // SQL ids whose data the host hands over itself: never requested.
    std::vector<CString> appSqlIds;
    // "TR.RecordCountLength": width of the record-count fields of TR data.
    int trRecordCountLength = 5;
    // "ADOCommandTimeout": seconds a database query may run; 0 or less
    // leaves the driver's default.
    int ADOCommandTimeout = -1;
    // "Server.RequestTimeLimit": milliseconds one data exchange with the
    // report server may take, 0 for no limit.
    long serverRequestLimitMs = 5 * 60 * 1000;
    // "DataStream.MaxBytes" and "DataStream.MaxRows": the server's data
    // stream once inflated, and the rows it makes, are refused past these
    // (the same bound as a local data file's).
    uint64_t maxStreamBytes = uint64_t{256} << 20;
    int64_t maxStreamRows = 2000000;
    // "DataValue.MaxBytes": the most one value of a data text may take as
    // text in memory. Every value is copied several times on its way to a
    // page (cells, items, formatted texts, lines), so a larger one is
    // refused where it is read: it is left empty, with a warning.
    uint64_t maxValueBytes = uint64_t{32} << 20;
};

// The database the host named with SetADOConnection. Held in memory only:
// never logged, never part of a message.
struct AdoConnectionValues {
    bool isSet = false;
    CString provider;
    CString dataSource;
    CString userId;
    CString password;
};

// What the data load needs of the expression engine's SQL text utilities.
// Until one is set, texts pass through unchanged and carry no arguments.
struct QueryTextServices {
    // Comments removed.
    std::function<CString(const CString&)> scanSqlText;
    // Bind references replaced by "?" and the "#"-separated trailer of the
    // arguments' types and values appended.
    std::function<CString(const CReportForm&, const CString&)> bindSqlArguments;
    // Bind references replaced by "?"; each mark's argument type and value
    // appended to the two lists, for binding as parameters.
    std::function<CString(const CReportForm&, const CString&, CStringArray&, CStringArray&)>
        bindSqlArgumentLists;
};

class DataContext {
public:
    explicit DataContext(CPictureStore& pictures) : m_pictures(pictures) {}

    DataSettings settings;
    // Set: the form's SQL data sets come from this database, not the server.
    AdoConnectionValues adoConnection;
    CPictureStore& Pictures() { return m_pictures; }
    QueryTextServices queryText;
    // The PKI control for encrypted payloads; null: the platform's (none
    // here).
    IPkiDecryptControl* pkiControl = nullptr;
    // What the host handed over for a local run, owned by the control: TR
    // entries (SetDatasetTR, SetDatasetTRFile) and payload texts by SQL id
    // (SetDataset). Null or empty: none.
    const std::map<CString, std::unique_ptr<TrDataEntry>>* trEntries = nullptr;
    const CMap<CString, CString>* payloads = nullptr;
    // The host-data step of a load (the data sets the host handed over, by
    // MakeDatasetInfoAppData or MakeDatasetInfoAppDataXML); the control sets
    // it when the host has handed any. False with the error text on failure.
    std::function<bool(const CReportForm&, DatasetMap&, CString&)> hostDataStep;
    // The folders from which the page may name files to read; empty: the
    // folders the user's config allows (platform::PathConfinement). Never
    // taken from the page.
    std::vector<CString> readableFolders;

    // A data file the page named that cannot be read is said to the person:
    // an empty data set would pass for a report without rows. So are data
    // that do not fit the TR layout the report defines, and a database
    // connection or query that fails with its driver's words: the control
    // shows each text in a box.
    std::function<void(const CString&)> messageSink;
    // True once the job that runs the load is to end (stopped, or out of
    // time): a server exchange in progress then ends.
    std::function<bool()> cancelCheck;
    void ShowMessage(const CString& text) const {
        if (messageSink)
            messageSink(text);
    }

    // Data that names what the report does not have (an id of no query or
    // data source, a value without its quotes) and data that was read only
    // in part (a row with more cells than columns, a quote that never
    // closes, a text not in its declared encoding) are said to the person as
    // a warning: the rows that could be read are kept, so the report would
    // otherwise show figures that look whole, or nothing, without a word.
    // The sink writes the control's debug log; without one the warning goes
    // to the log here.
    std::function<void(const CString&)> warningSink;
    void ShowWarning(const CString& text) const {
        if (warningSink)
            warningSink(text);
        else
            WriteLog(text);
    }

    // The character set that the data source of a data text declares (its
    // dbcharset), by the name the page hands the text over under: a
    // data-source id or an SQL id. Unset, or an empty text: none declared.
    std::function<CString(const CString& name)> declaredCharset;

    // The file each name of a datasource text had its value read from
    // ("LRfile:<path>"), by that name (an SQL id or a data-source id).
    std::map<CString, CString> dataFileNames;

    // Debug log of the control; nothing when no sink is set.
    std::function<void(const CString&)> logSink;
    void WriteLog(const CString& text) const {
        if (settings.isLog && logSink)
            logSink(text);
    }

private:
    CPictureStore& m_pictures;
};
