#pragma once
// The in-memory report: what the loader read from a report definition plus
// the run state that the page runs of the preview, the printer and the
// exporters keep while they lay the report out page by page.
//
// The form owns its information objects, its definition maps with their
// values, the root component (which owns the rest of the tree), and the
// run-state maps and arrays. The objects being evaluated and the
// page-description document are borrowed; the form knows no window.

#include <array>
#include <map>
#include <memory>

#include "platform/Collections.h"
#include "repository/CArgInfo.h"
#include "repository/CBorderInfo.h"
#include "repository/CDBInfo.h"
#include "repository/CFontInfo.h"
#include "repository/CPageInfo.h"
#include "repository/CPreSQLInfo.h"
#include "repository/CReportInfo.h"
#include "repository/CSQLInfo.h"
#include "repository/CScriptInfo.h"
#include "repository/CUDSInfo.h"
#include "repository/ExportMode.h"
#include "repository/ModelTypes.h"
#include "repository/ResourceImageFiles.h"

class CBaseComponent;
class ILayoutServices;
class CReportComponent;
class CReportItem;

using DbInfoMap = OwnedMap<CDBInfo>;
using UdsInfoMap = OwnedMap<CUDSInfo>;
using SqlInfoMap = OwnedMap<CSQLInfo>;
using PreSqlInfoMap = OwnedMap<CPreSQLInfo>;
using ScriptInfoMap = OwnedMap<CScriptInfo>;
// Database and user data sources together; the values stay the form's.
using DataSourceMap = std::map<CString, CDBInfo*>;
using FontInfoList = CTypedOwnerArray<CFontInfo>;
using BorderInfoList = CTypedOwnerArray<CBorderInfo>;

class CReportForm : public CObject {
public:
    CReportForm();
    // Deep copy; see CloneReportForm.
    CReportForm(const CReportForm& other);
    CReportForm& operator=(const CReportForm&) = delete;
    CReportForm(CReportForm&&) noexcept;
    CReportForm& operator=(CReportForm&&) noexcept;
    ~CReportForm() override;
    const char* GetKindName() const override { return "CReportForm"; }

    // Setters take the object over and free the one they replace.
    CReportInfo* GetReportInfo() const { return m_reportInfo.get(); }
    void SetReportInfo(std::unique_ptr<CReportInfo> v);
    CPageInfo* GetPageInfo() const { return m_pageInfo.get(); }
    void SetPageInfo(std::unique_ptr<CPageInfo> v);
    CArgInfo* GetArgInfo() const { return m_argInfo.get(); }
    void SetArgInfo(std::unique_ptr<CArgInfo> v);
    DbInfoMap* GetDbInfos() const { return m_dbInfos.get(); }
    void SetDbInfos(std::unique_ptr<DbInfoMap> v);
    UdsInfoMap* GetUdsInfos() const { return m_udsInfos.get(); }
    void SetUdsInfos(std::unique_ptr<UdsInfoMap> v);
    SqlInfoMap* GetSqlInfos() const { return m_sqlInfos.get(); }
    void SetSqlInfos(std::unique_ptr<SqlInfoMap> v);
    SqlInfoMap* GetMetaSqlInfos() const { return m_metaSqlInfos.get(); }
    void SetMetaSqlInfos(std::unique_ptr<SqlInfoMap> v);
    PreSqlInfoMap* GetPreSqlInfos() const { return m_preSqlInfos.get(); }
    void SetPreSqlInfos(std::unique_ptr<PreSqlInfoMap> v);
    ScriptInfoMap* GetScriptInfos() const { return m_scriptInfos.get(); }
    void SetScriptInfos(std::unique_ptr<ScriptInfoMap> v);
    // The engines the components use while they lay out pages; set by the
    // engine before a run, not owned. Null on a form that is only loaded.
    ILayoutServices* GetLayoutServices() const { return m_layoutServices; }
    void SetLayoutServices(ILayoutServices* services) { m_layoutServices = services; }
    CBaseComponent* GetRootComponent() const { return m_rootComponent.get(); }
    void SetRootComponent(std::unique_ptr<CBaseComponent> v);
    CString GetOsCharset() const { return m_osCharset; }
    void SetOsCharset(const CString& v) { m_osCharset = v; }
    CMapStringToString* GetMetaValueCache() const { return m_metaValueCache.get(); }
    void SetMetaValueCache(std::unique_ptr<CMapStringToString> v);

    // Lookups; null for an id that is not present (ids are case-sensitive).
    CSQLInfo* FindSqlInfo(const CString& id) const;
    CUDSInfo* FindUdsInfo(const CString& id) const;
    CDBInfo* FindDbInfo(const CString& id) const;
    CPreSQLInfo* FindPreSqlInfo(const CString& id) const;
    // Every database definition, then every user data source (which replaces
    // a database definition of the same id).
    DataSourceMap GetAllDataSourceInfos() const;
    bool HasRepeatPages() const;
    CReportItem* FindItem(const CString& id) const;
    CReportComponent* FindComponent(const CString& id) const;
    // The component that directly holds the item; the id ignores letter case.
    CReportComponent* FindItemComponent(const CString& id) const;

    // Serial numbers of objects that run-time report building creates; the
    // first number handed out is 1.
    int NextObjectNumber() { return ++m_serials[0]; }
    int NextTextNumber() { return ++m_serials[1]; }
    int NextColumnNumber() { return ++m_serials[5]; }

