/*
 * Shows the products to reorder as painted card rows with a tick and a quantity field. The model
 * reads the candidates through the list's row pointers and the ticks and quantities from the
 * shared ReorderState; the delegate lays out and paints each row. Painting, the editor, clicks,
 * tooltips and the screen reader all use the same row geometry. Edits from the mouse, the keyboard
 * or the screen reader end in the model's setData, which updates the state and emits dataChanged,
 * and the list passes that on as selectionEdited.
 */
#include "purchasing/ReorderCandidateList.h"

#include "catalogue/ProductUnits.h"
#include "catalogue/RankBadge.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/ListAccessible.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "purchasing/ReorderSuggestions.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace purchasing {

namespace palette = core::palette;

// Joins the stock, sales and delivery figures of a candidate into one text. The painted row, the
// tooltip and the screen reader's description all take it from here, so they say the same thing.
QString candidateFigures(const ReorderCandidate &c)
{
    using core::labelled;
    const auto number = [](double value) -> QString {
        return core::isolateNumber(core::formatDecimal(value));
    };
    QString delay = core::dayCount(deliveryDelayDays(c), true);
    if (candidateUsesDefaultDelay(c)) {
        delay += QStringLiteral(" (") + core::tr("cmd_defaut") + QLatin1Char(')');
    }
    // Sales per day are rounded to two decimals for display only: 2.3456 becomes 234.56, then 235,
    // then 2.35. A product without a minimum stock shows a dash.
    QStringList parts{
        labelled("prod_stock", catalogue::quantityWithUnit(c.stock, c.unite)),
        labelled("prod_stock_min", c.stockMin ? core::isolateNumber(QString::number(*c.stockMin))
                                              : QStringLiteral("-")),
        labelled("cmd_ventes_jour", number(std::round(candidateDailySales(c) * 100) / 100)),
        labelled("prod_delais", delay),
    };
    // The quantity on order appears only when there is one, so the line's length differs between
    // products. widestFigures therefore sets one.
    if (c.onOrder > 0) {
        parts.append(labelled("cmd_en_commande", number(c.onOrder)));
    }
    return core::joinedLine(parts);
}

