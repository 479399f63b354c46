/*
 * Draws a bar of picture buttons with a zoom list and a page list among them, and turns clicks and
 * selections into page, zoom and owner commands. LoadButtons fills m_buttons, and CreateControls
 * must follow it, since it inserts placeholders for the two lists at fixed positions in that row.
 * Layout, painting, hit tests and tooltips work from m_buttons. Showing or hiding a command marks
 * the layout as pending, and the next paint, size hint or rectangle query carries it out. Page
 * changes run through ShowPage, which keeps the preview, the page list, the report tree and the
 * owner on the same page. Zoom changes select a list entry and hand its value to the preview.
 */
#include "preview/CPreviewToolBar.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <stdexcept>

#include "output/PictureHelpers.h"
#include "platform/CxImage.h"
#include "preview/BufferDC.h"
#include "preview/ToolbarPictures.h"

namespace {

// Borders around the buttons, and the size of one button's field: the
// 34 x 31 picture with a margin of 2 on the left and 4 on top.
constexpr int kBorderLeft = 1;
constexpr int kBorderTop = 3;
constexpr int kBorderRight = 6;
constexpr int kBorderBottom = 4;
constexpr int kButtonWidth = 38;
// Derived from the bar height so that a horizontal row fills the bar between its top and bottom
// borders. A vertical bar stacks buttons of this same height.
constexpr int kButtonHeight = CPreviewToolBar::kHeight - kBorderTop - kBorderBottom;
constexpr int kSeparatorWidth = 8;
constexpr int kListTop = 6;
constexpr int kListWidth = 60;

constexpr UINT kFullScreenCommand = 32777;
constexpr UINT kExitCommand = 32780;

const QColor kSeparatorColour = QColor::fromRgba(0xff757575);

// The buttons of the toolbar resource in order: 0 is a separator; a
// separator's line is left out when every command of its group is hidden
// (an empty group: always drawn).
struct ResourceEntry {
    UINT command;
    std::vector<UINT> group;
};
const std::vector<ResourceEntry>& ResourceButtons() {
    static const std::vector<ResourceEntry> buttons = {
        {32768, {}},
        {0, {32768}},
        {32769, {}},
        {32770, {}},
        {0, {32769, 32770}},
        {32771, {}},
        {32772, {}},
        {32773, {}},
        {32774, {}},
        {0, {}},
        {32775, {}},
        {32776, {}},
        {0, {}},
        {32837, {}},
        {32838, {}},
        {0, {32837, 32838}},
        {32847, {}},
        {0, {32847}},
        {32841, {}},
        {32839, {}},
        {32842, {}},
        {32844, {}},
        {32845, {}},
        {0, {32839, 32841, 32842, 32844, 32845}},
        {32779, {}},
        {0, {32779}},
        {32846, {}},
        {32780, {}},
    };
    return buttons;
}
// Where the lists go in the resource's order: the zoom list first, so the
// page list then moves it one place on.
constexpr int kZoomListPosition = 12;
// Both positions count entries of ResourceButtons from 0. Index 12 puts the zoom list right after
// 32776 at index 11, and index 9 puts the page list right after 32774 at index 8. The zoom list
// then ends up at 13. Adding or removing an earlier entry means changing both numbers.
constexpr int kPageListPosition = 9;

// The key finds the label in the owner's texts. The text here is the fallback passed along with
// it, and is used directly when there is no owner.
struct ToolTipEntry {
    UINT command;
    int key;
    const char* text;
};
constexpr ToolTipEntry kToolTips[] = {
    {32768, 10101, "Export File"}, {32769, 10102, "Print"},         {32770, 10103, "Print Setup"},
    {32771, 10104, "First Page"},  {32772, 10105, "Previous Page"}, {32773, 10106, "Next Page"},
    {32774, 10107, "Last Page"},   {32776, 10108, "Zoom In"},       {32775, 10109, "Zoom Out"},
    {32777, 10110, "Full Screen"}, {32778, 10111, "Margin"},        {32779, 10112, "Refresh"},
    {32846, 10125, "Show List"},   {32780, 10113, "Exit"},          {32847, 10126, "Search"},
};

// The keyword is compared as a whole and without regard to case, so "print" reaches 32769 but not
// the command of PRINTSET.
struct KeywordGroup {
    const char* keyword;
    std::vector<UINT> commands;
};
const std::vector<KeywordGroup>& KeywordGroups() {
    static const std::vector<KeywordGroup> groups = {
        {"PRINTSET", {32770}},
        {"PRINT", {32769}},
        {"NAVIGATION", {32771, 32772, 32773, 32774}},
        {"PAGE", {CPreviewToolBar::kPageListCommand}},
        {"ZOOM", {32775, CPreviewToolBar::kZoomListCommand, 32776}},
        {"EXPORT", {32768}},
        {"SEARCH", {32847}},
        {"MARGIN", {32778}},
        {"REFRESH", {32779}},
        {"FULLSCREEN", {32777}},
        {"EXIT", {32780}},
        {"EXPORT_PDF", {32841}},
        {"EXPORT_EXCEL", {32839}},
        {"EXPORT_DOC", {32842}},
        {"EXPORT_PPT", {32844}},
        {"EXPORT_HWP", {32845}},
        {"ZOOM_PAGE", {32838}},
        {"ZOOM_PAGEWIDTH", {32837}},
    };
    return groups;
}

// Used when there is no owner or its step is not positive. From 60 to 300 in steps of 20 it gives
// 13 percentages.
constexpr int kDefaultZoomStep = 20;
constexpr int kSmallestZoom = 60;
constexpr int kLargestZoom = 300;

QString ToQString(const CString& text) {
    return QString::fromUtf16(text.GetString(), text.GetLength());
}

} // namespace

