#include "lists/category_list.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyledItemDelegate>

#include "lists/focus_ring.h"

namespace {

struct CategoryPicture {
    int resource;
    const char* name;  // what a screen reader says for the picture
};

// In Category order: Audios, Images, Videos, Java, Custom.
constexpr CategoryPicture kPictures[5] = {
    {134, QT_TRANSLATE_NOOP("CCategoryListCtrl", "Audios")},
    {132, QT_TRANSLATE_NOOP("CCategoryListCtrl", "Images")},
    {130, QT_TRANSLATE_NOOP("CCategoryListCtrl", "Videos")},
    {133, QT_TRANSLATE_NOOP("CCategoryListCtrl", "Java")},
    {131, QT_TRANSLATE_NOOP("CCategoryListCtrl", "Custom")},
};

// The items have no text, so the style's focus frame would be drawn as a stray dot under the
// picture: the current category gets a ring round its cell instead.
class NoFocusFrameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        DrawFocusRing(painter, option);
    }
};

}  // namespace

CCategoryListCtrl::CCategoryListCtrl(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Free);  // items stay where InitCategories puts them
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(64, 64));
    setSpacing(0);
    setAccessibleName(tr("Categories"));
    setItemDelegate(new NoFocusFrameDelegate(this));
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    setPalette(palette);
}

void CCategoryListCtrl::InitCategories() {
    for (int i = 0; i < 5; ++i) m_imageIndices[i] = AddPngResource(kPictures[i].resource, m_images);
    for (int i = 0; i < 5; ++i) {
        auto* entry = new QListWidgetItem;  // no text: the captions are in the pictures
        entry->setIcon(m_images.At(m_imageIndices[i]));
        entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        entry->setData(Qt::AccessibleTextRole, tr(kPictures[i].name));
        entry->setToolTip(tr(kPictures[i].name));
        insertItem(i, entry);
        setPositionForIndex(QPoint(10, 10 + 74 * i), indexFromItem(entry));
    }
}

void CCategoryListCtrl::PlaceItems() {
    for (int i = 0; i < count(); ++i) {
        setPositionForIndex(QPoint(10, 10 + 74 * i), indexFromItem(item(i)));
    }
}

void CCategoryListCtrl::doItemsLayout() {
    QListWidget::doItemsLayout();
    PlaceItems();
}

int CCategoryListCtrl::SelectionMark() const {
    const int row = currentRow();
    return row != -1 && item(row)->isSelected() ? row : -1;
}

void CCategoryListCtrl::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::MouseFocusReason && currentRow() == -1 && count() > 0) {
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    QListWidget::focusInEvent(event);
}

void CCategoryListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit Clicked();
}

void CCategoryListCtrl::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    const int key = event->key();
    // Return, Enter and Space choose the current category, as a click on it does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (before != -1) {
            item(before)->setSelected(true);
            emit Clicked();
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() != -1) emit Clicked();
}
