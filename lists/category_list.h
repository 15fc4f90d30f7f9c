// The category list (control 1002): five fixed pictures, item i standing for Category i.
//
// GUI thread only. It owns its image list and never changes after InitCategories.
#pragma once

#include <QListWidget>

#include "lists/image_list.h"

class CCategoryListCtrl : public QListWidget {
    Q_OBJECT

  public:
    explicit CCategoryListCtrl(QWidget* parent = nullptr);

    // Adds the five pictures and places item i at (10, 10 + 74 * i). Called once.
    void InitCategories();

    // The index of the item most recently selected, or -1. The keyboard's place alone (an item
    // current but not selected) is no mark.
    int SelectionMark() const;

  signals:
    // Every left click in the list, on an item or not (the click notification), and every key
    // that makes a category current or chooses it again (arrows, Home, End, Return, Space).
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Arriving by the keyboard with nothing current, the first category becomes current (not
    // chosen), so that the focus shows where the arrows start.
    void focusInEvent(QFocusEvent* event) override;
    // The view's own layout runs again on showing and resizing; the places stay.
    void doItemsLayout() override;

  private:
    void PlaceItems();

    CImageList m_images{QSize(64, 64)};
    int m_imageIndices[5] = {};
};