CPreviewToolBar::CPreviewToolBar(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the highlight under
    // the mouse would not follow the pointer.
    setMouseTracking(true);
    // paintEvent fills its background white itself, so Qt does not have to erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Keeps the value of the current entry in an atomic beside the list, with -1 for no selection.
    // The index is checked against m_zoomValues because the signal also fires while the list is
    // being cleared or filled.
    QObject::connect(&m_zoomList, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool known = index >= 0 && index < static_cast<int>(m_zoomValues.size());
        m_selectedZoom.store(known ? m_zoomValues[static_cast<size_t>(index)] : -1);
    });
}

CPreviewToolBar::~CPreviewToolBar() = default;

// Replaces the whole row, including placeholders inserted earlier, so the lists have to be
// inserted again afterwards. An unknown resource returns false and leaves the present row as it
// is.
bool CPreviewToolBar::LoadButtons(int resource) {
    if (resource != kButtonsResource)
        return false;
    RegisterToolbarPictures();
    m_buttons.clear();
    for (const auto& entry : ResourceButtons()) {
        Button button;
        button.command = entry.command;
        button.separator = entry.command == 0;
        button.width = button.separator ? kSeparatorWidth : kButtonWidth;
        button.group = entry.group;
        m_buttons.push_back(std::move(button));
    }
    m_layoutPending = true;
    updateGeometry();
    update();
    return true;
}

// Reserves room for a list in the row. The placeholder is a separator with a nonzero command:
// HitTest passes over it as a separator, while FindButton can still find it. The position is
// clamped, so -3 inserts at the front and 40 in a row of 28 appends.
void CPreviewToolBar::InsertControl(int position, CComboBoxTB& list) {
    Button placeholder;
    placeholder.command = list.GetCommand();
    placeholder.separator = true;
    // The width is read from the widget, so the list must have been created before this call.
    placeholder.width = list.width();
    const auto at = std::min(static_cast<size_t>(std::max(position, 0)), m_buttons.size());
    m_buttons.insert(m_buttons.begin() + static_cast<std::ptrdiff_t>(at), std::move(placeholder));
    m_layoutPending = true;
}

void CPreviewToolBar::CreateControls(bool frameMode) {
    if (!m_zoomList.Create(QRect(0, 3, kListWidth, 12), this, kZoomListCommand) ||
        !m_pageList.Create(QRect(0, 0, kListWidth, 15), this, kPageListCommand))
        return;
    // The order matters: inserting the page list first would shift the row, and index 12 would
    // then fall between 32775 and 32776.
    InsertControl(kZoomListPosition, m_zoomList);
    InsertControl(kPageListPosition, m_pageList);
    SetCommandVisible(kFullScreenCommand, false);
    // The exit button stays only in frame mode.
    if (!frameMode)
        SetCommandVisible(kExitCommand, false);
    // Runs after the placeholders are in the row, because fitting the list width writes the new
    // width into the zoom placeholder.
    FillZoomList();
    SetPageCount(1);
    if (m_owner) {
        const CStringArray hidden = m_owner->GetHiddenToolbarGroups();
        for (int i = 0; i < hidden.GetSize(); ++i)
            BuildButtons(hidden[i], false);
    }
    // BuildButtons lays out the row as well, but it does not run when the owner hides no groups,
    // so the first layout is made sure of here.
    LayoutButtons();
}

