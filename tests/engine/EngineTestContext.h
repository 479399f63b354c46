#pragma once
// The control's part in the engine's service tests: files are read as they
// are named, the export goes to the test's file or confined target, and the
// data sets live in the context.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/IEngineContext.h"
#include "export/ExportOptions.h"
#include "platform/ConfinedPath.h"
#include "platform/PathConfinement.h"
#include "supporter/HttpURLUtil.h"

namespace zeltest {

class EngineTestContext : public IEngineContext {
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
    // Asked before every page: with `cancelAtCheck` above 0 the job is
    // stopped from that question on.
    bool IsJobCancelled() const override { return cancelAtCheck > 0 && ++cancelChecks >= cancelAtCheck; }
    CString GetExportFileName() const override { return exportFileName; }
    const platform::ConfinedPath* FindExportTarget() const override {
        return exportTarget.IsOpen() ? &exportTarget : nullptr;
    }
    void SetExportFilePath(const CString& path) override { exportFilePath = path; }
    IElevatedHelperService* GetElevatedHelper() const override { return helper; }
    void FindText(const FindRequest&) override {}
    DatasetMaps& GetDatasetMaps() override { return maps; }
    CString GetPictureFolder() const override { return pictureFolder; }
    void PrepareExportSettings(ExportSettings& out) const override { out = settings; }
    const CMapStringToString* GetCommonValues() const override { return commonValues; }
    void ShowProgressWindow() override { ++progressShown; }
    void HideProgressWindow() override { ++progressHidden; }
    void SetProgressText(const CString& caption) override { progressTexts.push_back(caption.ToUtf8()); }
    void PostSearchPageMessage(int stage, int page) override { searchMessages.emplace_back(stage, page); }
    // Streamed pages: every page comes at once but `missingPage`, whose
    // download fails.
    bool IsStreamingPages() const override { return streaming; }
    void StartStreamedPageBuilder(int first, int last) override { builderRanges.emplace_back(first, last); }
    StreamedPageWait WaitForStreamedPage(int page) override {
        waitedPages.push_back(page);
        return page == missingPage ? StreamedPageWait::DownloadFailed : StreamedPageWait::Made;
    }
    void ReleaseStreamedPage(int page) override { releasedPages.push_back(page); }
    // The boxes the control would show, in order: the text and the box type.
    void ShowMessage(const CString& text, unsigned type = MB_OK) override {
        messages.emplace_back(text, type);
    }
    std::vector<CString> MessageTexts() const {
        std::vector<CString> texts;
        for (const auto& [text, type] : messages)
            texts.push_back(text);
        return texts;
    }
    void SetSearchDocument(ZelDocument* document) override { searchDocuments.push_back(document); }
    bool CanShowDialogs() const override { return showsDialogs; }
    void PrepareDataContext(DataContext& data) override { data.settings.isLocalData = localData; }
    // The export dialog is not shown; what it would have offered is kept.
    std::optional<ExportDialogChoice> ShowExportDialog(const CReportForm&, const ExportReportShape& shape,
                                                       int, int) override {
        dialogShapes.push_back(shape);
        return std::nullopt;
    }

    CString exportFileName, exportFilePath;
    // The helper program the exports may use; none unless a test gives one.
    IElevatedHelperService* helper = nullptr;
    DatasetMaps maps;
    CString pictureFolder = CString("/nonexistent/pictures/");
    platform::ConfinedPath exportTarget;
    ExportSettings settings;
    const CMapStringToString* commonValues = nullptr;
    int cancelAtCheck = 0;
    mutable int cancelChecks = 0;
    int progressShown = 0;
    int progressHidden = 0;
    std::vector<std::string> progressTexts;
    std::vector<std::pair<int, int>> searchMessages;
    std::vector<ZelDocument*> searchDocuments;
    bool streaming = false;
    int missingPage = 0;
    std::vector<std::pair<int, int>> builderRanges;
    std::vector<int> waitedPages;
    std::vector<int> releasedPages;
    bool showsDialogs = false;
    // The runs read the data texts their queries carry instead of asking a
    // server.
    bool localData = false;
    std::vector<ExportReportShape> dialogShapes;
    std::vector<std::pair<CString, unsigned>> messages;
};

// The context's export confined to <root>/allowed/sub/<name>, then that
// folder moved to <root>/allowed/moved and a link to <root>/outside put in
// its place: an export that wrote by path instead of through the checked
// folder would land outside. False with the reason when the path was
// refused.
inline bool ConfineThenSwapFolder(EngineTestContext& context, const std::string& root,
                                  const std::string& name, CString& reason) {
    std::filesystem::create_directories(root + "/allowed/sub");
    std::filesystem::create_directories(root + "/outside");
    if (!platform::PathConfinement({CString::FromUtf8(root + "/allowed")})
             .TryOpen(CString::FromUtf8(root + "/allowed/sub/" + name), platform::PathAccess::Write,
                      context.exportTarget, reason))
        return false;
    context.exportFileName = context.exportTarget.GetResolvedPath();
    std::filesystem::rename(root + "/allowed/sub", root + "/allowed/moved");
    std::filesystem::create_directory_symlink(root + "/outside", root + "/allowed/sub");
    return true;
}

} // namespace zeltest
