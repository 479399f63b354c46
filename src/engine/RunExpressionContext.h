#pragma once
// The evaluation context of one report run: what its expressions read
// besides the rows of the component being laid out. First-row values come
// from the run's data sets, the main data component from its form, and the
// control's values (common values, meta-value lists, the paging of several
// reports as one document, the meta-value request) from what the control
// handed the run when it was made. Without them every answer is empty, as
// a run made by a test or by a document export has no control behind it.

#include <functional>

#include "db/DataContext.h"
#include "db/DatasetLookup.h"
#include "db/PictureStore.h"
#include "platform/CString.h"
#include "platform/Collections.h"
#include "repository/ExpressionContext.h"

class CReportForm;

// The control's values a run's expressions read, taken when the run is made.
struct ExpressionHostValues {
    // The control's common values ("[CT]" references); null: none. The map
    // is the control's and outlives the run.
    const CMapStringToString* commonValues = nullptr;
    // The control's meta-value lists: the entry at a position of a list, and
    // the entry at the position the meta-key map gives for a key. Unset: no
    // lists.
    std::function<CString(const CString& list, int position)> metaInfoValue;
    std::function<CString(const CString& list, const CString& key)> metaInfoValueByKey;
    // The report is a ".jrf" report whose pages go into a page document,
    // where the page-number placeholders are filled in.
    bool jrfReport = false;
    // Several reports are paged as one document: the number of reports of
    // the run and the pages the reports before this one already made.
    bool multiReportPaging = false;
    int reportCount = 0;
    int pageOffset = 0;
};

class RunExpressionContext final : public ExpressionContext {
public:
    // `maps` and `pictures` belong to the run and outlive the context.
    RunExpressionContext(DatasetMaps& maps, bool secondaryRun, CPictureStore& pictures);

    // The form whose data sets and components the references read (null:
    // none); its arguments and repeat pages are taken from it.
    void SetForm(const CReportForm* form);
    void SetHostValues(const ExpressionHostValues& values);
    // Where a meta value is asked for: the data settings of the run's load.
    void SetMetaRequestSettings(const DataSettings& settings) { m_requestSettings = settings; }
    const DataSettings& GetMetaRequestSettings() const { return m_requestSettings; }

    bool GetCommonValue(const CString& name, CString& value) override;
    CString GetDatasetFirstRowValue(const CString& sqlId, const CString& column) override;
    CString GetMetaInfoValue(const CString& list, int position) override;
    CString GetMetaInfoValueByKey(const CString& list, const CString& key) override;
    CString RequestMetaValue(const CString& key, const CString& extra) override;
    IExpressionComponent* FindMainDataComponent() override;

private:
    DatasetMaps& m_maps;
    bool m_secondaryRun;
    CPictureStore& m_pictures;
    const CReportForm* m_form = nullptr;
    ExpressionHostValues m_host;
    DataSettings m_requestSettings;
};
