#pragma once
// The control's part in the engine's service tests: files are read as they
// are named, the export goes to the test's file or confined target, and the
// data sets live in the context.

#include "engine/IEngineContext.h"
#include "export/ExportOptions.h"
#include "platform/ConfinedPath.h"
#include "supporter/HttpURLUtil.h"

namespace zeltest {

class EngineTestContext final : public IEngineContext {
public:
    CString GetServletRootURL() const override { return CString(); }
    CString GetFileURL() const override { return CString(); }
    bool IsFastMode() const override { return false; }
    bool IsLogOn() const override { return false; }
    void WriteLog(const CString&) override {}
    const CMapStringToString* GetCommonFontMap() const override { return nullptr; }
    CString GetDefaultFontName() const override { return CString("Arial"); }
    CString GetFontElement() const override { return CString(); }
    bool ReadReportSource(const CString& source, CString& text, CString& error) override {
        text = LoadTextFromUrlOrFile(source);
        if (text.IsEmpty())
            error = CString("unreadable: ") + source;
        return !text.IsEmpty();
    }
    bool IsJobCancelled() const override { return false; }
    CString GetExportFileName() const override { return exportFileName; }
    const platform::ConfinedPath* FindExportTarget() const override {
        return exportTarget.IsOpen() ? &exportTarget : nullptr;
    }
    void SetExportFilePath(const CString& path) override { exportFilePath = path; }
    void FindText(const FindRequest&) override {}
    DatasetMaps& GetDatasetMaps() override { return maps; }
    CString GetPictureFolder() const override { return pictureFolder; }
    void PrepareExportSettings(ExportSettings& out) const override { out = settings; }

    CString exportFileName, exportFilePath;
    DatasetMaps maps;
    CString pictureFolder = CString("/nonexistent/pictures/");
    platform::ConfinedPath exportTarget;
    ExportSettings settings;
};

} // namespace zeltest
