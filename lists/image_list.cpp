/*
 * Keeps a view's pictures as icons of one cell size, so that an item's picture is just its index;
 * AddPngResource adds decoded resources.
 */
#include "lists/image_list.h"

#include <QPixmap>

#include "lists/image_library.h"

int CImageList::Add(const QImage& picture) {
    // FitIntoCell turns a null picture into a blank transparent cell, so a failed decode still
    // takes its index.
    m_icons.emplace_back(QPixmap::fromImage(FitIntoCell(picture, m_cell)));
    return Count() - 1;
}

void CImageList::RemoveFrom(int first) {
    if (first >= 0 && first < Count()) m_icons.resize(static_cast<size_t>(first));
}

QIcon CImageList::At(int index) const {
    if (index < 0 || index >= Count()) return {};
    return m_icons[static_cast<size_t>(index)];
}

int AddPngResource(int id, CImageList& list) {
    return list.Add(LoadPngResource(id));
}
