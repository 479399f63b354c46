#pragma once
// The toolbar above the preview: buttons, separators and two embedded
// drop-down lists (page numbers and zoom steps), painted entirely by its
// own code from the button pictures. Whole groups of buttons can be hidden
// by keyword; the page and zoom lists follow the preview view. Button
// clicks go to the owner (the control), which runs the commands; tooltips
// come from the owner's interface texts.

#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "preview/ComboBoxTB.h"
#include "preview/ViewerInterfaces.h"

class CxImage;
class QToolBar;

class CPreviewToolBar : public QWidget, public IPreviewToolBar, public ICommandTarget {
public:
    // The toolbar resource of the preview's buttons.
    static constexpr int kButtonsResource = 205;
    static constexpr UINT kZoomListCommand = 32783;
    static constexpr UINT kPageListCommand = 32784;
    // The height the owner gives the toolbar.
    static constexpr int kHeight = 44;

    explicit CPreviewToolBar(QWidget* parent = nullptr);
    ~CPreviewToolBar() override;

    // Loads the buttons of the resource (and the pictures behind them);
    // false for any other resource.
    bool LoadButtons(int resource);
    void SetOwnerControl(IPreviewOwner* owner) { m_owner = owner; }
    // Inserts the page and zoom lists, hides the exit button outside a
    // frame, fills the lists and hides the owner's hidden groups.
    void CreateControls(bool frameMode);
    // Shows or hides one keyword group ("PRINT", "zoom", ...).
    void BuildButtons(const CString& keyword, bool show);
    // Shows or hides one command's button (the control hides the list
    // button this way).
    void SetCommandVisible(UINT command, bool visible);

    // A vertical dock drops the two lists; horizontal again brings them back.
    void SetOrientation(Qt::Orientation orientation);
    Qt::Orientation GetOrientation() const { return m_orientation; }
    // Follows the orientation of the dock the toolbar sits in.
    void FollowDock(QToolBar* dock);

    // --- page list ---
    void AppendPage(int count);
    void ShowPage(int page);
    int GetCurrentPage() const { return m_currentPage; }
    // A page picked in the page list (command 32784).
    void OnPageSelect();

    // --- zoom list ---
    void FillZoomList();
    // The value of an entry; -1 for an empty list; std::out_of_range for
    // an index outside a non-empty list.
    int GetZoomValue(int index) const;
    void UpdateZoomButtons();
    // A zoom step picked in the zoom list (command 32783).
    void OnZoomSelect();

    // The text the owner answers for a button's tooltip; empty for none.
    CString GetToolTipText(UINT command) const;

    // Where things are, for the owner's layout and for tests.
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetButtonCommand(int position) const;
    bool IsSeparator(int position) const;
    // The position's rectangle; empty while the position is hidden.
    QRect GetItemRect(int position) const;
    QRect GetCommandRect(UINT command) const;
    CComboBoxTB& PageList() { return m_pageList; }
    CComboBoxTB& ZoomList() { return m_zoomList; }

    // IPreviewToolBar
    void AppendPageCount(int count) override { AppendPage(count); }
    void EnableWindow(bool enable) override { setEnabled(enable); }
    int GetPageCount() const override { return m_pageCount; }
    // Also from a job thread, while the window thread runs its events.
    void SetPageCount(int count) override;
    void GoToPage(int page) override;
    void FirstPage() override;
    void PreviousPage() override;
    void NextPage() override;
    void LastPage() override;
    void UpdateNavigationButtons() override;
    void ShowButtonGroup(const CString& group, BOOL show) override { BuildButtons(group, show != FALSE); }
    void EnableCommand(UINT command, bool enable) override;
    bool IsCommandEnabled(UINT command) const override;
    bool IsCommandVisible(UINT command) const override;
    void SetCommandChecked(UINT command, bool checked) override;
    bool IsCommandChecked(UINT command) const override;
    int GetZoom() const override { return m_selectedZoom.load(); }
    void SelectZoomEntry(int value) override;
    int ZoomIn() override;
    int ZoomOut() override;
    void RefillZoomList() override;

    // ICommandTarget: the lists report their commands here.
    void OnCommand(UINT command) override;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Button {
        UINT command = 0; // 0 for a plain separator
        bool separator = false;
        bool hidden = false;
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
        int width = 0;
        // A plain separator's line is left out when all of these are hidden.
        std::vector<UINT> group;
        QRect rect;
    };
    struct Pictures {
        std::unique_ptr<CxImage> normal;
        std::unique_ptr<CxImage> highlighted;
        std::unique_ptr<CxImage> disabled;
    };

    int FindCommand(UINT command) const;
    Button* FindButton(UINT command);
    const Button* FindButton(UINT command) const;
    bool IsPlaceholder(const Button& button) const { return button.separator && button.command != 0; }
    // A placeholder's state as the layout sees it: hidden in a vertical dock.
    bool IsHiddenForLayout(const Button& button) const;
    bool IsSeparatorLineHidden(const Button& button) const;
    void InsertControl(int position, CComboBoxTB& list);
    void LayoutButtons();
    void MoveList(CComboBoxTB& list, const Button& placeholder, bool resize);
    void PlaceLists();
    void LoadPictures();
    void DrawButton(QPainter& painter, int position, const Button& button);
    int HitTest(const QPoint& point) const;
    void InvalidatePosition(int position);
    void SetZoomSelection(int index);
    void FitZoomListWidth();
    int StepZoom(int step, int valueAtEnd);
    CComboBoxTB* ListOf(UINT command);

    IPreviewOwner* m_owner = nullptr;
    std::vector<Button> m_buttons;
    CComboBoxTB m_pageList;
    CComboBoxTB m_zoomList;
    std::vector<int> m_zoomValues;
    int m_pageCount = 1;
    int m_currentPage = 1;
    // Written on the window thread, read by the view's geometry code from
    // any thread.
    std::atomic<int> m_selectedZoom{-1};
    Qt::Orientation m_orientation = Qt::Horizontal;
    // 0 outside a layout pass, 1 in a vertical-dock pass, 2 in any other.
    unsigned char m_layoutMode = 0;
    bool m_layoutPending = true;
    bool m_picturesLoaded = false;
    std::vector<std::pair<UINT, Pictures>> m_pictures;
    int m_hot = -1;
    int m_pressed = -1;
};
