#include "catalogue/ProductLabel.h"

#include "catalogue/Code128.h"
#include "catalogue/Product.h"
#include "core/AppPaths.h"
#include "core/Format.h"
#include "core/Language.h"
#include "core/MessageBar.h"
#include "core/PrintServiceLookup.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace catalogue {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kRollWidth = 80 * kPointsPerMm;
constexpr double kMinTopMargin = 3 * kPointsPerMm;
constexpr double kMinSideMargin = 3 * kPointsPerMm;
constexpr double kMinBottomMargin = 6 * kPointsPerMm;
constexpr double kRollBottomAllowance = 10 * kPointsPerMm;
constexpr double kLongestRollPage = 3270 * kPointsPerMm;

constexpr double kNameSize = 13;
constexpr int kNameMaxLines = 3;
constexpr double kGapAfterName = 4;
constexpr double kBarsWidth = 180;
constexpr double kBarsHeight = 60;
constexpr double kGapUnderBars = 2;
constexpr double kCodeUnderBarsSize = 10;
constexpr double kCodeTextSize = 11;
constexpr double kGapBeforePrice = 6;
constexpr double kPriceSize = 20;

struct LabelFonts
{
    QString regular;
    QString bold;
};

// The label's fonts are the tickets' Amiri pair, loaded once; a failure is not remembered, so the
// next print tries again.
const LabelFonts &labelFonts()
{
    static std::optional<LabelFonts> fonts;
    if (!fonts) {
        auto load = [](const char *asset) {
            const QString path = core::assetPath(QString::fromLatin1(asset));
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families =
                id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                throw std::runtime_error("cannot load the font " + path.toStdString());
            }
            return families.first();
        };
        fonts = LabelFonts{load("assets/polices/Amiri-Regular.ttf"),
                           load("assets/polices/Amiri-Bold.ttf")};
    }
    return *fonts;
}

QFont labelFont(bool bold, double points)
{
    const LabelFonts &fonts = labelFonts();
    QFont font(bold ? fonts.bold : fonts.regular);
    font.setBold(bold);
    font.setPointSizeF(points);
    return font;
}

// The page on which the label is laid out: the format's width when it is narrower than the roll,
// else the roll's; margins raised to the printable minimums.
printing::PageFormat fitLabelFormat(const std::optional<printing::PageFormat> &format)
{
    printing::PageFormat fitted;
    double width = kRollWidth;
    if (format && std::isfinite(format->size.width()) && format->size.width() > 0 &&
        format->size.width() < kRollWidth) {
        width = format->size.width();
    }
    fitted.size = QSizeF(width, std::numeric_limits<double>::infinity());
    const QMarginsF given = format ? format->margins : QMarginsF();
    fitted.margins = QMarginsF(
        std::max(given.left(), kMinSideMargin), std::max(given.top(), kMinTopMargin),
        std::max(given.right(), kMinSideMargin), std::max(given.bottom(), kMinBottomMargin));
    return fitted;
}

// The roll page offered to the print dialog: the label's height and a bottom allowance, no margins.
printing::PageFormat rollPageFormat(double usedHeight)
{
    return {QSizeF(kRollWidth, std::min(usedHeight + kRollBottomAllowance, kLongestRollPage)),
            QMarginsF()};
}

// Centred text over the label's width, cut after maxLines lines. Sizes are in device units.
class TextBlock
{
public:
    TextBlock(const QString &text, const QFont &font, Qt::LayoutDirection direction, double width,
              int maxLines, QPaintDevice *device)
        : m_layout(std::make_unique<QTextLayout>(text, font, device))
    {
        QTextOption option(Qt::AlignHCenter);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        double y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_lines = std::min(m_layout->lineCount(), maxLines);
        for (int i = 0; i < m_lines; ++i) {
            m_height += m_layout->lineAt(i).height();
        }
    }

    double height() const { return m_height; }
    int lineCount() const { return m_lines; }

    void paint(QPainter &painter, const QPointF &topLeft) const
    {
        for (int i = 0; i < m_lines; ++i) {
            m_layout->lineAt(i).draw(&painter, topLeft);
        }
    }

private:
    std::unique_ptr<QTextLayout> m_layout;
    int m_lines = 0;
    double m_height = 0;
};

// The label's column, laid out for one device: every length is in that device's units.
class LabelLayout
{
public:
    LabelLayout(const LabelContent &content, double contentWidth, QPaintDevice *device)
        : m_unit(device->logicalDpiY() / 72.0), m_width(contentWidth * m_unit),
          m_name(content.nom, labelFont(true, kNameSize),
                 content.isArabic ? Qt::RightToLeft : Qt::LeftToRight, m_width, kNameMaxLines,
                 device),
          m_price(core::formatMoney(content.price), labelFont(true, kPriceSize), Qt::LeftToRight,
                  m_width, 1, device)
    {
        if (!content.code.isEmpty() && isCode128Encodable(content.code)) {
            m_bars = code128Widths(encodeCode128(content.code.toUtf8()));
        }
        if (!content.code.isEmpty()) {
            const double size = m_bars.empty() ? kCodeTextSize : kCodeUnderBarsSize;
            m_code = std::make_unique<TextBlock>(content.code, labelFont(false, size),
                                                 Qt::LeftToRight, m_width, 1, device);
        }
    }