namespace {

constexpr int kCardInset = 16; // the card's distance from the list's sides
constexpr int kTickBox = 40;   // what a click on the tick hits
constexpr int kTickIcon = 24;
constexpr int kFieldWidth = 110;
constexpr int kAmountWidth = 130;
constexpr int kGap = 16;
constexpr const char *kEditedProduct = "productId"; // on the editor: whose quantity it types

// The fonts of a row, derived from the view's font. titleHeight uses the chip of one fixed rank
// for every product, so the height of a row does not depend on its rank.
struct Fonts
{
    explicit Fonts(const QFont &base)
        : name(core::sizedFont(base, 13, QFont::DemiBold)), small(core::sizedFont(base, 10)),
          field(base), amount(core::sizedFont(base, 12, QFont::DemiBold)),
          titleHeight(std::max(QFontMetrics(name).height(),
                               catalogue::RankBadge::sizeFor(1, base).height()))
    {}
    // Members are initialised in the order they are declared, and titleHeight measures name, so
    // name has to stay above it.
    QFont name;
    QFont small;
    QFont field;
    QFont amount;
    int titleHeight; // the name's line, as tall as the importance chip beside it
};

// Where each part of a row stands, mirrored for right to left.
struct RowGeometry
{
    QRect card;
    QRect tick;
    QRect title;
    QRect figures;
    QRect fieldLabel;
    QRect field;
    QRect amount;
};

int fieldHeight(const Fonts &fonts)
{
    // The drawn box and the real editor both get this height, so opening the editor does not make
    // the field jump.
    return QFontMetrics(fonts.field).height() + 16;
}

// The row's figures as a card line: each figure whole, the line going on over the next drawn line
// between two of them.
core::CardLine figuresLine(const ReorderCandidate &c)
{
    return {core::cardText(candidateFigures(c))};
}

// The widest figures a row may have to show: millions in stock, on order and sold, a delay that is
// the default, in the longest unit offered.
core::CardLine widestFigures()
{
    ReorderCandidate c;
    c.stock = 9999999.99;
    c.stockMin = 9999999;
    // The line shows sales per day, so the quantity sold is scaled by the days analysed to keep
    // that figure wide.
    c.sold = 9999.99 * c.analysisDays;
    c.delais = QStringLiteral("-");
    c.onOrder = 9999999.99;
    for (const char *unit : catalogue::kProductUnits) {
        const QString label = catalogue::unitLabel(QString::fromUtf8(unit));
        // The longest unit is chosen by its number of characters in the current language, not by
        // its width in pixels.
        if (label.size() > catalogue::unitLabel(c.unite).size()) {
            c.unite = QString::fromUtf8(unit);
        }
    }
    return figuresLine(c);
}

// The room of the figures in a row of width.
int figuresWidth(int width, bool narrow)
{
    // These sums must match rowGeometry, or the height would be computed for another width than
    // the one painted. A wide row of 1000 has start 68 and end 968; less 130 for the amount, 32
    // for the gaps and 110 for the field, 628 remain. A narrow row of 400 has 372 - 64 = 308.
    const int start = kCardInset + (narrow ? 4 : 8) + kTickBox + 4;
    const int end = width - kCardInset - (narrow ? 12 : 16);
    return std::max(1, narrow ? end - start : end - kAmountWidth - 2 * kGap - kFieldWidth - start);
}

// The drawn lines the figures take at a row's width: as many as the widest figures need there, so
// that no row hides one and the rows stay alike.
int figureLines(const core::CardLine &widest, const Fonts &fonts, int width, bool narrow)
{
    // At least one line is counted, so a row keeps room for its figures whatever the measure
    // returns.
    return std::max(1, core::cardLineCount(widest, fonts.small, figuresWidth(width, narrow)));
}

// Every row asks it at each layout and paint: the last answer is kept.
int figuresHeight(const Fonts &fonts, int width, bool narrow)
{
    // A single answer is kept for the whole process, keyed by everything the height depends on.
    // The language is part of the key because labels and unit names change with it. The starting
    // width of -1 matches no real row, so the first call computes.
    static struct
    {
        int width = -1;
        bool narrow = false;
        QFont font;
        QString language;
        int height = 0;
    } last;
    const QString language = core::languageNotifier().language();
    if (width != last.width || narrow != last.narrow || fonts.small != last.font ||
        language != last.language) {
        const core::CardLine widest = widestFigures();
        last = {width, narrow, fonts.small, language,
                figureLines(widest, fonts, width, narrow) *
                    core::cardLineHeight(widest, fonts.small)};
    }
    return last.height;
}

// Height of a row, equal for all products at a given width. A narrow row stacks title, figures and
// field; a wide one puts the text beside the field and takes the taller. With a title of 22,
// figures of 30 and a labelled field of 54, the wide row is max(56, 54) + 24 = 80.
int rowHeight(const Fonts &fonts, int width, bool narrow)
{
    const int title = fonts.titleHeight;
    const int figures = figuresHeight(fonts, width, narrow);
    const int small = QFontMetrics(fonts.small).height();
    const int field = small + 2 + fieldHeight(fonts);
    if (narrow) {
        // The 8 and the 20 are the gaps rowGeometry leaves: 2 under the title, 6 under the
        // figures, and 10 each at the top and the bottom.
        return title + figures + 8 + field + 20;
    }
    return std::max(title + figures + 4, field) + 24;
}

// Places the parts of one row. Everything is computed from left to right and each rectangle is
// then mirrored inside the row, so both writing directions share the same sums. Change a distance
// here and figuresWidth and rowHeight must follow.
RowGeometry rowGeometry(const QRect &row, bool narrow, Qt::LayoutDirection direction,
                        const Fonts &fonts)
{
    RowGeometry g;
    g.card = row.adjusted(kCardInset, 0, -kCardInset, 0);
    const auto mirrored = [&](const QRect &rect) {
        return QStyle::visualRect(direction, row, rect);
    };
    const int titleHeight = fonts.titleHeight;
    const int small = QFontMetrics(fonts.small).height();
    const int boxHeight = fieldHeight(fonts);
    const int start = g.card.left() + (narrow ? 4 : 8);
    const int textStart = start + kTickBox + 4;
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added to get the edge.
    const int end = g.card.right() + 1 - (narrow ? 12 : 16);
    const int figures = figuresHeight(fonts, row.width(), narrow);

    if (narrow) {
        int y = row.top() + 10;
        // The tick box may be taller than the title line and is centred on it: with a title of 22
        // it starts 9 pixels above. The larger box gives a click more room than the icon.
        g.tick = mirrored(QRect(start, y + (titleHeight - kTickBox) / 2, kTickBox, kTickBox));
        g.title = mirrored(QRect(textStart, y, end - textStart, titleHeight));
        y += titleHeight + 2;
        g.figures = mirrored(QRect(textStart, y, end - textStart, figures));
        y += figures + 6;
        g.fieldLabel = mirrored(QRect(textStart, y, kFieldWidth + 40, small));
        y += small + 2;
        g.field = mirrored(QRect(textStart, y, kFieldWidth, boxHeight));
        g.amount = mirrored(QRect(textStart + kFieldWidth + kGap, y,
                                  end - textStart - kFieldWidth - kGap, boxHeight));
        return g;
    }

    const int centre = row.top() + row.height() / 2;
    g.tick = mirrored(QRect(start, centre - kTickBox / 2, kTickBox, kTickBox));
    const int amountLeft = end - kAmountWidth;
    const int fieldLeft = amountLeft - kGap - kFieldWidth;
    // Label, gap and box are centred as one block, so the box itself sits a little below the
    // middle of the row.
    const int fieldTop = centre - (small + 2 + boxHeight) / 2;
    g.fieldLabel = mirrored(QRect(fieldLeft, fieldTop, kFieldWidth + kGap, small));
    g.field = mirrored(QRect(fieldLeft, fieldTop + small + 2, kFieldWidth, boxHeight));
    g.amount = mirrored(QRect(amountLeft, fieldTop + small + 2, kAmountWidth, boxHeight));
    // In a very thin row the fixed columns can use up the whole width; the text then gets 0
    // instead of a negative width.
    const int textWidth = std::max(0, fieldLeft - kGap - textStart);
    const int textTop = centre - (titleHeight + figures + 4) / 2;
    g.title = mirrored(QRect(textStart, textTop, textWidth, titleHeight));
    g.figures = mirrored(QRect(textStart, textTop + titleHeight + 4, textWidth, figures));
    return g;
}

QTextOption lineOption(Qt::LayoutDirection direction, Qt::Alignment alignment = Qt::AlignLeading)
{
    QTextOption option(alignment | Qt::AlignVCenter);
    option.setTextDirection(direction);
    // Each such text stays on one line; where it may be too long, the caller shortens it first.
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

} // namespace

// The candidates shown, one row each; the view paints them from the state, so nothing of a row is
// copied. A screen reader reads a row as its name, code, importance, figures, quantity and amount;
// its tick is the row's check state.
class ReorderRowModel final : public QAbstractListModel
{
public:
    ReorderRowModel(ReorderCandidateList *list, ReorderState &state)
        : QAbstractListModel(list), m_list(list), m_state(state)
    {}

