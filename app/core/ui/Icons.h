#pragma once

#include "core/ui/Palette.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;

namespace core {

// Icons are drawn from the Material icon font: the icon's name is a ligature of the font.
QString iconFontFamily();
QIcon materialIcon(const QString &name, const QColor &colour = palette::kInkSoft, int size = 24);
QPixmap materialPixmap(const QString &name, const QColor &colour, int size);
// A label showing one icon.
QLabel *iconLabel(const QString &name, const QColor &colour, int size, QWidget *parent = nullptr);

} // namespace core