// --- buttons -------------------------------------------------------------

int CPreviewToolBar::FindCommand(UINT command) const {
    // Plain separators share command 0, so a search for it would return an arbitrary one of them.
    if (command == 0)
        return -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].command == command)
            return static_cast<int>(i);
    return -1;
}

// The pointer goes into the m_buttons vector and is good only until the row is next loaded or
// gains a placeholder.
CPreviewToolBar::Button* CPreviewToolBar::FindButton(UINT command) {
    const int position = FindCommand(command);
    return position < 0 ? nullptr : &m_buttons[static_cast<size_t>(position)];
}

const CPreviewToolBar::Button* CPreviewToolBar::FindButton(UINT command) const {
    const int position = FindCommand(command);
    return position < 0 ? nullptr : &m_buttons[static_cast<size_t>(position)];
}

CComboBoxTB* CPreviewToolBar::ListOf(UINT command) {
    if (command == kPageListCommand)
        return &m_pageList;
    if (command == kZoomListCommand)
        return &m_zoomList;
    return nullptr;
}

// Only marks the layout as pending, so several changes in a row cost one layout. An unknown
// command, or one already in the wanted state, changes nothing.
void CPreviewToolBar::SetCommandVisible(UINT command, bool visible) {
    Button* button = FindButton(command);
    if (!button || button->hidden == !visible)
        return;
    button->hidden = !visible;
    m_layoutPending = true;
    update();
}

// Shows or hides the commands of one keyword group. An unknown keyword changes no button, but the
// row is still laid out.
void CPreviewToolBar::BuildButtons(const CString& keyword, bool show) {
    for (const auto& group : KeywordGroups()) {
        if (keyword.CompareNoCase(CString(group.keyword)) != 0)
            continue;
        for (UINT command : group.commands)
            SetCommandVisible(command, show);
        break;
    }
    // The lists follow their placeholders, wherever the group change left them.
    LayoutButtons();
}

void CPreviewToolBar::EnableCommand(UINT command, bool enable) {
    Button* button = FindButton(command);
    if (!button)
        return;
    // The list widget is set before the early return below, so it follows the request even when
    // the placeholder's flag already matches.
    if (CComboBoxTB* list = ListOf(command))
        list->setEnabled(enable);
    if (button->enabled == enable)
        return;
    button->enabled = enable;
    InvalidatePosition(FindCommand(command));
}

bool CPreviewToolBar::IsCommandEnabled(UINT command) const {
    const Button* button = FindButton(command);
    return button && button->enabled;
}

bool CPreviewToolBar::IsCommandVisible(UINT command) const {
    const Button* button = FindButton(command);
    return button && !IsHiddenForLayout(*button);
}

// Besides setting the state, this turns the button into a toggle for good: from now on each
// completed click flips it in mouseReleaseEvent. Separators and list placeholders are refused.
void CPreviewToolBar::SetCommandChecked(UINT command, bool checked) {
    Button* button = FindButton(command);
    if (!button || button->separator)
        return;
    button->checkable = true;
    button->checked = checked;
    InvalidatePosition(FindCommand(command));
}

bool CPreviewToolBar::IsCommandChecked(UINT command) const {
    const Button* button = FindButton(command);
    return button && button->checked;
}

// Returns 0 both for a plain separator and for a position outside the row; IsSeparator tells the
// two apart.
UINT CPreviewToolBar::GetButtonCommand(int position) const {
    return position >= 0 && position < GetButtonCount() ? m_buttons[static_cast<size_t>(position)].command
                                                        : 0;
}

bool CPreviewToolBar::IsSeparator(int position) const {
    return position >= 0 && position < GetButtonCount() && m_buttons[static_cast<size_t>(position)].separator;
}

