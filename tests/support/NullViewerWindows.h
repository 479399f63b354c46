#pragma once
// Toolbar and view stand-ins that do nothing: test doubles derive from them
// and override only what their test looks at.

#include "preview/ViewerInterfaces.h"

class NullPreviewToolBar : public IPreviewToolBar {
public:
    void AppendPageCount(int) override {}
    void EnableWindow(bool) override {}
    int GetPageCount() const override { return 1; }
    void SetPageCount(int) override {}
    void GoToPage(int) override {}
    void FirstPage() override {}
    void PreviousPage() override {}
    void NextPage() override {}
    void LastPage() override {}
    void UpdateNavigationButtons() override {}
    void ShowButtonGroup(const CString&, BOOL) override {}
    void EnableCommand(UINT, bool) override {}
    bool IsCommandEnabled(UINT) const override { return true; }
    bool IsCommandVisible(UINT) const override { return true; }
    void SetCommandChecked(UINT, bool) override {}
    bool IsCommandChecked(UINT) const override { return false; }
    int GetZoom() const override { return 100; }
    void SelectZoomEntry(int) override {}
    int ZoomIn() override { return 100; }
    int ZoomOut() override { return 100; }
    void RefillZoomList() override {}
};

// A toolbar whose page commands step through GoToPage from the page it
// last went to, as the real toolbar does; doubles override GoToPage and
// call PagingToolBar::GoToPage from it.
class PagingToolBar : public NullPreviewToolBar {
public:
    int GetPageCount() const override { return pageCount; }
    void GoToPage(int page) override { currentPage = page; }
    void FirstPage() override { GoToPage(1); }
    void PreviousPage() override {
        if (currentPage > 1)
            GoToPage(currentPage - 1);
    }
    void NextPage() override {
        if (currentPage < pageCount)
            GoToPage(currentPage + 1);
    }
    void LastPage() override { GoToPage(pageCount); }
    int pageCount = 1;
    int currentPage = 1;
};

class NullPreview : public IPreview {
public:
    int GetCurrentPage() const override { return 1; }
    FindHitList* GetHitList() override { return nullptr; }
    void SetFindRequest(const FindRequest&) override {}
    void ShowZelDocument(IZelDocument*) override {}
    void OnReportRun() override {}
    void ShowPage(int) override {}
    void ShowDocumentPage(int) override {}
    void SetZoom(int) override {}
    void SetScaleValue(int) override {}
    double GetScale() const override { return 1.0; }
    void TakeFocus() override {}
    void Invalidate() override {}
};
