#pragma once
// What the toolbar tests share: a view that records what it is asked, a
// report tree that records its selections, texts that mark what they
// answer, and a toolbar built the way the control builds it.

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "preview/CPreviewToolBar.h"
#include "preview/FakePreviewOwner.h"
#include "support/NullViewerWindows.h"

class RecordingPreview : public NullPreview {
public:
    void ShowPage(int page) override { shownPages.push_back(page); }
    void ShowDocumentPage(int page) override { shownDocumentPages.push_back(page); }
    void SetZoom(int value) override { zooms.push_back(value); }
    void TakeFocus() override { ++focusTaken; }

    std::vector<int> shownPages;
    std::vector<int> shownDocumentPages;
    std::vector<int> zooms;
    int focusTaken = 0;
};

class RecordingReportTree : public IReportTree {
public:
    void SelectPageReport(int page) override { pages.push_back(page); }
    std::vector<int> pages;
};

// Texts that answer "<key>:<default>", so a test sees which key was asked.
class KeyedTexts : public ILocalizedTexts {
public:
    CString GetLanguage() const override { return CString("US"); }
    void SetLanguage(const CString&) override {}
    CString Label(int key, const CString& defaultText) const override {
        CString text;
        text.Format(CString("%d:%s"), key, defaultText);
        return text;
    }
    CString Message(int key, const CString& defaultText) const override { return Label(key, defaultText); }
};

class KeyedOwner : public FakePreviewOwner {
public:
    const ILocalizedTexts& GetTexts() const override { return keyed; }
    KeyedTexts keyed;
};

struct ToolbarFixture {
    explicit ToolbarFixture(int scaleUnit = 20, bool frameMode = false) {
        owner.scaleUnit = scaleUnit;
        owner.preview = &preview;
        owner.reportTree = &tree;
        toolbar = std::make_unique<CPreviewToolBar>();
        owner.toolBar = toolbar.get();
        toolbar->LoadButtons(CPreviewToolBar::kButtonsResource);
        toolbar->SetOwnerControl(&owner);
        toolbar->CreateControls(frameMode);
        toolbar->resize(toolbar->sizeHint().width(), CPreviewToolBar::kHeight);
        toolbar->show();
    }

    QImage Grab() const { return toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A left click in the middle of the command's button.
    void Click(UINT command) {
        const QPointF centre = toolbar->GetCommandRect(command).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, toolbar->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(toolbar.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, toolbar->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(toolbar.get(), &release);
    }

    KeyedOwner owner;
    RecordingPreview preview;
    RecordingReportTree tree;
    std::unique_ptr<CPreviewToolBar> toolbar;
};

// A key pressed on a widget, as the user presses it.
inline void PressKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}
