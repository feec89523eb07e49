#include "sales/ShortcutTileGrid.h"

#include "catalogue/ProductImage.h"
#include "catalogue/ProductStore.h"
#include "catalogue/ProductUnits.h"
#include "catalogue/RankStore.h"
#include "core/db/Worker.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"
#include "core/ui/CountModel.h"
#include "core/ui/Palette.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "sales/ShortcutPicker.h"

#include <QCache>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sales {
namespace {

constexpr int kMaxTileWidth = 210;
constexpr double kTileRatio = 0.78; // width / height
constexpr qreal kTileRadius = 12;
constexpr int kTextPadding = 8;
constexpr int kBadgeMargin = 6;

// The name's first line, then the rest cut with an ellipsis to fit the second.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(width);
        // Each line of the name in its own order inside an Arabic tile, "…" at its end.
        lines << core::isolated(text.mid(first.textStart(), first.textLength()).trimmed());
        const QString rest = text.mid(first.textStart() + first.textLength()).trimmed();
        if (!rest.isEmpty()) {
            lines << core::elidedIsolated(rest, QFontMetrics(font), width);
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

ShortcutGrid shortcutGridFor(int width)
{
    ShortcutGrid grid;
    const int room = std::max(width, 1);
    grid.columns = std::max(
        1, static_cast<int>(std::ceil(static_cast<double>(room) /
                                      static_cast<double>(kMaxTileWidth + kShortcutTileGap))));
    grid.tileWidth = std::max(1, (room - kShortcutTileGap * (grid.columns - 1)) / grid.columns);
    grid.tileHeight = static_cast<int>(std::lround(grid.tileWidth / kTileRatio));
    return grid;
}

// Pictures decoded for the tiles, at the tiles' size, away from the window's thread: a tab of
// photos opens at once, each tile showing the placeholder until its picture arrives. A page of
// tiles costs a few megabytes however large the photos.
class TilePictures
{
public:
    TilePictures(QObject *context, std::function<void()> arrived)
        : m_context(context), m_arrived(std::move(arrived))
    {}

    // The picture, or null (the placeholder) while it is decoded and when there is none.
    QPixmap picture(const QString &name, const QSize &size)
    {
        if (name.isEmpty() || size.isEmpty()) {
            return {};
        }
        const QString key =
            name + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
        if (const QPixmap *cached = m_cache.object(key)) {
            return *cached;
        }
        if (!m_pending.contains(key)) {
            m_pending.insert(key);
            core::runOnWorker(
                m_context,
                [name, size] { return catalogue::ProductImage::decodeStoredPicture(name, size); },
                [this, key](const QImage &image) {
                    // A missing or damaged file is remembered as the placeholder, so that it is not
                    // looked for again at each repaint.
                    const QPixmap picture = QPixmap::fromImage(image);
                    const qint64 cost =
                        std::max<qint64>(1, qint64(picture.width()) * picture.height() / 256);
                    m_cache.insert(key, new QPixmap(picture), cost);
                    m_pending.remove(key);
                    m_arrived();
                },
                [this, key](const QString &) { m_pending.remove(key); });
        }
        return {};
    }

private:
    QObject *m_context;
    std::function<void()> m_arrived;
    QCache<QString, QPixmap> m_cache{64 * 1024}; // in units of 256 pixels: 64 MB
    QSet<QString> m_pending;
};

class ShortcutTileDelegate final : public QStyledItemDelegate
{
public:
    ShortcutTileDelegate(ShortcutPicker *picker, QAbstractItemView *view)
        : QStyledItemDelegate(view), m_picker(picker),
          m_pictures(this, [view] { view->viewport()->update(); })
    {}

    QSize tileSize = QSize(kMaxTileWidth, static_cast<int>(kMaxTileWidth / kTileRatio));

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return tileSize + QSize(kShortcutTileGap, kShortcutTileGap);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    ShortcutPicker *m_picker;
    mutable TilePictures m_pictures;
};

ShortcutTileGrid::ShortcutTileGrid(ShortcutPicker *picker, core::CountModel *model)
    : m_delegate(new ShortcutTileDelegate(picker, this))
{
    setObjectName(QStringLiteral("shortcutGrid"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    viewport()->setCursor(Qt::PointingHandCursor);
    verticalScrollBar()->setSingleStep(32);
    setItemDelegate(m_delegate);
    setModel(model);
}

void ShortcutTileGrid::resizeEvent(QResizeEvent *event)
{
    // The tiles stand half a gap inside their cells, so the cells fill the room. The room
    // leaves out the scroll bar whether it shows or not: the view wraps its cells before it,
    // and the columns do not change when a tab fills more than one page.
    const int room =
        maximumViewportSize().width() -
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()) - 1;
    m_grid = shortcutGridFor(room - kShortcutTileGap);
    m_delegate->tileSize = QSize(m_grid.tileWidth, m_grid.tileHeight);
    setGridSize(m_delegate->tileSize + QSize(kShortcutTileGap, kShortcutTileGap));
    QListView::resizeEvent(event);
}

void ShortcutTileGrid::keyPressEvent(QKeyEvent *event)
{
    const bool adds = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Space;
    if (adds && currentIndex().isValid()) {
        Q_EMIT clicked(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ShortcutTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const std::size_t row = static_cast<std::size_t>(index.row());
    if (row >= m_picker->m_tiles.size()) {
        return;
    }
    const catalogue::Shortcut &shortcut = m_picker->m_shortcuts[m_picker->m_tiles[row]];
    const SaleProduct *product = m_picker->findSaleProduct(shortcut.idProduit);
    if (!product) {
        return;
    }
    const int half = kShortcutTileGap / 2;
    const QRect tile = option.rect.adjusted(half, half, -half, -half);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // A light elevation: a soft edge under the card.
    QPainterPath card;
    card.addRoundedRect(QRectF(tile), kTileRadius, kTileRadius);
    painter->fillPath(card.translated(0, 1), core::palette::shade(40));
    painter->fillPath(card, core::palette::kSurface);
    painter->setClipPath(card);

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = m_pictures.picture(shortcut.image, tile.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    catalogue::ProductImage::paint(*painter, QRectF(tile), picture, true);

    // The texts over a gradient at the bottom: the name on two lines at most, the price at the
    // sale's level, the stock.
    // The name and the price read alike in both languages; the stock line is the interface's words.
    const QFont nameFont =
        core::sizedFont(option.font, 13, QFont::DemiBold, core::TextSizing::AsNamed);
    const QFont priceFont =
        core::sizedFont(option.font, 16, QFont::Bold, core::TextSizing::AsNamed);
    const QFont stockFont = core::sizedFont(option.font, 11);
    const int textWidth = tile.width() - 2 * kTextPadding;
    const QStringList name = twoLines(product->nom, nameFont, textWidth);
    const QFontMetrics nameMetrics(nameFont), priceMetrics(priceFont), stockMetrics(stockFont);
    const int textHeight = nameMetrics.height() * static_cast<int>(name.size()) +
                           priceMetrics.height() + stockMetrics.height();
    const int bandHeight = std::min(tile.height(), textHeight + 2 * kTextPadding + 24);
    const QRect band(tile.left(), tile.bottom() + 1 - bandHeight, tile.width(), bandHeight);
    QLinearGradient fade(band.topLeft(), band.bottomLeft());
    fade.setColorAt(0, core::palette::shade(0));
    fade.setColorAt(0.35, core::palette::shade(179));
    fade.setColorAt(1, core::palette::shade(230));
    painter->fillRect(band, fade);

    int y = band.bottom() + 1 - kTextPadding - textHeight;
    const auto line = [&](const QString &text, const QFont &font, const QColor &colour) {
        const int height = QFontMetrics(font).height();
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QRect(tile.left() + kTextPadding, y, textWidth, height),
                          Qt::AlignHCenter | Qt::AlignVCenter, text);
        y += height;
    };
    for (const QString &part : name) {
        line(part, nameFont, core::palette::kOnPrimary);
    }
    line(core::formatMoneyDisplay(m_picker->tilePrice(*product)), priceFont,
         core::palette::kPriceOnPicture);
    const double stock = catalogue::roundStock(product->stock);
    line(core::labelled("prod_stock", catalogue::quantityWithUnit(stock, product->unite)),
         stockFont, stock > 0 ? core::palette::light(179) : core::palette::kNoStockOnPicture);

    const double quantity = m_picker->m_quantityOf ? m_picker->m_quantityOf(product->id) : 0.0;
    if (quantity > 0) {
        const QFont badgeFont =
            core::sizedFont(option.font, 14, QFont::Bold, core::TextSizing::AsNamed);
        const QString text = u'x' + core::formatDecimal(quantity);
        const QFontMetrics metrics(badgeFont);
        const int height = metrics.height() + 6;
        const int width = std::max(height, metrics.horizontalAdvance(text) + 16);
        const QRect badge(tile.right() + 1 - kBadgeMargin - width, tile.top() + kBadgeMargin, width,
                          height);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(badge), height / 2.0, height / 2.0);
        painter->fillPath(pill.translated(0, 2), core::palette::shade(50));
        painter->fillPath(pill, core::palette::kSuccess);
        painter->setFont(badgeFont);
        painter->setPen(core::palette::kOnPrimary);
        painter->drawText(badge, Qt::AlignCenter, text);
    }
    painter->restore();
}

} // namespace sales
