#pragma once

#include "PrintService.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

// The shelf label of a product, laid out like a ticket on the page format given (none: the
// 80 mm roll, unbounded, which is how a label is measured): the name in bold 13 (at most three
// lines, in the interface's direction), the Code 128 barcode of the code (180 x 60 points) with
// the code under it, or the code as 11-point text when it cannot be encoded (nothing when it is
// empty), then the price in bold 20. The code and the price always read left to right. Throws
// std::runtime_error when the fonts cannot be loaded.
LabelDocument buildProductLabel(const QString &nom, const QString &code, double price,
                                bool isArabic,
                                const std::optional<printing::PageFormat> &format = std::nullopt);

// Prints the product's label (its first sale price) through the print dialog, in the interface's
// current language. A failure (fonts, print service) is shown as a red "erreur_impression"
// message over context; cancelling is not one.
void printProductLabel(const Product &product, QWidget *context);

} // namespace catalogue
