#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace testsupport {

// One run of text as a widget paints it: its characters, the font it is drawn in, and where it
// stands in the widget's coordinates (from the top of its letters to the bottom of its descenders).
// A run that passes its clip is cut where the reader sees it.
struct DrawnText
{
    QString text;
    QFont font;
    QRectF rect;
    // What the painter let through where the run was drawn; empty when it clipped nothing.
    QRectF clip;
};

// What widget and its children paint, in painting order: the runs of text as a reader sees them,
// wherever they lie, even outside the room they were given, and where pictures (icons) stand.
struct Drawing
{
    QList<DrawnText> texts;
    QList<QRectF> pictures;
};
Drawing drawingOf(QWidget &widget);
// Its texts alone.
QList<DrawnText> drawnTexts(QWidget &widget);

} // namespace testsupport