    // Gives the candidate of an index, or null when the index is invalid or past the last row. The
    // callers in this model and its delegate test for null before using it.
    const ReorderCandidate *candidate(const QModelIndex &index) const
    {
        const auto &rows = m_list->rows();
        return index.isValid() && index.row() < static_cast<int>(rows.size()) ? rows[index.row()]
                                                                              : nullptr;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_list->rows().size());
    }

    // The view asks for every row's index at each layout: without the two counts that the base
    // class asks for each time.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        const bool inside = !parent.isValid() && column == 0 && row >= 0 &&
                            row < static_cast<int>(m_list->rows().size());
        return inside ? createIndex(row, 0) : QModelIndex();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!candidate(index)) {
            return Qt::NoItemFlags;
        }
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
               Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const ReorderCandidate *c = candidate(index);
        if (!c) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return c->nom;
        case Qt::EditRole:
            // The text is returned as typed, even when it is no number, so the editor does not
            // rewrite what the user is entering. A product without a text gives an empty one.
            return m_state.quantityTexts.value(c->id);
        case Qt::CheckStateRole:
            return m_state.selectedIds.contains(c->id) ? Qt::Checked : Qt::Unchecked;
        case Qt::AccessibleTextRole:
            return QStringList{
                c->nom, c->code,
                core::tr(QStringLiteral("rank_produit_") + QString::number(c->rankId))}
                .join(QLatin1Char(' '));
        case Qt::AccessibleDescriptionRole:
            return QStringList{
                candidateFigures(*c),
                core::labelled("cmd_a_commander", m_state.quantityTexts.value(c->id)),
                amountText(*c)}
                .join(QStringLiteral(" \u2022 "));
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const ReorderCandidate *c = candidate(index);
        if (!c) {
            return false;
        }
        if (role == Qt::EditRole) {
            const QString text = value.toString();
            // An unchanged text counts as accepted, but neither touches the state nor signals, so
            // the listeners are not run for nothing.
            if (m_state.quantityTexts.value(c->id) == text) {
                return true;
            }
            onOrderQuantityChanged(m_state, c->id, text);
        } else if (role == Qt::CheckStateRole) {
            // Any value other than Checked unticks the product.
            toggleReorderCandidate(m_state, c->id, value.toInt() == Qt::Checked);
        } else {
            return false;
        }
        // Sent after the state has changed, because the listeners read the state. The signal
        // repaints the row, refreshes an open editor and becomes the list's selectionEdited.
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }

    QString amountText(const ReorderCandidate &c) const
    {
        // The amount comes from the quantity in the state, so it follows each keystroke: 12 at a
        // price of 3.5 gives 42.
        return core::formatMoneyDisplay(orderQuantityOf(m_state, c.id) * c.price);
    }

    // Tells the view that the rows were replaced. Persistent indexes become invalid, so an editor
    // left over from the old rows can no longer write its text to another product.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ReorderCandidateList *m_list;
    ReorderState &m_state;
};

