/*
 * Builds the preview window around a view and an optional toolbar, hands both to the owner, and
 * tells the owner once when the window goes, whether by closing or by destruction.
 */
#include "preview/PreviewFrame.h"

#include <QCloseEvent>
#include <QToolBar>

#include "preview/CPreview.h"
#include "preview/CPreviewToolBar.h"
#include "preview/DialogTemplate.h"

CString CPreviewFrame::MakeTitle(const CString& reportTitle, const CString& reportFile) {
    return CString("ZelReport") + CString(" : ") + (reportTitle.IsEmpty() ? reportFile : reportTitle);
}

CPreviewFrame::CPreviewFrame(IPreviewFrameOwner& owner, const CString& title) : m_owner(owner) {
    setWindowTitle(preview::ToQString(title));
    resize(1000, 800);
}

CPreviewFrame::~CPreviewFrame() {
    if (!m_closed) {
        m_closed = true;
        m_owner.OnFrameClosed(this);
    }
}

bool CPreviewFrame::Create() {
    IPreviewOwner& previewOwner = m_owner.GetPreviewOwner();
    auto view = std::make_unique<CPreview>(&previewOwner, this);
    // The view gets a pointer to a member of this frame, so it must not use it after the frame is
    // gone.
    view->SetPreviewPage(&m_document);
    setCentralWidget(view.get());

    auto toolBar = std::make_unique<CPreviewToolBar>();
    bool loaded = toolBar->LoadButtons(205);
    if (loaded) {
        m_dock = addToolBar(QStringLiteral("Preview"));
        m_dock->setMovable(true);
        m_dock->setAllowedAreas(Qt::AllToolBarAreas);
        toolBar->SetOwnerControl(&previewOwner);
        toolBar->CreateControls(true);
        toolBar->SetCommandVisible(32846, false);
        toolBar->SetCommandVisible(32780, false);
        m_dock->addWidget(toolBar.get());
        toolBar->FollowDock(m_dock);
        if (!m_owner.IsToolbarShown())
            m_dock->hide();
    } else {
        // The owner then receives a null toolbar.
        toolBar.reset();
    }
    // Both widgets also have Qt parents here, so the owner must destroy them before the frame
    // deletes its children.
    m_owner.SetFrameViewer(std::move(view), std::move(toolBar));
    return loaded;
}

void CPreviewFrame::closeEvent(QCloseEvent* event) {
    // The owner lets go of the view and the toolbar before the window that
    // holds them goes.
    if (!m_closed) {
        // Set before the call, so a close or destruction it triggers does not notify again.
        m_closed = true;
        m_owner.OnFrameClosed(this);
    }
    QMainWindow::closeEvent(event);
}
