#pragma once
// A control stand-in for the preview's windows: it records the commands and
// page moves it is told of and answers with settings a test sets.

#include <vector>

#include "preview/LocalizedTexts.h"
#include "preview/ViewerInterfaces.h"

class FakePreviewOwner : public IPreviewOwner {
public:
    void RunCommand(UINT command) override { commands.push_back(command); }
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
    void SetDrawingShownPage(bool drawing) override { drawingShownPage = drawing; }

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
    bool drawingShownPage = false;
    std::vector<UINT> commands;
    std::vector<int> pageMoves;
};
