#pragma once
// The preview's own window, opened when a report is shown apart from the
// host page (the "_blank" target, full screen): a frame with the preview
// toolbar docked at its top and the preview view filling it. And the
// preview document: the size and scale of the page picture the view shows.

#include <QMainWindow>
#include <memory>

#include "preview/ViewerInterfaces.h"

class CDC;
class CPreview;
class CPreviewToolBar;
class QToolBar;

class CPreviewPage {
public:
    void SetPageSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void SetPageImage(int width, int height, CDC* picture) {
        SetPageSize(width, height);
        m_picture = picture;
    }
    void SetScale(double scale) { m_scale = scale; }
    int GetPageWidth() const { return m_width; }
    int GetPageHeight() const { return m_height; }
    double GetScale() const { return m_scale; }
    // The device context that holds the page picture (the view's), or null.
    CDC* GetPageImage() const { return m_picture; }

private:
    int m_width = 700;
    int m_height = 990;
    double m_scale = 1.0;
    CDC* m_picture = nullptr;
};

class CPreviewFrame : public QMainWindow {
public:
    // "ZelReport : " and the report's title, or its file name without one.
    static CString MakeTitle(const CString& reportTitle, const CString& reportFile);

    CPreviewFrame(IPreviewFrameOwner& owner, const CString& title);
    ~CPreviewFrame() override;
    // Builds the document, the view and the toolbar and hands view and
    // toolbar to the owner; false when the toolbar could not be loaded (the
    // frame then shows its view without one).
    bool Create();
    CPreviewPage& GetDocument() { return m_document; }
    QToolBar* GetDock() const { return m_dock; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IPreviewFrameOwner& m_owner;
    CPreviewPage m_document;
    QToolBar* m_dock = nullptr;
    bool m_closed = false;
};
