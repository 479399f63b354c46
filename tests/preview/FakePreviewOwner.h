/*
 * Keeps everything in plain public fields: a getter hands back its field, an event call appends to
 * a vector in call order, and a setter overwrites its field so that just the last value remains.
 * No call acts on what it is told, so a recorded command is not run and a linked report is not
 * opened. A test fills the answer fields first, drives a window, then reads the recordings. The
 * interface pointers are borrowed: they start null, are not deleted here, and their targets must
 * outlive the windows that ask for them.
 */
#pragma once
// A control stand-in for the preview's windows: it records the commands and
// page moves it is told of and answers with settings a test sets.

#include <utility>
#include <vector>

#include "preview/LocalizedTexts.h"
#include "preview/ViewerInterfaces.h"

// A test may derive from it to answer a further question of the interface, as the chart test for
// the print viewer control does.
class FakePreviewOwner : public IPreviewOwner {
public:
    void RunCommand(UINT command) override { commands.push_back(command); }
    // Hands out a reference to the member, so a language set later on texts shows through it.
    const ILocalizedTexts& GetTexts() const override { return texts; }
    CStringArray GetHiddenToolbarGroups() const override { return hiddenGroups; }
    int GetScaleUnit() const override { return scaleUnit; }
    bool IsZrfShown() const override { return zrfShown; }
    bool IsPreviewMode() const override { return previewMode; }
    IPreview* GetPreview() override { return preview; }
    IPreviewToolBar* GetToolBar() override { return toolBar; }
    IReportTree* GetReportTree() override { return reportTree; }
    void NotifyPageMove(int page) override { pageMoves.push_back(page); }
    IReportForm* GetReportForm() override { return form; }
    bool IsMarginShown() const override { return marginShown; }
    bool IsSpoolRun() const override { return spoolRun; }
    bool IsSearchablePreview() const override { return searchable; }
    bool IsSearchHighlightOn() const override { return searchHighlight; }
    int GetScrollPageSetting() const override { return scrollPage; }
    bool IsRetrieveRunning() const override { return retrieveRunning; }
    void SetCurrentPage(int page) override { currentPage = page; }
    void SetTotalPageCount(int pages) override { totalPages = pages; }
    void SetDrawingShownPage(bool drawing) override { drawingShownPage = drawing; }
    void RaiseLinkButtonDown(const CString& target, const CString& argument) override {
        linkEvents.push_back({target, argument});
    }
    void OpenLinkedReport(const CString& fileName, const CString& argument) override {
        openedReports.push_back({fileName, argument});
    }
    CString GetPluginWebPage() const override { return pluginWebPage; }
    void SetPluginWebPage(const CString& url) override { pluginWebPage = url; }
    void OpenWebPage(const CString& url) override { openedPages.push_back(url); }
    void CallHostFunction(const CString& function, const CStringArray& arguments) override {
        hostCalls.push_back({function, arguments});
    }
    void HandleKeyDown(int key, bool shift, bool ctrl, bool alt) override {
        keys.push_back({key, shift, ctrl, alt});
    }

    // The real text tables, which start in the language of the user's locale; set a language
    // before comparing label texts.
    LocalizedTexts texts;
    CStringArray hiddenGroups;
    int scaleUnit = 20;
    bool zrfShown = false;
    bool previewMode = false;
    IPreview* preview = nullptr;
    IPreviewToolBar* toolBar = nullptr;
    IReportTree* reportTree = nullptr;
    IReportForm* form = nullptr;
    bool marginShown = true;
    bool spoolRun = false;
    bool searchable = false;
    bool searchHighlight = false;
    int scrollPage = 0;
    bool retrieveRunning = false;
    int currentPage = 0;
    int totalPages = 0;
    bool drawingShownPage = false;
    std::vector<UINT> commands;
    std::vector<int> pageMoves;
    std::vector<std::pair<CString, CString>> linkEvents;
    std::vector<std::pair<CString, CString>> openedReports;
    CString pluginWebPage;
    std::vector<CString> openedPages;
    std::vector<std::pair<CString, CStringArray>> hostCalls;
    // The fields stand in the order HandleKeyDown lists them, since its braces fill them by
    // position.
    struct Key {
        int key;
        bool shift, ctrl, alt;
    };
    std::vector<Key> keys;
};
