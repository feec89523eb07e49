#pragma once

#include "core/ui/Palette.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;

namespace core {

// Icons are drawn from the Material icon font: the icon's name is a ligature of the font. Each icon
// is drawn once per name, colour and size and shared afterwards (on the window's thread).
QString iconFontFamily();
QIcon materialIcon(const QString &name, const QColor &colour = palette::kInkSoft, int size = 24);
QPixmap materialPixmap(const QString &name, const QColor &colour, int size);
// The icon of a button that stands before its text, for the given direction: drawn mirrored in
// right to left when it points along the reading direction (an arrow, "login"), with a gap of
// gap pixels on the side of the text (a push button's own gap is too small). Its size is
// QSize(size + gap, size).
QIcon buttonIcon(const QString &name, const QColor &colour, int size, Qt::LayoutDirection direction,
                 bool mirrored, int gap = 8);
// A label showing one icon.
QLabel *iconLabel(const QString &name, const QColor &colour, int size, QWidget *parent = nullptr);

} // namespace core
