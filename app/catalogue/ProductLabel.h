#pragma once

#include "PrintService.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QWidget;

namespace catalogue {

struct Product;

// A built shelf label: its PDF and the height its content takes on the page, margins included, in
// points.
struct LabelDocument
{
    QByteArray pdf;
    double usedHeight = 0;
};

// What a shelf label shows. price is the product's first sale price; isArabic lays the name out
// right to left (the code and the price always read left to right).
struct LabelContent
{
    QString nom;
    QString code;
    double price = 0;
    bool isArabic = false;
};

// Lays the label out as one page of the receipt roll's width (or the narrower width of the format
// given), as tall as its content: the name in bold (at most three lines), the Code 128 barcode of
// the code with the code under it (or the code as text when it cannot be encoded; nothing for an
// empty code), then the price in bold. Without a format the label is laid out for the roll, which
// is how it is measured. Throws std::runtime_error when the fonts cannot be loaded.
LabelDocument buildProductLabel(const QString &nom, const QString &code, double price,
                                bool isArabic,
                                const std::optional<printing::PageFormat> &format = std::nullopt);

// Paints the label on a device that the print service has set up with the given page format.
void paintProductLabel(QPagedPaintDevice &device, const printing::PageFormat &format,
                       const LabelContent &content);

// Prints the product's label through the print service, in the interface's current language. A
// failure (fonts, print service) is shown as a red message over context; cancelling is not one.
void printProductLabel(const Product &product, QWidget *context);

} // namespace catalogue