QRect CPreviewToolBar::GetItemRect(int position) const {
    if (position < 0 || position >= GetButtonCount())
        return {};
    // Carries out a pending layout first, so that callers do not get a rectangle from before the
    // last change. A hidden button has an empty rectangle.
    if (m_layoutPending)
        const_cast<CPreviewToolBar*>(this)->LayoutButtons();
    return m_buttons[static_cast<size_t>(position)].rect;
}

QRect CPreviewToolBar::GetCommandRect(UINT command) const {
    return GetItemRect(FindCommand(command));
}

// A command without an entry gives an empty text, which makes the tooltip event hide the tip.
CString CPreviewToolBar::GetToolTipText(UINT command) const {
    for (const auto& entry : kToolTips) {
        if (entry.command != command)
            continue;
        const CString fallback(entry.text);
        return m_owner ? m_owner->GetTexts().Label(entry.key, fallback) : fallback;
    }
    return CString();
}

// --- layout --------------------------------------------------------------

bool CPreviewToolBar::IsHiddenForLayout(const Button& button) const {
    // A vertical dock has no room for the lists. Horizontally a list keeps
    // whatever its keyword group says, so a layout pass never brings back a
    // list the host hid.
    if (IsPlaceholder(button) && (m_layoutMode == 1 || (m_layoutMode == 0 && m_orientation == Qt::Vertical)))
        return true;
    return button.hidden;
}

void CPreviewToolBar::SetOrientation(Qt::Orientation orientation) {
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    m_layoutPending = true;
    LayoutButtons();
    updateGeometry();
}

// Takes the dock's present orientation at once, since the signal reports only later changes. With
// this bar as context, Qt drops the connection when the bar is destroyed.
void CPreviewToolBar::FollowDock(QToolBar* dock) {
    SetOrientation(dock->orientation());
    QObject::connect(dock, &QToolBar::orientationChanged, this,
                     [this](Qt::Orientation orientation) { SetOrientation(orientation); });
}

// Places the visible buttons one after another and then moves the lists onto their placeholders.
// In a horizontal bar that starts with a button and a separator, the button takes x 1 to 38, the
// separator starts at 39 and the next button at 47 (39 + 8).
void CPreviewToolBar::LayoutButtons() {
    const bool vertical = m_orientation == Qt::Vertical;
    // While the pass runs, this mode decides in IsHiddenForLayout whether the lists have room: 1
    // drops them, 2 leaves it to their hidden flag. Back at 0, the orientation decides.
    m_layoutMode = vertical ? 1 : 2;
    int x = kBorderLeft;
    int y = kBorderTop;
    for (Button& button : m_buttons) {
        if (IsHiddenForLayout(button)) {
            // An empty rectangle takes no room, adds nothing to the size hint and leaves nothing
            // to repaint.
            button.rect = QRect();
            continue;
        }
        if (vertical) {
            // Down a vertical bar the separator's 8 pixels count as height, while its width
            // becomes that of a button.
            const int height = button.separator ? kSeparatorWidth : kButtonHeight;
            button.rect = QRect(x, y, kButtonWidth, height);
            y += height;
        } else {
            button.rect = QRect(x, y, button.width, kButtonHeight);
            x += button.width;
        }
    }
    m_layoutMode = 0;
    m_layoutPending = false;
    // Must come after the loop, because the lists take their places from the rectangles just
    // computed.
    PlaceLists();
    update();
}

// Takes the left edge, and on request the width, from the placeholder less one pixel on each side,
// so 60 becomes 58. Top and height are fixed and do not depend on the placeholder.
void CPreviewToolBar::MoveList(CComboBoxTB& list, const Button& placeholder, bool resize) {
    const QRect inner = placeholder.rect.adjusted(1, 1, -1, -1);
    const int width = resize ? inner.width() : list.width();
    list.setGeometry(inner.left(), kListTop, width, CComboBoxTB::kHeight);
}

void CPreviewToolBar::PlaceLists() {
    for (const Button& button : m_buttons) {
        CComboBoxTB* list = IsPlaceholder(button) ? ListOf(button.command) : nullptr;
        // A list that is not a child of this bar is left alone.
        if (!list || list->parentWidget() != this)
            continue;
        if (IsHiddenForLayout(button)) {
            list->hide();
            continue;
        }
        MoveList(*list, button, true);
        list->show();
    }
}

