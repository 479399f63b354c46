#include "repository/CReportForm.h"

#include "output/ValueFormat.h"

#include <new>

#include "repository/CDCBand.h"
#include "repository/component/CBaseComponent.h"
#include "repository/item/CCellItem.h"
#include "repository/item/CReportItem.h"
#include "supporter/PageOrientationText.h"

namespace {

template <class T, class Copy>
std::unique_ptr<OwnedMap<T>> CopyMap(const std::unique_ptr<OwnedMap<T>>& source, Copy copy) {
    if (!source)
        return nullptr;
    auto target = std::make_unique<OwnedMap<T>>();
    for (const auto& [key, value] : *source)
        target->emplace(key, copy(*value));
    return target;
}

template <class T> std::unique_ptr<T> CopyPtr(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

CReportForm::CReportForm() : m_metaValueCache(std::make_unique<CMapStringToString>()) {}

CReportForm::CReportForm(const CReportForm& other)
    : CObject(other), m_currentPage(other.m_currentPage), m_totalPages(other.m_totalPages),
      m_lastPageDone(other.m_lastPageDone), m_bindValue(other.m_bindValue),
      m_bindColumnType(other.m_bindColumnType), m_rowIndex(other.m_rowIndex), m_rowKind(other.m_rowKind),
      m_rowLevel(other.m_rowLevel), m_pageContinuesGroup(other.m_pageContinuesGroup),
      m_resetStopsAtBandPages(other.m_resetStopsAtBandPages),
      m_resetKeepsGroupPages(other.m_resetKeepsGroupPages), m_carryValues(CopyPtr(other.m_carryValues)),
      m_runValues(CopyPtr(other.m_runValues)), m_groupStartPages(CopyPtr(other.m_groupStartPages)),
      m_groupKeys(CopyPtr(other.m_groupKeys)), m_bindRow(other.m_bindRow), m_bindColumn(other.m_bindColumn),
      m_dataStoreSelector(other.m_dataStoreSelector), m_controlValue1(other.m_controlValue1),
      m_controlValue2(other.m_controlValue2), m_buildFlag(other.m_buildFlag), m_osCharset(other.m_osCharset),
      m_reportInfo(CopyPtr(other.m_reportInfo)), m_pageInfo(CopyPtr(other.m_pageInfo)),
      m_argInfo(CopyPtr(other.m_argInfo)),
      m_dbInfos(CopyMap(other.m_dbInfos, [](const CDBInfo& v) { return v.Clone(); })),
      m_udsInfos(CopyMap(other.m_udsInfos, [](const CUDSInfo& v) { return std::make_unique<CUDSInfo>(v); })),
      m_sqlInfos(CopyMap(other.m_sqlInfos, [](const CSQLInfo& v) { return std::make_unique<CSQLInfo>(v); })),
      m_metaSqlInfos(
          CopyMap(other.m_metaSqlInfos, [](const CSQLInfo& v) { return std::make_unique<CSQLInfo>(v); })),
      m_preSqlInfos(CopyMap(other.m_preSqlInfos,
                            [](const CPreSQLInfo& v) { return std::make_unique<CPreSQLInfo>(v); })),
      m_scriptInfos(CopyMap(other.m_scriptInfos,
                            [](const CScriptInfo& v) { return std::make_unique<CScriptInfo>(v); })),
      m_resourceImages(CopyPtr(other.m_resourceImages)), m_resourceFiles(other.m_resourceFiles),
      m_metaValueCache(CopyPtr(other.m_metaValueCache)), m_serials(other.m_serials) {
    if (other.m_rootComponent) {
        std::unique_ptr<CReportComponent> root = other.m_rootComponent->Clone();
        m_rootComponent.reset(static_cast<CBaseComponent*>(root.release()));
    }
}

CReportForm::CReportForm(CReportForm&&) noexcept = default;
CReportForm& CReportForm::operator=(CReportForm&&) noexcept = default;
CReportForm::~CReportForm() = default;

std::unique_ptr<CReportForm> CloneReportForm(const CReportForm& form) {
    try {
        return std::make_unique<CReportForm>(form);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CReportForm::SetReportInfo(std::unique_ptr<CReportInfo> v) {
    m_reportInfo = std::move(v);
}
void CReportForm::SetPageInfo(std::unique_ptr<CPageInfo> v) {
    m_pageInfo = std::move(v);
}
void CReportForm::SetArgInfo(std::unique_ptr<CArgInfo> v) {
    m_argInfo = std::move(v);
}
void CReportForm::SetDbInfos(std::unique_ptr<DbInfoMap> v) {
    m_dbInfos = std::move(v);
}
void CReportForm::SetUdsInfos(std::unique_ptr<UdsInfoMap> v) {
    m_udsInfos = std::move(v);
}
void CReportForm::SetSqlInfos(std::unique_ptr<SqlInfoMap> v) {
    m_sqlInfos = std::move(v);
}
void CReportForm::SetMetaSqlInfos(std::unique_ptr<SqlInfoMap> v) {
    m_metaSqlInfos = std::move(v);
}
void CReportForm::SetPreSqlInfos(std::unique_ptr<PreSqlInfoMap> v) {
    m_preSqlInfos = std::move(v);
}
void CReportForm::SetScriptInfos(std::unique_ptr<ScriptInfoMap> v) {
    m_scriptInfos = std::move(v);
}
void CReportForm::SetRootComponent(std::unique_ptr<CBaseComponent> v) {
    m_rootComponent = std::move(v);
}
void CReportForm::SetMetaValueCache(std::unique_ptr<CMapStringToString> v) {
    m_metaValueCache = std::move(v);
}

namespace {

template <class T> T* Find(const std::unique_ptr<OwnedMap<T>>& map, const CString& id) {
    if (!map)
        return nullptr;
    auto it = map->find(id);
    return it == map->end() ? nullptr : it->second.get();
}

} // namespace

CSQLInfo* CReportForm::FindSqlInfo(const CString& id) const {
    if (CSQLInfo* info = Find(m_sqlInfos, id))
        return info;
    return Find(m_metaSqlInfos, id);
}

CUDSInfo* CReportForm::FindUdsInfo(const CString& id) const {
    return Find(m_udsInfos, id);
}

CDBInfo* CReportForm::FindDbInfo(const CString& id) const {
    if (CDBInfo* info = Find(m_dbInfos, id))
        return info;
    return FindUdsInfo(id);
}

CPreSQLInfo* CReportForm::FindPreSqlInfo(const CString& id) const {
    return Find(m_preSqlInfos, id);
}

DataSourceMap CReportForm::GetAllDataSourceInfos() const {
    DataSourceMap all;
    if (m_dbInfos) {
        for (const auto& [key, value] : *m_dbInfos)
            all[key] = value.get();
    }
    if (m_udsInfos) {
        for (const auto& [key, value] : *m_udsInfos)
            all[key] = value.get();
    }
    return all;
}

bool CReportForm::HasRepeatPages() const {
    return m_pageInfo && m_pageInfo->GetRepeatPages() && !m_pageInfo->GetRepeatPages()->empty();
}

CReportItem* CReportForm::FindItem(const CString& id) const {
    return m_rootComponent ? m_rootComponent->FindItem(id) : nullptr;
}

CReportComponent* CReportForm::FindComponent(const CString& id) const {
    return m_rootComponent ? m_rootComponent->FindComponent(id) : nullptr;
}

CReportComponent* CReportForm::FindItemComponent(const CString& id) const {
    return m_rootComponent ? m_rootComponent->FindItemOwner(id) : nullptr;
}

void CReportForm::ClearLoadDefinitions() {
    m_fontInfos.clear();
    m_borderInfos.clear();
}

void CReportForm::AddResourceImage(const CString& id, const CString& path) {
    if (!m_resourceImages)
        m_resourceImages = std::make_unique<CMapStringToString>();
    (*m_resourceImages)[id] = path;
    TrackResourceFile(path);
}

void CReportForm::EnsureResourceImageMap() {
    if (!m_resourceImages)
        m_resourceImages = std::make_unique<CMapStringToString>();
}

void CReportForm::TrackResourceFile(const CString& path) {
    if (!m_resourceFiles)
        m_resourceFiles = std::make_shared<ResourceImageFiles>();
    for (const CString& known : m_resourceFiles->GetPaths()) {
        if (known == path)
            return;
    }
    m_resourceFiles->Add(path);
}

// Run state.

void CReportForm::ResetRunState(const ExportMode& mode) {
    // Pagination learns the group pages; every later pass reads them. The
    // picture and PDF exports draw with pagination's mode, so it is the page
    // count, known once the pages were counted, that tells a drawing pass
    // from a counting one.
    const bool counting = mode.IsPaginationPass() && m_totalPages == 0;
    m_resetKeepsGroupPages = counting ? 0 : 1;
    m_currentPage = 0;
    m_totalPages = 0;
    m_lastPageDone = 0;
    m_groupPageRuns.RemoveAll();
    if (m_carryValues)
        m_carryValues->RemoveAll();
    else
        m_carryValues = std::make_unique<CMapStringToString>();
    if (m_runValues)
        m_runValues->RemoveAll();
    else
        m_runValues = std::make_unique<CMapStringToString>();
    if (!m_groupStartPages)
        m_groupStartPages = std::make_unique<CArray<int>>();
    if (!m_groupKeys)
        m_groupKeys = std::make_unique<CStringArray>();
    if (m_rootComponent)
        m_rootComponent->ResetLayout(this);
}

void CReportForm::AppendGroupPageRun(int pages) {
    if (pages > 1) {
        m_groupPageRuns.Add(pages);
        return;
    }
    if (!m_groupPageRuns.IsEmpty() && m_groupPageRuns.back() < 0 && m_groupPageRuns.back() > INT_MIN)
        m_groupPageRuns.back() -= 1;
    else
        m_groupPageRuns.Add(-1);
}

namespace {

const CString kCarrySeparator(u"\b\b");

} // namespace

void CReportForm::RecordCarryValues(int page) {
    if (!m_carryValues)
        return;
    const CString prefix = FormatString(CString("%d"), static_cast<long long>(page) + 1) + kCarrySeparator;
    std::vector<std::pair<CString, CString>> plain;
    for (const auto& [key, value] : *m_carryValues) {
        if (key.Find(kCarrySeparator) < 0)
            plain.emplace_back(key, value);
    }
    for (auto& [key, value] : plain)
        (*m_carryValues)[prefix + key] = value;
}

void CReportForm::RestoreCarryValues(int page) {
    if (!m_carryValues)
        return;
    const CString prefix = FormatString(CString("%d"), page) + kCarrySeparator;
    std::vector<CString> plain;
    for (const auto& entry : *m_carryValues) {
        if (entry.first.Find(kCarrySeparator) < 0)
            plain.push_back(entry.first);
    }
    for (const CString& key : plain) {
        auto it = m_carryValues->find(prefix + key);
        if (it != m_carryValues->end() && !it->second.IsEmpty())
            (*m_carryValues)[key] = it->second;
    }
}

void CReportForm::SavePlaceholders() {
    m_placeholderBackup = m_carryValues ? std::make_unique<CMapStringToString>(*m_carryValues) : nullptr;
}

void CReportForm::RestorePlaceholders() {
    if (m_placeholderBackup)
        m_carryValues = std::make_unique<CMapStringToString>(*m_placeholderBackup);
}

// Item reference texts.

CString CReportForm::GetItemText(const CString& id) const {
    const CReportItem* item = FindItem(id);
    return item ? GetDisplayText(item->GetValue(), item->GetFormat(), item->GetColumnType()) : CString();
}

CString CReportForm::GetItemValueText(const CString& id) const {
    const CReportItem* item = FindItem(id);
    if (!item)
        return CString();
    const CString& type = item->GetType();
    if (type == CString("ARGUMENT"))
        return CString("[A]") + item->GetValue();
    if (type == CString("COMMONTEXT"))
        return CString("[CT]") + item->GetValue();
    if (type == CString("TEXT"))
        return item->GetValue();
    if (type == CString("CELL")) {
        const auto* cell = dynamic_cast<const CCellItem*>(item);
        if (cell && cell->GetCellKind() == CString("TEXT"))
            return item->GetValue();
    }
    return item->GetColumnName();
}

// Page-format operations.

namespace {

CDCBand* MainPageBand(const CBaseComponent* root) {
    return root ? root->FindBand(CString("MP")) : nullptr;
}

const CReportComponent* FirstMdc(const CDCBand& band, const CReportComponent** last) {
    for (const auto& c : band.GetComponents()) {
        *last = c.get();
        if (c->GetType() == CString("MDC"))
            return c.get();
    }
    return nullptr;
}

double SumBandHeights(const CReportComponent* component) {
    double sum = 0;
    if (const auto* base = dynamic_cast<const CBaseComponent*>(component)) {
        for (const auto& band : base->GetBands())
            sum += band->GetHeight();
    }
    return sum;
}

} // namespace

int CReportForm::ScaleLayout(double xFactor, double yFactor) {
    CDCBand* mp = MainPageBand(m_rootComponent.get());
    if (!mp || !m_pageInfo)
        return 1;
    mp->SwitchOrientation(xFactor, yFactor);
    const CPageInfo& page = *m_pageInfo;
    const CString portrait("Portrait");
    const CString landscape("Landscape");
    for (auto& c : mp->GetComponents()) {
        const double ry = c->GetRy();
        const double rheight = c->GetRHeight();
        double available;
        if (page.GetLoadedOrientation() == portrait && page.GetOrientation() == landscape)
            available =
                static_cast<double>(page.GetHeight()) - page.GetTopMargin() - page.GetBottomMargin() - ry;
        else if (page.GetLoadedOrientation() == landscape && page.GetOrientation() == portrait)
            available = page.GetPrintableWidth() - ry;
        else
            available = page.GetPrintableHeight() - ry;
        c->ApplyScale(xFactor);
        c->SetRHeight(
            TruncateToInt(page.GetPrintableHeight() - (available - rheight) * xFactor - ry * xFactor));
    }
    return 1;
}

double CReportForm::GetFitScale() const {
    const CDCBand* mp = MainPageBand(m_rootComponent.get());
    if (!mp || !m_pageInfo)
        return 1.0;
    if (!IsPortraitOrientation(m_pageInfo->GetOrientation()))
        return 1.0;
    if (mp->GetComponentCount() == 0)
        return 1.0;
    const CReportComponent* last = nullptr;
    const CReportComponent* mdc = FirstMdc(*mp, &last);
    const double printableHeight = m_pageInfo->GetPrintableHeight();
    const double printableWidth = m_pageInfo->GetPrintableWidth();
    double h = 0;
    double b = 0;
    double ry = last ? last->GetRy() : 0;
    if (mdc) {
        h = SumBandHeights(mdc);
        ry = mdc->GetRy();
        b = printableHeight - ry - mdc->GetRHeight();
    }
    for (int n = 100; n >= 10; --n) {
        const double s = n / 100.0;
        if (h * s < static_cast<double>(TruncateToInt(printableWidth - b * s - ry * s)))
            return s;
    }
    return 0.10;
}

bool CReportForm::FitsInLandscape() const {
    const CDCBand* mp = MainPageBand(m_rootComponent.get());
    if (!mp || !m_pageInfo)
        return true;
    if (!IsPortraitOrientation(m_pageInfo->GetOrientation()))
        return true;
    const CReportComponent* last = nullptr;
    const CReportComponent* mdc = FirstMdc(*mp, &last);
    const double printableHeight = m_pageInfo->GetPrintableHeight();
    const double printableWidth = m_pageInfo->GetPrintableWidth();
    double ry = 0;
    double rheight = 0;
    double bands = 0;
    if (mdc) {
        ry = mdc->GetRy();
        rheight = mdc->GetRHeight();
        bands = SumBandHeights(mdc);
    }
    return rheight - bands >= printableHeight - (printableHeight - ry - rheight) - printableWidth;
}

bool CReportForm::CanRescale() const {
    const CDCBand* mp = MainPageBand(m_rootComponent.get());
    if (!mp || mp->GetBandPageCount() > 0 || mp->GetComponentCount() != 1)
        return false;
    const auto* mdc = dynamic_cast<const CBaseComponent*>(mp->GetComponent(0));
    if (!mdc || mdc->GetType() != CString("MDC"))
        return false;
    auto holdsChart = [](const ComponentList& components) {
        for (const auto& c : components) {
            if (c->GetType() == CString("CHART"))
                return true;
        }
        return false;
    };
    for (const auto& band : mdc->GetBands()) {
        if (holdsChart(band->GetComponents()))
            return false;
        for (const auto& page : band->GetBandPages()) {
            if (holdsChart(page->GetComponents()))
                return false;
        }
    }
    return true;
}