    // The height of the column in device units.
    double height() const
    {
        double h = m_name.height() + kGapAfterName * m_unit;
        if (!m_bars.empty()) {
            h += (kBarsHeight + kGapUnderBars) * m_unit;
        }
        if (m_code) {
            h += m_code->height();
        }
        return h + kGapBeforePrice * m_unit + m_price.height();
    }

    void paint(QPainter &painter, QPointF topLeft) const
    {
        m_name.paint(painter, topLeft);
        topLeft.ry() += m_name.height() + kGapAfterName * m_unit;
        if (!m_bars.empty()) {
            paintBars(painter, topLeft);
            topLeft.ry() += (kBarsHeight + kGapUnderBars) * m_unit;
        }
        if (m_code) {
            m_code->paint(painter, topLeft);
            topLeft.ry() += m_code->height();
        }
        topLeft.ry() += kGapBeforePrice * m_unit;
        m_price.paint(painter, topLeft);
    }

private:
    // The bars fill a box of 180 points (less on a narrower page), quiet zones included, centred.
    void paintBars(QPainter &painter, const QPointF &topLeft) const
    {
        int modules = 2 * kCode128QuietModules;
        for (int w : m_bars) {
            modules += w;
        }
        const double boxWidth = std::min(kBarsWidth * m_unit, m_width);
        const double module = boxWidth / modules;
        double x = topLeft.x() + (m_width - boxWidth) / 2 + kCode128QuietModules * module;
        bool bar = true;
        for (int w : m_bars) {
            if (bar) {
                painter.fillRect(QRectF(x, topLeft.y(), w * module, kBarsHeight * m_unit),
                                 Qt::black);
            }
            x += w * module;
            bar = !bar;
        }
    }

    double m_unit;
    double m_width;
    TextBlock m_name;
    TextBlock m_price;
    std::vector<int> m_bars;
    std::unique_ptr<TextBlock> m_code;
};

} // namespace

LabelDocument buildProductLabel(const QString &nom, const QString &code, double price,
                                bool isArabic, const std::optional<printing::PageFormat> &format)
{
    const LabelContent content{nom, code, price, isArabic};
    const printing::PageFormat fitted = fitLabelFormat(format);
    const QMarginsF &margins = fitted.margins;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setTitle(nom + QLatin1Char(' ') + code);
    writer.setCreator(QStringLiteral("VELMORAN"));

    const LabelLayout layout(content, fitted.size.width() - margins.left() - margins.right(),
                             &writer);
    const double usedHeight = margins.top() + layout.height() + margins.bottom();
    const QPageSize page(QSizeF(fitted.size.width(), usedHeight), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));

    QPainter painter;
    if (!painter.begin(&writer)) {
        throw std::runtime_error("cannot start the label's PDF document");
    }
    layout.paint(painter, QPointF(margins.left(), margins.top()));
    painter.end();
    return {buffer.data(), usedHeight};
}

void paintProductLabel(QPagedPaintDevice &device, const printing::PageFormat &format,
                       const LabelContent &content)
{
    const printing::PageFormat fitted = fitLabelFormat(format);
    const QMarginsF &margins = fitted.margins;
    const LabelLayout layout(content, fitted.size.width() - margins.left() - margins.right(),
                             &device);
    // The device already paints inside its own margins; the label adds what the minimums ask more.
    const QMarginsF deviceMargins = device.pageLayout().margins(QPageLayout::Point);
    const double unit = device.logicalDpiY() / 72.0;
    QPainter painter;
    if (!painter.begin(&device)) {
        throw std::runtime_error("cannot start painting the label");
    }
    layout.paint(painter, QPointF((margins.left() - deviceMargins.left()) * unit,
                                  (margins.top() - deviceMargins.top()) * unit));
    painter.end();
}

void printProductLabel(const Product &product, QWidget *context)
{
    const LabelContent content{product.nom, product.code, product.prixVente, core::isArabic()};
    try {
        printing::PrintService *service = core::printService();
        if (!service) {
            throw std::runtime_error("no print service");
        }
        // Measured on the roll first, so that the dialog offers a page as tall as the label.
        const LabelDocument measured =
            buildProductLabel(content.nom, content.code, content.price, content.isArabic);
        service->print(content.nom + QLatin1Char(' ') + content.code,
                       rollPageFormat(measured.usedHeight),
                       [content](QPagedPaintDevice &device, const printing::PageFormat &format) {
                           paintProductLabel(device, format, content);
                       });
    } catch (const std::exception &error) {
        core::showMessageText(
            context, core::tr("erreur_impression") + QString::fromUtf8(error.what()), false);
    }
}

} // namespace catalogue