// QRect's right and bottom are the last pixels inside, hence the + 1. A single button at x 1 has
// its right edge at 38, so a horizontal bar would be 38 + 1 + 6 = 45 wide.
QSize CPreviewToolBar::sizeHint() const {
    if (m_layoutPending)
        const_cast<CPreviewToolBar*>(this)->LayoutButtons();
    QRect extent;
    for (const Button& button : m_buttons)
        extent = extent.united(button.rect);
    if (m_orientation == Qt::Vertical)
        return {kBorderLeft + kButtonWidth + kBorderRight, extent.bottom() + 1 + kBorderBottom};
    return {extent.right() + 1 + kBorderRight, kHeight};
}

// --- painting ------------------------------------------------------------

void CPreviewToolBar::LoadPictures() {
    // Set whatever the loading yields, so the resources are not read again at each paint. A
    // picture that is null is passed over in DrawButton.
    m_picturesLoaded = true;
    for (const auto& ids : ToolbarPictureTable()) {
        Pictures pictures;
        pictures.normal = LoadPngResource(ids.normal);
        pictures.highlighted = LoadPngResource(ids.highlighted);
        pictures.disabled = LoadPngResource(ids.disabled);
        m_pictures.emplace_back(ids.command, std::move(pictures));
    }
}

// A command absent from the row counts as hidden. For the group 32769 and 32770, hiding PRINT
// alone keeps the line; hiding PRINTSET as well removes it.
bool CPreviewToolBar::IsSeparatorLineHidden(const Button& button) const {
    if (button.group.empty())
        return false;
    return std::all_of(button.group.begin(), button.group.end(), [this](UINT command) {
        const Button* member = FindButton(command);
        return !member || member->hidden;
    });
}

void CPreviewToolBar::DrawButton(QPainter& painter, int position, const Button& button) {
    const QRect& r = button.rect;
    if (button.separator) {
        // A list paints itself; a plain separator is a thin grey line unless
        // its whole group is hidden.
        if (IsPlaceholder(button) || IsSeparatorLineHidden(button))
            return;
        if (m_orientation == Qt::Vertical) {
            const int y = r.top() + r.height() / 2 - 1;
            // The line is inset by 7 pixels at both ends: 38 pixels of width leave a line of 24.
            // In a field 8 pixels high it lies 3 below the top.
            painter.fillRect(QRect(r.left() + 7, y, r.width() - 14, 1), kSeparatorColour);
        } else {
            const int x = r.left() + r.width() / 2 - 1;
            painter.fillRect(QRect(x, r.top() + 7, 1, r.height() - 14), kSeparatorColour);
        }
        return;
    }
    const auto found = std::find_if(m_pictures.begin(), m_pictures.end(),
                                    [&](const auto& entry) { return entry.first == button.command; });
    if (found == m_pictures.end())
        return;
    const Pictures& pictures = found->second;
    const bool highlighted = position == m_hot || position == m_pressed || button.checked;
    // Disabled wins over highlighted, so a checked button that is disabled shows its disabled
    // picture.
    const CxImage* picture = !button.enabled ? pictures.disabled.get()
                             : highlighted   ? pictures.highlighted.get()
                                             : pictures.normal.get();
    if (!picture)
        return;
    painter.drawImage(QRect(r.left() + 2, r.top() + 4, kToolbarPictureWidth, kToolbarPictureHeight),
                      picture->Image());
}

void CPreviewToolBar::paintEvent(QPaintEvent* event) {
    // Buttons may have been shown or hidden since the last layout; painting from the old
    // rectangles would draw them in the wrong places.
    if (m_layoutPending)
        LayoutButtons();
    QPainter target(this);
    CBufferDC buffer(target, event->rect());
    QPainter& painter = buffer.Painter();
    painter.fillRect(buffer.Rect(), Qt::white);
    painter.setFont(font());
    if (!m_picturesLoaded)
        LoadPictures();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons[i];
        if (IsHiddenForLayout(button) || !button.rect.intersects(buffer.Rect()))
            continue;
        DrawButton(painter, static_cast<int>(i), button);
    }
}

// Positions outside the row are ignored, so callers can pass the -1 of FindCommand or of an empty
// m_hot without checking.
void CPreviewToolBar::InvalidatePosition(int position) {
    if (position >= 0 && position < GetButtonCount())
        update(m_buttons[static_cast<size_t>(position)].rect);
}

// --- mouse and tooltips --------------------------------------------------