// Draws the rows and makes the quantity editor. It copies nothing of a product: paint reads the
// candidate from the model and the tick and quantity from the state at each call. Both pointers it
// holds belong to the list, which is its parent.
class ReorderRowDelegate final : public QStyledItemDelegate
{
public:
    ReorderRowDelegate(ReorderCandidateList *list, ReorderRowModel *model)
        : QStyledItemDelegate(list), m_list(list), m_model(model)
    {}

    RowGeometry geometry(const QRect &row, const QFont &font, Qt::LayoutDirection direction) const
    {
        return rowGeometry(row, m_list->m_narrow, direction, Fonts(font));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The width of 1 asks for no horizontal room, while the height is computed from the
        // viewport's width, since a thinner list needs more lines for the figures.
        return {1,
                rowHeight(Fonts(option.font), m_list->viewport()->width(), m_list->m_narrow) + 1};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const ReorderCandidate *c = m_model->candidate(index);
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("quantite_commande_%1").arg(c ? c->id : 0));
        // editQuantity reads this back to tell whether the open editor already belongs to the
        // product asked for.
        editor->setProperty(kEditedProduct, c ? c->id : 0);
        editor->setProperty("look", QStringLiteral("cellEditor"));
        editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        core::alignWithLanguage(editor);
        core::followTypedDirection(editor);
        core::bindAccessibleName(editor, "cmd_a_commander");
        editor->setAccessibleDescription(c ? c->nom : QString());
        // Every key goes into the state at once: the amount and the total follow the typing.
        const QPersistentModelIndex row(index);
        // textEdited reports only the user's typing, not setText, so filling the field from the
        // model does not write back into it. With the editor as context the connection ends when
        // the editor goes.
        connect(editor, &QLineEdit::textEdited, editor, [this, row](const QString &text) {
            if (row.isValid()) {
                m_model->setData(row, text, Qt::EditRole);
            }
        });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *field = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Each keystroke changes the model, and the view then refreshes the open editor through
        // this method. Setting the same text again would throw the cursor to the end, so typing in
        // the middle of a number depends on this test.
        if (field->text() != text) {
            field->setText(text);
        }
    }

    // Every key already went into the state; closing the editor (also when the screen goes, after
    // its state) writes nothing.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(geometry(option.rect, option.font, option.direction).field);
    }

    // Clicks and keys are the view's; the style's own check box is not drawn.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                     const QModelIndex &) override
    {
        // The base class would toggle a checkable row by itself. As the list toggles on release
        // too, one click could then change the tick twice.
        return false;
    }

private:
    const QPixmap &tickPixmap(bool ticked) const
    {
        QPixmap &pixmap = ticked ? m_ticked : m_unticked;
        // Each of the two icons is made on its first use and kept, as painting asks for one in
        // every row.
        if (pixmap.isNull()) {
            pixmap = ticked ? core::materialPixmap(QStringLiteral("check_box"), palette::kPrimary,
                                                   kTickIcon)
                            : core::materialPixmap(QStringLiteral("check_box_outline_blank"),
                                                   palette::kMuted, kTickIcon);
        }
        return pixmap;
    }

    void paintTitle(QPainter &painter, const ReorderCandidate &c, const QRect &area,
                    Qt::LayoutDirection direction, const Fonts &fonts) const;

    ReorderCandidateList *m_list;
    ReorderRowModel *m_model;
    mutable QPixmap m_ticked;
    mutable QPixmap m_unticked;
};

