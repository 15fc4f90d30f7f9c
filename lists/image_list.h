// An image list: the ordered pictures of one list view, all of one cell size. An item's
// "picture" is an index into the list view's current image list.
//
// Owned by its list control; GUI thread only.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <vector>

class CImageList {
  public:
    explicit CImageList(QSize cell) : m_cell(cell) {}

    QSize CellSize() const { return m_cell; }
    int Count() const { return static_cast<int>(m_icons.size()); }

    // Adds the picture fitted into one white cell (no mask); returns its index.
    int Add(const QImage& picture);

    // Removes every picture from index first on (nothing when first >= Count()).
    void RemoveFrom(int first);

    // The picture at index, or a null icon for an index outside the list.
    QIcon At(int index) const;

  private:
    QSize m_cell;
    std::vector<QIcon> m_icons;
};

// Decodes PNG resource id through DevIL and adds it to list; returns its index. A resource that
// is missing or does not decode adds a blank cell, so the indices keep their order.
int AddPngResource(int id, CImageList& list);