int CPreviewToolBar::HitTest(const QPoint& point) const {
    // Separators are skipped, and with them the list placeholders, so a hit is a real, visible
    // button.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons[i];
        if (!button.separator && !IsHiddenForLayout(button) && button.rect.contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CPreviewToolBar::mouseMoveEvent(QMouseEvent* event) {
    const int hit = HitTest(event->position().toPoint());
    // A disabled button counts as no button, so it does not become hot. Both the button left and
    // the one entered are repainted below.
    const int hot = hit >= 0 && m_buttons[static_cast<size_t>(hit)].enabled ? hit : -1;
    if (hot != m_hot) {
        InvalidatePosition(m_hot);
        m_hot = hot;
        InvalidatePosition(m_hot);
    }
}

void CPreviewToolBar::leaveEvent(QEvent*) {
    InvalidatePosition(m_hot);
    m_hot = -1;
}

void CPreviewToolBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int hit = HitTest(event->position().toPoint());
    if (hit < 0 || !m_buttons[static_cast<size_t>(hit)].enabled)
        return;
    m_pressed = hit;
    InvalidatePosition(hit);
}

void CPreviewToolBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed < 0)
        return;
    const int pressed = m_pressed;
    // Cleared before the repaint and the command, so the button no longer counts as pressed in
    // either.
    m_pressed = -1;
    InvalidatePosition(pressed);
    // Releasing elsewhere cancels the click.
    if (HitTest(event->position().toPoint()) != pressed)
        return;
    Button& button = m_buttons[static_cast<size_t>(pressed)];
    // The button may have been disabled between press and release.
    if (!button.enabled)
        return;
    // A toggle flips before the owner is told, so the owner already finds the new state through
    // IsCommandChecked.
    if (button.checkable)
        button.checked = !button.checked;
    if (m_owner)
        m_owner->RunCommand(button.command);
}

bool CPreviewToolBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int hit = HitTest(help->pos());
        const CString text =
            hit >= 0 ? GetToolTipText(m_buttons[static_cast<size_t>(hit)].command) : CString();
        if (text.IsEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), ToQString(text), this,
                               m_buttons[static_cast<size_t>(hit)].rect);
        }
        return true;
    }
    return QWidget::event(event);
}

// Handles the two lists alone; button clicks go straight from mouseReleaseEvent to the owner.
void CPreviewToolBar::OnCommand(UINT command) {
    if (command == kZoomListCommand)
        OnZoomSelect();
    else if (command == kPageListCommand)
        OnPageSelect();
}

// --- page list -----------------------------------------------------------

