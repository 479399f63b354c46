#include "preview/ReportTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "preview/DialogTemplate.h"

namespace {

constexpr int kItemHeight = 18;
const QColor kFrameColour(0xA0, 0xA0, 0xA0);

// Items are drawn one by one: the selected item and the caret item keep
// black text on the button-face colour rather than the highlight, so the
// list reads as a quiet index beside the pages.
class ReportItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const bool marked = (item.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
        if (marked) {
            painter->fillRect(item.rect, QApplication::palette().color(QPalette::Button));
            item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            item.palette.setColor(QPalette::Text, Qt::black);
        }
        QStyledItemDelegate::paint(painter, item, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kItemHeight);
        return size;
    }
};

} // namespace

ReportTree::ReportTree(QWidget* parent, IReportTreeOwner* owner) : QTreeWidget(parent), m_owner(owner) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ReportItemDelegate(this));
    // A one-pixel grey frame in place of the sunken border.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The marked row's indentation follows the same colours as its item.
    QPalette treePalette = palette();
    treePalette.setColor(QPalette::WindowText, kFrameColour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        treePalette.setColor(group, QPalette::Highlight, treePalette.color(group, QPalette::Button));
        treePalette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(treePalette);
    // A click selects the item under the cursor through the view's own
    // handling, which moves the preview through the selection change.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

ReportTree::~ReportTree() = default;

void ReportTree::AddReport(const CString& title) {
    addTopLevelItem(new QTreeWidgetItem(QStringList(preview::ToQString(title))));
}

void ReportTree::SelectPageReport(int page) {
    std::vector<int> startPages;
    int pageCount = 0;
    if (!m_owner || !m_owner->TryGetDocumentReports(startPages, pageCount))
        return;
    for (size_t i = 0; i < startPages.size(); ++i) {
        const int first = startPages[i];
        const int last = i + 1 < startPages.size() ? startPages[i + 1] - 1 : pageCount;
        if (page < first || page > last)
            continue;
        if (static_cast<int>(i) < topLevelItemCount()) {
            m_notify = false;
            setCurrentItem(topLevelItem(static_cast<int>(i)));
            m_notify = true;
        }
        return;
    }
}

int ReportTree::GetSelectedReport() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportTree::OnSelectionChanged() {
    if (!m_notify || !m_owner)
        return;
    const int index = GetSelectedReport();
    std::vector<int> startPages;
    int pageCount = 0;
    if (index < 0 || !m_owner->TryGetDocumentReports(startPages, pageCount) ||
        index >= static_cast<int>(startPages.size()))
        return;
    m_owner->UpdateToolbarPage(startPages[static_cast<size_t>(index)]);
}
