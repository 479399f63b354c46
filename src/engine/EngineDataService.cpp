#include "engine/EngineDataService.h"

#include "db/ParameterText.h"
#include "engine/EngineReportForm.h"
#include "supporter/StringSplit.h"

namespace {

void BindBoth(CReportForm& form, const ParameterMap* map, const CString& singleName) {
    AssignDataSourceNames(form, form.GetDbInfos(), map, singleName);
    AssignDataSourceNames(form, form.GetUdsInfos(), map, singleName);
}

// The dbcharset of the data source a data text is handed over for: the data
// source of that id, else the data source of the SQL definition of that id.
CString DeclaredCharset(const CReportForm& form, const CString& name) {
    auto charsetOf = [&](const CString& id, CString& charset) {
        if (const DbInfoMap* db = form.GetDbInfos())
            if (auto it = db->find(id); it != db->end() && it->second) {
                charset = it->second->GetDbCharset();
                return true;
            }
        if (const UdsInfoMap* uds = form.GetUdsInfos())
            if (auto it = uds->find(id); it != uds->end() && it->second) {
                charset = it->second->GetDbCharset();
                return true;
            }
        return false;
    };
    CString charset;
    if (charsetOf(name, charset))
        return charset;
    if (const CSQLInfo* sql = form.FindSqlInfo(name))
        charsetOf(sql->GetDbId(), charset);
    return charset;
}

} // namespace

void EngineDataService::BindDataSources(IEngineContext& context, IReportForm* form,
                                        const DataSourceBinding& binding) {
    EngineReportForm* own = EngineReportForm::FromInterface(form);
    if (!own)
        return;
    CReportForm& model = own->GetForm();
    CPictureStore pictures(context.GetPictureFolder());
    DataContext data(pictures);
    context.PrepareDataContext(data);
    // A host that keeps what the data said for its job's outcome set its own.
    if (!data.messageSink)
        data.messageSink = [&context](const CString& text) { context.ShowFailure(text); };
    data.declaredCharset = [&model](const CString& name) { return DeclaredCharset(model, name); };
    const ParameterMap names = ParseHashPairs(binding.datasource);
    const ParameterMap* map = &names;
    if (!binding.isLocalData) {
        BindBoth(model, map, binding.singleName);
        return;
    }
    const CString& source = binding.servletURL2;
    const CString scheme = source.Left(6);
    if (source.GetLength() >= 7 &&
        (scheme.CompareNoCase(CString("LDfile")) == 0 || scheme.CompareNoCase(CString("LRfile")) == 0)) {
        BindBoth(model, map, binding.singleName);
        const bool deleteAfterRead = scheme.CompareNoCase(CString("LDfile")) == 0;
        std::unique_ptr<ParameterMap> texts = ReadParameterFile(data, source.Mid(7), deleteAfterRead);
        if (binding.soleReport)
            WarnOfUnknownDataTextNames(data, model, texts.get());
        AssignFileDataTexts(model, model.GetDbInfos(), texts.get());
        AssignFileDataTexts(model, model.GetUdsInfos(), texts.get());
        NameDataFiles(model, data.dataFileNames);
    } else if (source.IsEmpty() && !binding.datasource.IsEmpty()) {
        std::unique_ptr<ParameterMap> texts = ParseParameterString(data, binding.datasource);
        if (binding.soleReport)
            WarnOfUnknownDataTextNames(data, model, texts.get());
        AssignDataTexts(model, model.GetDbInfos(), texts.get());
        AssignDataTexts(model, model.GetUdsInfos(), texts.get());
        NameDataFiles(model, data.dataFileNames);
    }
}

void EngineDataService::SetServletParameters(IReportForm* form, const CMap<CString, CString>* arguments) {
    if (EngineReportForm* own = EngineReportForm::FromInterface(form))
        ::SetServletParameters(own->GetForm(), arguments);
}

void EngineDataService::ApplySqlTexts(IReportForm* form, const CMap<CString, CString>* sqlTexts) {
    if (EngineReportForm* own = EngineReportForm::FromInterface(form))
        ApplySqlTextOverrides(own->GetForm(), sqlTexts);
}
