// The mark of the current item in the lists: a ring in the theme's highlight colour, drawn
// while the list has the keyboard focus, so that a person moving with the keys sees where they
// are in a light and in a dark theme alike (a style's dotted focus frame is faint, and lost on
// a picture).
#pragma once

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

inline void DrawFocusRing(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_HasFocus) || !(option.state & QStyle::State_Active)) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter->restore();
}
