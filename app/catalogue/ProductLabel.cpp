/*
 * Lays out a product's shelf label as one column of ticket blocks, then hands it back as a PDF or
 * sends it to the print dialog. Both public functions fill a LabelContent and pass it to
 * layoutLabel, so a measured label and a printed one come from the same layout. The caller gives
 * the direction when building; printing takes it from the current interface language.
 */
#include "catalogue/ProductLabel.h"

#include "catalogue/Code128.h"
#include "catalogue/Product.h"
#include "core/i18n/Language.h"
#include "core/print/TicketPrinting.h"
#include "core/text/Format.h"

namespace catalogue {
namespace {

constexpr int kNameSize = 13;
constexpr int kNameMaxLines = 3;
constexpr double kGapAfterName = 4;
constexpr double kBarsWidth = 180;
constexpr double kBarsHeight = 60;
constexpr double kGapUnderBars = 2;
constexpr int kCodeUnderBarsSize = 10;
constexpr int kCodeTextSize = 11;
constexpr double kGapBeforePrice = 6;
constexpr int kPriceSize = 20;
// A price in the tens of millions is written smaller rather than broken, down to this size.
constexpr int kSmallestPriceSize = 12;

struct LabelContent
{
    QString nom;
    QString code;
    double price = 0;
    bool isArabic = false;
};

// The bars with a quiet zone on each side, inside the 180-point box.
core::TicketBlock barcodeBlock(const QString &code)
{
    // Widths alternate bar and space, starting with a bar. The leading 0 is an empty bar, so the
    // quiet zone after it counts as a space and the encoded widths start on a bar again. A Code
    // 128 symbol also ends on a bar, which makes the closing quiet zone a space.
    std::vector<int> modules{0, kCode128QuietModules};
    const std::vector<int> widths = code128Widths(encodeCode128(code.toUtf8()));
    modules.insert(modules.end(), widths.begin(), widths.end());
    modules.push_back(kCode128QuietModules);
    return core::ticketBars(std::move(modules), kBarsWidth, kBarsHeight);
}

core::LaidOutTicket layoutLabel(const LabelContent &content,
                                const std::optional<printing::PageFormat> &format)
{
    core::TicketDocument document(core::loadTicketTheme(),
                                  content.nom + QLatin1Char(' ') + content.code);
    std::vector<core::TicketBlock> column{
        core::limitLines(core::inOwnDirection(core::ticketText(content.nom, {true, kNameSize},
                                                               core::TicketAlign::Centre)),
                         kNameMaxLines),
        core::ticketGap(kGapAfterName)};
    // The encodable test must come before barcodeBlock, which encodes without checking. A code
    // that fails it is still printed, as larger text without bars.
    if (!content.code.isEmpty() && isCode128Encodable(content.code)) {
        column.push_back(barcodeBlock(content.code));
        column.push_back(core::ticketGap(kGapUnderBars));
        column.push_back(core::ticketText(content.code, {false, kCodeUnderBarsSize},
                                          core::TicketAlign::Centre, true));
    } else if (!content.code.isEmpty()) {
        column.push_back(core::ticketText(content.code, {false, kCodeTextSize},
                                          core::TicketAlign::Centre, true));
    }
    // Added whether or not a code was printed: with an empty code, the price stands 4 + 6 = 10
    // points below the name.
    column.push_back(core::ticketGap(kGapBeforePrice));
    column.push_back(
        core::wholeText(core::ticketText(core::formatMoney(content.price), {true, kPriceSize},
                                         core::TicketAlign::Centre, true),
                        kSmallestPriceSize));
    // Unlike a voucher, a label is never laid out again on a fixed page: it is one page.
    return core::layoutTicket(std::move(document), core::fitPrinterFormat(format),
                              content.isArabic ? Qt::RightToLeft : Qt::LeftToRight,
                              core::ticketColumn(std::move(column)));
}

} // namespace

LabelDocument buildProductLabel(const QString &nom, const QString &code, double price,
                                bool isArabic, const std::optional<printing::PageFormat> &format)
{
    const core::LaidOutTicket label = layoutLabel({nom, code, price, isArabic}, format);
    return {label.pdf(), label.usedHeight};
}

void printProductLabel(const Product &product, QWidget *context)
{
    const LabelContent content{product.nom, product.code, product.prixVente, core::isArabic()};
    // The callback holds its own copy of the content, so it does not depend on this function's
    // locals, and it lays the label out afresh for the format it is given.
    core::printTicketReporting(context, content.nom + QLatin1Char(' ') + content.code,
                               [content](const std::optional<printing::PageFormat> &format) {
                                   return layoutLabel(content, format);
                               });
}

} // namespace catalogue