    // Item reference texts.
    CString GetItemText(const CString& id) const;
    CString GetItemValueText(const CString& id) const;
    // Page-format operations of the preview, on the root's "MP" band.
    int ScaleLayout(double xFactor, double yFactor);
    double GetFitScale() const;
    bool FitsInLandscape() const;
    bool CanRescale() const;

    // Definitions that live only while the definition is loaded.
    FontInfoList& GetFontInfos() { return m_fontInfos; }
    BorderInfoList& GetBorderInfos() { return m_borderInfos; }
    void ClearLoadDefinitions();

    // Embedded pictures: id to the path of the temp file written at load.
    // The files go with the last form (or copy) that maps them.
    const CMapStringToString* GetResourceImages() const { return m_resourceImages.get(); }
    void AddResourceImage(const CString& id, const CString& path);
    // The definition declared pictures: the map exists, even if none could
    // be decoded.
    void EnsureResourceImageMap();
    // Keeps a written file for deletion with the form even when it was not
    // (yet) mapped.
    void TrackResourceFile(const CString& path);

    // Run state.
    int m_currentPage = 0;
    int m_totalPages = 0;
    CArray<int> m_groupPageRuns;
    int m_lastPageDone = 0;
    CString m_bindValue;
    CString m_bindColumnType;
    // The row context of the data components: the row a column read or an
    // aggregate's argument reads (-1 when unset: the component's current
    // row), and the kind and group level of the entry being laid out.
    int m_rowIndex = -1;
    int m_rowKind = 0;
    int m_rowLevel = 0;
    CReportComponent* m_evalComponent = nullptr;
    CReportItem* m_evalItem = nullptr;
    int m_pageContinuesGroup = 0;
    // Two flags that the detail components' layout reset reads. With the
    // first set a reset only rewinds what it must: it stops at the first band
    // page it meets, so the tables from there on keep what they carry to the
    // next page, and the group page records stay. With the second set the
    // group page records stay as they are, so that a drawing or export pass
    // reads the group pages that pagination learnt; ResetRunState sets it
    // for every pass but pagination (pagination's export mode on a form
    // whose pages are not counted yet). Both are copied with the form.
    int m_resetStopsAtBandPages = 0;
    int m_resetKeepsGroupPages = 0;
    std::unique_ptr<CMapStringToString> m_pageValues;
    std::unique_ptr<CMapStringToString> m_carryValues;
    std::unique_ptr<CMapStringToString> m_runValues;
    // The copy that SavePlaceholders keeps.
    std::unique_ptr<CMapStringToString> m_placeholderBackup;
    std::unique_ptr<CArray<int>> m_groupStartPages;
    std::unique_ptr<CStringArray> m_groupKeys;
    int m_bindRow = -1;
    int m_bindColumn = 0;
    int m_dataStoreSelector = 0;
    int m_controlValue1 = 1;
    int m_controlValue2 = 0;
    int m_buildFlag = 0;
    int m_zrfFlag = 0;
    ZelDocument* m_zrfDocument = nullptr;

    void SetDataStoreSelector(int v) { m_dataStoreSelector = v; }

    // The page runs' protocol. Reset before a run: counters 0, runs emptied,
    // carried and run values emptied (made when missing), group records made
    // when missing, the root asked to reset its layout. The mode is the
    // pass's; the form keeps none: each layout call is told it.
    void ResetRunState(const ExportMode& mode);
    // After each page: records the group run that ends with it when the group
    // does not continue (n > 1 pages as n, one-page runs as -k for k in a
    // row).
    void AppendGroupPageRun(int pages);
    // After page p: every plain carried value is kept under "<p+1>\b\b<name>".
    void RecordCarryValues(int page);
    // Before drawing page p: every plain carried value takes the value kept
    // for p when that is not empty.
    void RestoreCarryValues(int page);
    // The carried page values as they were before a band was tried, so that
    // a band that has to wait for the next lane or page leaves no trace in
    // them: SavePlaceholders keeps a copy, RestorePlaceholders puts it back.
    void SavePlaceholders();
    void RestorePlaceholders();

private:
    CString m_osCharset;
    std::unique_ptr<CReportInfo> m_reportInfo;
    std::unique_ptr<CPageInfo> m_pageInfo;
    std::unique_ptr<CArgInfo> m_argInfo;
    std::unique_ptr<DbInfoMap> m_dbInfos;
    std::unique_ptr<UdsInfoMap> m_udsInfos;
    std::unique_ptr<SqlInfoMap> m_sqlInfos;
    std::unique_ptr<SqlInfoMap> m_metaSqlInfos;
    std::unique_ptr<PreSqlInfoMap> m_preSqlInfos;
    std::unique_ptr<ScriptInfoMap> m_scriptInfos;
    std::unique_ptr<CBaseComponent> m_rootComponent;
    ILayoutServices* m_layoutServices = nullptr;
    FontInfoList m_fontInfos;
    BorderInfoList m_borderInfos;
    std::unique_ptr<CMapStringToString> m_resourceImages;
    std::shared_ptr<ResourceImageFiles> m_resourceFiles;
    std::unique_ptr<CMapStringToString> m_metaValueCache;
    std::array<int, 21> m_serials{};
};

// A new deep copy of the form (its own component tree); null when memory
// for it cannot be had. The copy shares the resource picture files,
// continues the serial numbers, and has no group runs, no load definitions
// and no page-description document.
std::unique_ptr<CReportForm> CloneReportForm(const CReportForm& form);
