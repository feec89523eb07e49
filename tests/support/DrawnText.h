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

// Whether one run draws text whole (bidirectional marks and isolates and the kind of blank aside)
// standing inside area and inside what its painter let through.
bool drawsWhole(const QList<DrawnText> &runs, const QString &text, const QRectF &area);
// The figures of a line as shown: every isolated number ("\u20661 290 000,00 DA\u2069") and
// every run of digits outside a user's text, without their isolates.
QStringList figuresOf(const QString &line);
// The first word of each user's text of a line (an isolate opened by U+2068).
QStringList firstWordsOf(const QString &line);

} // namespace testsupport