void CPreviewToolBar::SetPageCount(int count) {
    // The end of a run calls this from the job thread: the list is rebuilt
    // on the window thread while the job waits.
    if (QThread::currentThread() != thread()) {
        // The caller blocks until the window thread has rebuilt the list, so the window thread
        // must not be waiting for the caller at that time, or both would hang.
        QMetaObject::invokeMethod(
            this, [this, count] { SetPageCount(count); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_pageList.clear();
    m_pageCount = count;
    QStringList entries;
    // A count of 0 still lists page 1, while m_pageCount stays 0 and keeps OnPageSelect from
    // showing it.
    for (int page = 1; page <= std::max(count, 1); ++page)
        entries.append(QString::number(page));
    m_pageList.addItems(entries);
    m_currentPage = 1;
    m_pageList.setCurrentIndex(0);
    UpdateNavigationButtons();
}

void CPreviewToolBar::AppendPage(int count) {
    // A count the list already holds (a late message after the run's final
    // count) adds nothing; a count further on fills the pages between.
    if (count == 1 || count <= m_pageCount)
        return;
    // Starts after whichever is larger, the count or the entries present. After 3 pages a count of
    // 6 adds 4, 5 and 6. After an empty run the list already holds "1", so a count of 2 adds just
    // "2".
    for (int page = std::max(m_pageCount, m_pageList.count()) + 1; page <= count; ++page)
        m_pageList.addItem(QString::number(page));
    m_pageCount = count;
    UpdateNavigationButtons();
}

void CPreviewToolBar::OnPageSelect() {
    // A list without a page to show has nothing to move to.
    if (m_pageCount >= 1) {
        // Text that is not a number becomes 0 and is then corrected to page 1. A number too high
        // goes to the last page: 12 of 10 selects index 9.
        bool ok = false;
        int page = m_pageList.currentText().toInt(&ok);
        if (!ok)
            page = 0;
        if (page > m_pageCount) {
            m_pageList.setCurrentIndex(m_pageCount - 1);
            page = m_pageCount;
        } else if (page < 1) {
            m_pageList.setCurrentIndex(0);
            page = 1;
        }
        if (m_pageList.count() > m_pageCount)
            m_pageList.removeItem(m_pageCount);
        // Choosing the page already shown does not draw it again.
        if (page != m_currentPage) {
            m_currentPage = page;
            ShowPage(page);
        }
    }
    // The focus goes back to the preview even if the page did not change, so that keys reach it
    // rather than the list.
    if (IPreview* preview = m_owner ? m_owner->GetPreview() : nullptr)
        preview->TakeFocus();
}

// Expects a page in range and m_currentPage already set to it: the navigation buttons are computed
// from m_currentPage, and a selection of the same page in OnPageSelect then shows nothing twice.
void CPreviewToolBar::ShowPage(int page) {
    IPreview* preview = m_owner ? m_owner->GetPreview() : nullptr;
    if (preview) {
        if (m_owner->IsZrfShown())
            preview->ShowDocumentPage(page);
        else
            preview->ShowPage(page);
    }
    m_pageList.setCurrentIndex(page - 1);
    UpdateNavigationButtons();
    if (m_owner) {
        if (IReportTree* tree = m_owner->GetReportTree())
            tree->SelectPageReport(page);
        m_owner->NotifyPageMove(page);
    }
}

// A page out of range is ignored, not corrected as in OnPageSelect. The current page is shown
// again when asked for.
void CPreviewToolBar::GoToPage(int page) {
    if (page < 1 || page > m_pageCount)
        return;
    m_currentPage = page;
    ShowPage(page);
}

// Shows page 1 even if it is current, whereas the other three moves do nothing at their end of the
// report.
void CPreviewToolBar::FirstPage() {
    m_currentPage = 1;
    ShowPage(1);
}

void CPreviewToolBar::PreviousPage() {
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    ShowPage(m_currentPage);
}

void CPreviewToolBar::NextPage() {
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    ShowPage(m_currentPage);
}

void CPreviewToolBar::LastPage() {
    if (m_currentPage >= m_pageCount)
        return;
    m_currentPage = m_pageCount;
    ShowPage(m_currentPage);
}

void CPreviewToolBar::UpdateNavigationButtons() {
    m_pageList.update();
    // In this mode the four move buttons and the page list are switched off together, whatever the
    // page.
    if (m_owner && m_owner->IsPreviewMode()) {
        for (UINT command : {32771u, 32772u, 32773u, 32774u, kPageListCommand})
            EnableCommand(command, false);
        return;
    }
    EnableCommand(kPageListCommand, true);
    // On page 1 of 5 the first two moves are disabled and the last two enabled; on page 5 it is
    // the reverse. With a single page the four are disabled.
    EnableCommand(32771, m_currentPage != 1);
    EnableCommand(32772, m_currentPage != 1);
    EnableCommand(32773, m_currentPage != m_pageCount);
    EnableCommand(32774, m_currentPage != m_pageCount);
}

// --- zoom list -----------------------------------------------------------

void CPreviewToolBar::FillZoomList() {
    m_zoomList.clear();
    m_zoomValues.clear();
    // A step of zero or less would never reach the largest zoom.
    int step = m_owner ? m_owner->GetScaleUnit() : kDefaultZoomStep;
    if (step <= 0)
        step = kDefaultZoomStep;
    const auto add = [this](int value, const QString& text) {
        // The value goes in before the text: adding the first item to an empty combo box selects
        // it, and the handler of that signal looks the value up at once.
        m_zoomValues.push_back(value);
        m_zoomList.addItem(text);
    };
    // The largest zoom is listed only if the steps land on it: a step of 50 gives 60, 110, 160,
    // 210 and 260.
    for (int value = kSmallestZoom; value <= kLargestZoom; value += step)
        add(value, QStringLiteral("%1%").arg(value));
    const auto label = [this](int key, const char* fallback) {
        return ToQString(m_owner ? m_owner->GetTexts().Label(key, CString(fallback)) : CString(fallback));
    };
    // The fit entries follow the percentages, so stepping in past the largest percentage reaches
    // page width and then whole page.
    add(kZoomPageWidth, label(10201, "Page Width"));
    add(kZoomWholePage, label(10202, "Whole Page"));
    // Index 2 is 100% with the default step of 20, but 160% with a step of 50.
    SetZoomSelection(2);
    FitZoomListWidth();
}

void CPreviewToolBar::FitZoomListWidth() {
    // The fit entries' labels (longer in some languages) stay readable.
    const QFontMetrics metrics(m_zoomList.font());
    int widest = 0;
    for (int i = 0; i < m_zoomList.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_zoomList.itemText(i)));
    // At least the standard width, otherwise the widest label plus the arrow strip and 8 pixels of
    // air. The placeholder must get the same width, since the next layout sizes the list from it.
    const int width = std::max(kListWidth, widest + m_zoomList.ArrowStripWidth() + 8);
    Button* placeholder = FindButton(kZoomListCommand);
    if (!placeholder || placeholder->width == width)
        return;
    placeholder->width = width;
    m_zoomList.resize(width, CComboBoxTB::kHeight);
    m_layoutPending = true;
    updateGeometry();
    update();
}

void CPreviewToolBar::RefillZoomList() {
    // Read before refilling, which moves the selection to index 2. If the new step no longer lists
    // this value, as with 80 and a step of 50, the selection stays at index 2. The preview is not
    // told.
    const int selected = GetZoom();
    FillZoomList();
    SelectZoomEntry(selected);
    UpdateZoomButtons();
}

// An empty list gives -1, but an index outside a filled list throws, so callers must pass a
// checked index.
int CPreviewToolBar::GetZoomValue(int index) const {
    if (m_zoomValues.empty())
        return -1;
    if (index < 0 || index >= static_cast<int>(m_zoomValues.size()))
        throw std::out_of_range("zoom list index out of range");
    return m_zoomValues[static_cast<size_t>(index)];
}

void CPreviewToolBar::SetZoomSelection(int index) {
    m_zoomList.setCurrentIndex(index);
}

// Changes only the list and its buttons, not the preview's zoom. A value that is not listed leaves
// the selection alone.
void CPreviewToolBar::SelectZoomEntry(int value) {
    const auto found = std::find(m_zoomValues.begin(), m_zoomValues.end(), value);
    if (found == m_zoomValues.end())
        return;
    SetZoomSelection(static_cast<int>(found - m_zoomValues.begin()));
    UpdateZoomButtons();
}

void CPreviewToolBar::UpdateZoomButtons() {
    m_zoomList.update();
    const int index = m_zoomList.currentIndex();
    EnableCommand(32775, index != 0);
    // Zooming in ends at the last entry, whole page, and not at the largest percentage.
    EnableCommand(32776, index != m_zoomList.count() - 1);
}

// Moves the selection by one entry and applies its zoom. Beyond either end, the selection and the
// preview stay as they are and valueAtEnd is returned. Without a selection, index -1, a step in
// lands on the first entry.
int CPreviewToolBar::StepZoom(int step, int valueAtEnd) {
    const int index = m_zoomList.currentIndex();
    const int next = index + step;
    if (index < 0 && step < 0)
        return valueAtEnd;
    if (next < 0 || next >= m_zoomList.count())
        return valueAtEnd;
    SetZoomSelection(next);
    UpdateZoomButtons();
    const int value = GetZoomValue(next);
    if (IPreview* preview = m_owner ? m_owner->GetPreview() : nullptr)
        preview->SetZoom(value);
    return value;
}

int CPreviewToolBar::ZoomIn() {
    return StepZoom(1, kLargestZoom);
}

int CPreviewToolBar::ZoomOut() {
    return StepZoom(-1, kSmallestZoom);
}

void CPreviewToolBar::OnZoomSelect() {
    if (m_zoomValues.empty())
        return;
    int value = GetZoom();
    if (value != kZoomWholePage && value != kZoomPageWidth && value < kSmallestZoom) {
        // Only a missing selection gets here: the list holds valid steps alone.
        SetZoomSelection(0);
        value = GetZoomValue(0);
    }
    // Follows the possible correction of the selection, so the buttons match the entry that is
    // applied.
    UpdateZoomButtons();
    if (IPreview* preview = m_owner ? m_owner->GetPreview() : nullptr) {
        preview->SetZoom(value);
        preview->TakeFocus();
    }
}