void ReorderRowDelegate::paintTitle(QPainter &painter, const ReorderCandidate &c, const QRect &area,
                                    Qt::LayoutDirection direction, const Fonts &fonts) const
{
    // Name, code and importance side by side from the start side; the name gives way first.
    const QSize badge = catalogue::RankBadge::sizeFor(static_cast<int>(c.rankId), m_list->font());
    const QFontMetrics nameMetrics(fonts.name);
    const QFontMetrics codeMetrics(fonts.small);
    // The width a text takes whole (the rounded advance may be a fraction short of it).
    const auto whole = [](const QFont &font, const QString &text) {
        return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
    };
    const int gap = 8;
    // What name and code share once the badge and two gaps are set aside. For an area of 300 and a
    // badge of 60 that is 224.
    const int room = std::max(0, area.width() - badge.width() - 2 * gap);
    // The code (a barcode) stays whole while the name keeps its first word; the name gives way.
    const QString firstWord = c.nom.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const int nameLeast =
        std::min(whole(fonts.name, c.nom), whole(fonts.name, firstWord + QChar(0x2026)));
    // The code gets its full width as long as the name's first word still fits. With 224 to share,
    // a first word of 70 and a code of 100, the code keeps 100 and a name of 200 is cut to 124. If
    // not even the first word fits, the code gets 0 and the name takes all the room.
    const int codeWidth = std::min(whole(fonts.small, c.code), std::max(0, room - nameLeast));
    const int nameWidth = std::min(whole(fonts.name, c.nom), room - codeWidth);
    const auto place = [&](int x, int width) {
        return QStyle::visualRect(direction, area, QRect(x, area.top(), width, area.height()));
    };
    int x = area.left();
    painter.setFont(fonts.name);
    painter.setPen(palette::kInk);
    painter.drawText(place(x, nameWidth), core::elidedIsolated(c.nom, nameMetrics, nameWidth),
                     lineOption(direction));
    x += nameWidth + gap;
    painter.setFont(fonts.small);
    painter.setPen(palette::kMuted);
    painter.drawText(place(x, codeWidth), core::elidedIsolated(c.code, codeMetrics, codeWidth),
                     lineOption(direction));
    // The gap is skipped when the code got no width, so the badge moves up to the name.
    x += codeWidth + (codeWidth > 0 ? gap : 0);
    const QRect badgeRect = place(x, badge.width());
    catalogue::RankBadge::paint(
        painter, QPoint(badgeRect.left(), area.top() + (area.height() - badge.height()) / 2),
        static_cast<int>(c.rankId), m_list->font());
}

// Paints one row from back to front: card, focus frame, tick, title, figures, quantity field and
// amount. The painter is saved and restored around it because pens, brushes and fonts are changed
// on the way.
void ReorderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const ReorderCandidate *c = m_model->candidate(index);
    if (!c) {
        return;
    }
    const Qt::LayoutDirection direction = option.direction;
    const Fonts fonts(option.font);
    const RowGeometry g = geometry(option.rect, option.font, direction);
    const ReorderState &state = m_list->m_state;
    painter->save();
    // The corners depend on where the row stands in the list, so the model's present row count is
    // needed.
    core::paintCardRow(*painter, g.card, core::cardCorners(index.row(), m_model->rowCount()),
                       option.state.testFlag(QStyle::State_MouseOver));
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(palette::kPrimary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(g.card).adjusted(4, 4, -4, -4), 6, 6);
    }

    const bool ticked = state.selectedIds.contains(c->id);
    // QRect::center() rounds down, which the extra pixel makes up for. In a box from 0 to 39 the
    // centre is 19, and 19 - 12 + 1 = 8 leaves 8 pixels on each side of the 24 pixel icon.
    const QRect icon(g.tick.center() - QPoint(kTickIcon / 2, kTickIcon / 2) + QPoint(1, 1),
                     QSize(kTickIcon, kTickIcon));
    painter->drawPixmap(icon, tickPixmap(ticked));

    paintTitle(*painter, *c, g.title, direction, fonts);

    // The whole line of figures turns to the danger colour when the stock is low.
    core::paintCardLine(*painter, figuresLine(*c), g.figures, fonts.small,
                        candidateIsLowStock(*c) ? palette::kDanger : palette::kMuted, direction);

    painter->setPen(palette::kMuted);
    painter->drawText(g.fieldLabel, core::tr("cmd_a_commander"), lineOption(direction));
    painter->setPen(QPen(palette::kBorder, 1));
    painter->setBrush(palette::kSurface);
    // The half pixel inset puts the one pixel border on whole pixels; with antialiasing it would
    // otherwise blur over two.
    painter->drawRoundedRect(QRectF(g.field).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Under an open editor the editor shows the same text.
    painter->setFont(fonts.field);
    painter->setPen(palette::kInk);
    const QRect text = g.field.adjusted(9, 0, -9, 0);
    const QString quantity = state.quantityTexts.value(c->id);
    // As the editor shows it: on the row's starting side, in the direction of what was typed.
    const QTextOption quantityOption = lineOption(
        core::typedTextDirection(quantity),
        Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    painter->drawText(text,
                      QFontMetrics(fonts.field).elidedText(quantity, Qt::ElideRight, text.width()),
                      quantityOption);

    painter->setFont(fonts.amount);
    painter->setPen(palette::kInk);
    // The amount is set against the end side of the row, so the figures of all rows line up there.
    painter->drawText(g.amount, m_model->amountText(*c), lineOption(direction, Qt::AlignTrailing));
    painter->restore();
}

namespace {

class ReorderRowAccessible;

// A control of a row (its tick, its quantity) as a screen reader sees it: made by the row when
// the reader asks for it, standing where the row draws it.
class RowPartAccessible : public QAccessibleInterface
{
public:
    // The row is a plain pointer owned elsewhere. It must outlive this part, which the row ensures
    // by deleting its parts in its own destructor.
    RowPartAccessible(ReorderCandidateList *list, QAccessibleInterface *row, int index)
        : m_list(list), m_row(row), m_index(index)
    {}

    // A reader may hold on to a part after the list is gone or has become shorter. The QPointer
    // turns null in the first case and the row count catches the second.
    bool isValid() const override { return m_list && m_index < m_list->model()->rowCount(); }
    // No QObject stands behind a part, so Qt cannot find it by object; the row registers it and
    // finds it again by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_row->window(); }
    QAccessibleInterface *parent() const override { return m_row; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect part = area();
        // Screen readers expect screen coordinates, whereas the geometry is in those of the
        // viewport.
        return QRect(m_list->viewport()->mapToGlobal(part.topLeft()), part.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State shown;
        shown.invalid = !isValid();
        shown.focusable = true;
        return shown;
    }

protected:
    // Each kind of part gives its rectangle in viewport coordinates. rect() calls it only while
    // the part is valid.
    virtual QRect area() const = 0;
    QModelIndex index() const { return m_list->model()->index(m_index, 0); }

    QPointer<ReorderCandidateList> m_list;
    QAccessibleInterface *m_row;
    int m_index;
};

// The tick: a check box, ticked when the product goes into the order; toggled as a click does.
class TickAccessible final : public RowPartAccessible, public QAccessibleActionInterface
{
public:
    using RowPartAccessible::RowPartAccessible;

    QString text(QAccessible::Text kind) const override
    {
        // The check box takes the row's name, so the reader hears which product is being ticked.
        return kind == QAccessible::Name ? m_row->text(QAccessible::Name) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override
    {
        QAccessible::State shown = RowPartAccessible::state();
        shown.checkable = true;
        shown.checked = isValid() && index().data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return shown;
    }
    void *interface_cast(QAccessible::InterfaceType kind) override
    {
        return kind == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &action) override
    {
        // Press is accepted as well as toggle, although only toggle is listed. Both go through
        // toggleRow, like a click.
        if (isValid() && (action == toggleAction() || action == pressAction())) {
            m_list->toggleRow(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QRect area() const override { return m_list->tickRect(m_index); }
};

// The quantity to order: a spin box whose value is the quantity typed; a value set by the reader
// goes into the row as typing does.
class QuantityAccessible final : public RowPartAccessible,
                                 public QAccessibleValueInterface,
                                 public QAccessibleActionInterface
{
public:
    using RowPartAccessible::RowPartAccessible;

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) {
            return {};
        }
        if (kind == QAccessible::Name) {
            return core::tr("cmd_a_commander");
        }
        if (kind == QAccessible::Value) {
            return index().data(Qt::EditRole).toString();
        }
        return kind == QAccessible::Description ? index().data(Qt::DisplayRole).toString()
                                                : QString();
    }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value && isValid()) {
            // Goes through the model and not through an editor, so it works with no field open and
            // still signals the change.
            m_list->model()->setData(index(), text, Qt::EditRole);
        }
    }
    QAccessible::Role role() const override { return QAccessible::SpinBox; }
    QAccessible::State state() const override
    {
        QAccessible::State shown = RowPartAccessible::state();
        shown.editable = true;
        return shown;
    }
    void *interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface *>(this);
        }
        return kind == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QVariant currentValue() const override
    {
        // Text that cannot be read as an amount is reported as 0, while the text itself stays as
        // typed.
        return core::parseAmount(text(QAccessible::Value)).value_or(0.0);
    }
    void setCurrentValue(const QVariant &value) override
    {
        setText(QAccessible::Value, core::formatDecimal(value.toDouble()));
    }
    QVariant maximumValue() const override { return 1e9; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

    // Taking the focus opens the row's field, where the keyboard types the quantity.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &action) override
    {
        // When the list is gone an empty vector stands in. The reference is bound to a temporary,
        // which lives until the end of the method.
        const auto &rows = m_list ? m_list->rows() : std::vector<const ReorderCandidate *>();
        if (action == setFocusAction() && isValid() && m_index < static_cast<int>(rows.size())) {
            // The product's id is passed on because editQuantity searches by product; it returns
            // null when no editor could be opened.
            if (QLineEdit *field = m_list->editQuantity(rows[m_index]->id)) {
                field->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QRect area() const override { return m_list->quantityRect(m_index); }
};

// A row: a list item with its tick and its quantity as its own controls.
class ReorderRowAccessible final : public core::ListRowAccessible
{
public:
    ReorderRowAccessible(ReorderCandidateList *list, int row)
        : ListRowAccessible(list, row), m_list(list)
    {}
    ~ReorderRowAccessible() override
    {
        // The parts hold a bare pointer to this row, so they are removed from Qt's registry
        // together with it. An id of 0 marks a part that was not asked for.
        for (const QAccessible::Id id : m_parts) {
            if (id) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override { return 2; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index > 1) {
            return nullptr;
        }
        // A part is made the first time it is asked for and registered, and its id is kept, so
        // later requests get the same object. Child 0 is the tick and child 1 the quantity.
        if (!m_parts[index]) {
            QAccessibleInterface *part =
                index == 0 ? static_cast<QAccessibleInterface *>(new TickAccessible(
                                 m_list, const_cast<ReorderRowAccessible *>(this), row()))
                           : new QuantityAccessible(
                                 m_list, const_cast<ReorderRowAccessible *>(this), row());
            m_parts[index] = QAccessible::registerAccessibleInterface(part);
        }
        return QAccessible::accessibleInterface(m_parts[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only parts already made are compared; looking for a child creates none.
        for (int i = 0; i < 2; ++i) {
            if (m_parts[i] && QAccessible::accessibleInterface(m_parts[i]) == child) {
                return i;
            }
        }
        return -1;
    }

private:
    QPointer<ReorderCandidateList> m_list;
    mutable QAccessible::Id m_parts[2] = {0, 0};
};

class ReorderListAccessible final : public core::LazyListAccessible
{
public:
    explicit ReorderListAccessible(ReorderCandidateList *list)
        : LazyListAccessible(list), m_list(list)
    {}

protected:
    core::ListRowAccessible *makeRow(int row) const override
    {
        return new ReorderRowAccessible(m_list, row);
    }

private:
    QPointer<ReorderCandidateList> m_list;
};

QAccessibleInterface *reorderListAccessible(const QString &className, QObject *object)
{
    // Qt offers an object's class name to each installed factory; null leaves the object to the
    // others. The name includes the namespace, as the meta-object gives it, and this match is what
    // makes the cast below valid.
    if (className != QLatin1String("purchasing::ReorderCandidateList")) {
        return nullptr;
    }
    return new ReorderListAccessible(static_cast<ReorderCandidateList *>(object));
}

} // namespace

ReorderCandidateList::ReorderCandidateList(ReorderState &state, QWidget *parent)
    : core::UniformRowsView(parent), m_state(state)
{
    // Before anything that a screen reader would be told of, which would make the list's
    // accessible object without its rows.
    static const bool accessible = [] {
        QAccessible::installFactory(reorderListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("candidateList"));
    core::bindAccessibleName(this, "cmd_onglet_a_commander");
    setProperty("look", QStringLiteral("cards"));
    // The model comes before the delegate, which keeps a pointer to it.
    m_model = new ReorderRowModel(this, state);
    m_delegate = new ReorderRowDelegate(this, m_model);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // A ticked product is an entry of ReorderState and has nothing to do with the view's
    // selection, which is therefore off.
    setSelectionMode(QAbstractItemView::NoSelection);
    // The edit key or typing on the current row opens its field. No click trigger is set because
    // mouseReleaseEvent decides by the part that was hit; a click on the name should not start an
    // edit.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(0, 12, 0, 12);
    verticalScrollBar()->setSingleStep(24);

    // Ticks and quantities both arrive here, since setData emits the same signal for either.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            &ReorderCandidateList::selectionEdited);
    core::onNarrowChanged(this, [this](bool narrow) {
        // The flag is set before the layout runs, because row height and geometry both read it.
        m_narrow = narrow;
        doItemsLayout();
        viewport()->update();
    });
    // The font changes with the language, and with it the rows' height and texts.
    core::onRetranslate(this, [this] {
        doItemsLayout();
        viewport()->update();
    });
}

// Shows other candidates. Only pointers are kept, so the caller's candidates must stay alive and
// in place until the next call.
void ReorderCandidateList::setRows(std::vector<const ReorderCandidate *> rows)
{
    const int scroll = verticalScrollBar()->value();
    m_rows = std::move(rows);
    m_model->reset();
    // The reset can move the view, so the old position is put back. The scroll bar limits the
    // value to its range: a shorter list stops at its end.
    verticalScrollBar()->setValue(scroll);
}

// Opens the quantity field of a product and returns it, or null when the product is not among the
// rows. An editor already open for that product is returned as it is, keeping its cursor.
QLineEdit *ReorderCandidateList::editQuantity(qint64 productId)
{
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(),
                     [productId](const ReorderCandidate *c) { return c->id == productId; });
    if (found == m_rows.end()) {
        return nullptr;
    }
    if (QLineEdit *open = quantityEditor()) {
        if (open->property(kEditedProduct).toLongLong() == productId) {
            return open;
        }
        // The typed text is already in the state, so closing another product's editor here loses
        // nothing.
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::NoHint);
    }
    const QModelIndex index = m_model->index(static_cast<int>(found - m_rows.begin()), 0);
    // The row is scrolled into sight and made current first, so that the editor opens where the
    // user can see it.
    scrollTo(index);
    setCurrentIndex(index);
    edit(index);
    return quantityEditor();
}

QLineEdit *ReorderCandidateList::quantityEditor() const
{
    // A closed editor is hidden at once and deleted later.
    for (QLineEdit *editor :
         viewport()->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!editor->isHidden()) {
            return editor;
        }
    }
    return nullptr;
}

// Flips the tick of a row. The mouse, the space bar and the screen reader all come through here,
// and a row outside the list is ignored.
void ReorderCandidateList::toggleRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid()) {
        return;
    }
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QRect ReorderCandidateList::tickRect(int row) const
{
    return m_delegate->geometry(visualRect(m_model->index(row, 0)), font(), layoutDirection()).tick;
}

QRect ReorderCandidateList::quantityRect(int row) const
{
    return m_delegate->geometry(visualRect(m_model->index(row, 0)), font(), layoutDirection())
        .field;
}

// Tells which part of a row a point hits, with the geometry used for painting. The label above the
// field and the amount belong to no part, so a click there does nothing.
ReorderCandidateList::Part ReorderCandidateList::partAt(const QModelIndex &index,
                                                        const QPoint &point) const
{
    if (!index.isValid()) {
        return Part::None;
    }
    const RowGeometry g = m_delegate->geometry(visualRect(index), font(), layoutDirection());
    if (g.tick.contains(point)) {
        return Part::Tick;
    }
    if (g.field.contains(point)) {
        return Part::Quantity;
    }
    if (g.figures.contains(point)) {
        return Part::Figures;
    }
    if (g.title.contains(point)) {
        return Part::Title;
    }
    return Part::None;
}

void ReorderCandidateList::paintEmpty(QPainter &painter)
{
    // The key is translated at each paint, so the text follows a change of language.
    core::paintEmptyCard(painter, viewport()->rect().adjusted(kCardInset, 0, -kCardInset, 0),
                         fontMetrics(), core::tr(m_emptyKey));
}

void ReorderCandidateList::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Anything but a left press on a row stores -1, which no release can match.
    m_pressedRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    m_pressedPart = partAt(index, event->position().toPoint());
}

void ReorderCandidateList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The pressed row is taken and cleared in one step, so a press counts for one release only.
    const int pressed = std::exchange(m_pressedRow, -1);
    // Press and release must hit the same part of the same row. Pressing on a tick and letting go
    // over the quantity, or over the next row, does nothing.
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed ||
        partAt(index, event->position().toPoint()) != m_pressedPart) {
        return;
    }
    if (m_pressedPart == Part::Tick) {
        toggleRow(index.row());
    } else if (m_pressedPart == Part::Quantity) {
        setCurrentIndex(index);
        edit(index);
    }
}

void ReorderCandidateList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // This has to come before the base class: any key may open the editor, so a space would start
    // an edit instead of toggling the tick.
    if (current.isValid() && event->key() == Qt::Key_Space &&
        event->modifiers() == Qt::NoModifier) {
        toggleRow(current.row());
        return;
    }
    // Both Enter keys open the quantity of the current row.
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        edit(current);
        return;
    }
    QListView::keyPressEvent(event);
}

bool ReorderCandidateList::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip) {
        return core::UniformRowsView::viewportEvent(event);
    }
    // The whole figures and title of a row, which a narrow window may cut.
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const ReorderRowModel &model = *m_model;
    const ReorderCandidate *c = model.candidate(index);
    // The text stays empty over the tick, the quantity, the amount and the space outside the rows.
    QString text;
    if (c) {
        const Part part = partAt(index, help->pos());
        if (part == Part::Figures) {
            text = candidateFigures(*c);
        } else if (part == Part::Title) {
            text = c->nom + QStringLiteral("  ") + c->code;
        }
    }
    return core::answerRowToolTip(viewport(), help, text);
}

} // namespace purchasing
