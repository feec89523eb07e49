/*
 * Shows records as rows of one card, with no row data held in the model: CountModel knows just the
 * count, and each paint, measurement, click or tooltip asks buildCard for the row's card afresh.
 * The delegate measures and draws a row, and the view finds what lies under the pointer with the
 * delegate's same geometry, so the two have to change together. Clicks, Enter and a screen
 * reader's actions meet in activate, which runs the callback later from the event loop. Whatever
 * alters row heights (builder, padding, narrow state, language) has to end in relayout.
 */
#include "core/ui/CardList.h"

#include "core/ui/CountModel.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/ListAccessible.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/RowActionsMenu.h"
#include "core/ui/UniformRowsView.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace core {
namespace {

const QColor &kCardBorder = palette::kDivider;
const QColor kEmptyText = palette::shade(138); // black at 54 %
constexpr int kEmptyPadding = 28;

// A rectangle whose top and bottom corners may have different radii.
QPainterPath cardPath(const QRectF &rect, qreal top, qreal bottom)
{
    // Runs clockwise from the end of the top left corner. Each arcTo box is twice the radius wide,
    // and the sweep of -90 turns clockwise because Qt counts angles anticlockwise. A radius of 0
    // leaves a square corner.
    QPainterPath path;
    path.moveTo(rect.left() + top, rect.top());
    path.lineTo(rect.right() - top, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * top, rect.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottom);
    path.arcTo(
        QRectF(rect.right() - 2 * bottom, rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0,
        -90);
    path.lineTo(rect.left() + bottom, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(rect.left(), rect.top() + top);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

void paintCardRow(QPainter &painter, const QRect &rect, const CardCorners &corners, bool hovered,
                  bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = corners.roundTop ? kCardRadius : 0;
    const qreal bottom = corners.roundBottom ? kCardRadius : 0;
    painter.setBrush(kCardBorder);
    // The whole shape is filled with the border colour first, and the inner shape then covers all
    // but its edge. The sides always keep one pixel, the top and bottom only where the card ends,
    // so that no border line shows between two joined rows.
    painter.drawPath(cardPath(rect, top, bottom));
    const QRectF inner =
        QRectF(rect).adjusted(1, corners.roundTop ? 1 : 0, -1, corners.roundBottom ? -1 : 0);
    // Selection wins over hover when a row has both.
    painter.setBrush(selected  ? palette::kPrimaryPale
                     : hovered ? palette::kRowHover
                               : palette::kSurface);
    // The inner radius is one pixel smaller, 11 inside 12, so that the border keeps its width
    // around the corner. The lower bound keeps a square corner at 0 instead of -1.
    painter.drawPath(cardPath(inner, std::max<qreal>(0, top - 1), std::max<qreal>(0, bottom - 1)));
    if (corners.divider) {
        painter.fillRect(QRectF(inner.left(), inner.top(), inner.width(), 1), palette::kRowDivider);
    }
    painter.restore();
}

int paintEmptyCard(QPainter &painter, const QRect &area, const QFontMetrics &metrics,
                   const QString &text)
{
    const QRect textArea = area.adjusted(16, kEmptyPadding, -16, 0);
    // The text is measured in the width it will be drawn in, with 10000 pixels of extra height so
    // that a small area does not limit the wrapping. Text 40 high gives a card of 40 + 2 * 28 =
    // 96.
    const int height = metrics
                           .boundingRect(textArea.adjusted(0, 0, 0, 10000),
                                         Qt::AlignHCenter | Qt::TextWordWrap, text)
                           .height();
    const QRect card(area.left(), area.top(), area.width(), height + 2 * kEmptyPadding);
    paintCardRow(painter, card, {true, true, false}, false);
    painter.save();
    painter.setPen(kEmptyText);
    painter.drawText(card.adjusted(16, kEmptyPadding, -16, -kEmptyPadding),
                     Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
    return card.height();
}

bool answerRowToolTip(QWidget *viewport, QHelpEvent *help, const QString &text)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        help->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, viewport);
    }
    return true;
}

// A single row is rounded at both ends and has no divider. Of three rows, index 1 has square
// corners and a divider.
CardCorners cardCorners(int index, int count)
{
    return {index == 0, index == count - 1, index > 0};
}

// Measures and draws rows from the cards its list builds. The view writes the hover fields and
// asks for the repaint; the delegate only reads them while painting.
class CardListDelegate final : public QStyledItemDelegate
{
public:
    explicit CardListDelegate(CardList *list) : QStyledItemDelegate(list), m_list(list) {}

    // Only the side padding is taken off here. The top and bottom padding are the view's viewport
    // margins, so a row's full height belongs to its card.
    QRect cardRect(const QRect &row) const
    {
        return row.adjusted(m_list->m_padding.left(), 0, -m_list->m_padding.right(), 0);
    }

    // The first pixel of the row is left to the divider, and sizeHint adds that pixel back.
    // Painting, hit testing and tooltips all take their rectangles from here, which keeps a
    // button's drawn place and its clickable place the same.
    CardGeometry geometry(const RecordCard &card, const QRect &row, const QFont &font,
                          Qt::LayoutDirection direction) const
    {
        return layoutRecordCard(card, cardRect(row).adjusted(0, 1, 0, 0), m_list->m_narrow,
                                direction, font);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const RecordCard card = m_list->buildCard(index.row());
        // The height depends on the width the card gets, which comes from the viewport: 400 wide
        // with the default padding of 16 on each side leaves 368.
        const int width = cardRect(m_list->view()->viewport()->rect()).width();
        return {1, recordCardHeight(card, width, m_list->m_narrow, option.font) + 1};
    }

    // The row under the pointer, or -1 when there is none.
    int hoveredRow = -1;
    // The button under the pointer in that row: an index into the card's actions, the number of
    // actions for the menu button, or -1.
    int hoveredButton = -1;

private:
    CardList *m_list;
};

// Turns mouse, keyboard, context menu and tooltip events into actions on a row's card. It keeps no
// card between events, only the row that was pressed.
class CardListView final : public UniformRowsView
{
public:
    CardListView(CardList *list, CardListDelegate *delegate)
        : UniformRowsView(list), m_list(list), m_delegate(delegate)
    {
        setObjectName(QStringLiteral("cardListView"));
        // The selected colour comes from the card's own flag, not from Qt's selection. The current
        // index still exists and is the row the keys act on.
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFrameShape(QFrame::NoFrame);
        // Without tracking, move events come only while a button is held, and hover would not
        // follow the pointer.
        setMouseTracking(true);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setItemDelegate(delegate);
        verticalScrollBar()->setSingleStep(24);
    }

    void applyPadding(const QMargins &padding)
    {
        setViewportMargins(0, padding.top(), 0, padding.bottom());
    }

protected:
    void paintEmpty(QPainter &painter) override
    {
        // The key is translated at each paint, so after a change of language a repaint is enough.
        paintEmptyCard(painter, m_delegate->cardRect(viewport()->rect()), fontMetrics(),
                       core::tr(m_list->m_emptyKey));
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QListView::mouseMoveEvent(event);
        int row = -1;
        int button = -1;
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            row = index.row();
            const CardHit hit = hitAt(index, event->position().toPoint());
            if (hit.kind == CardHit::Kind::Action) {
                button = hit.action;
            } else if (hit.kind == CardHit::Kind::Menu) {
                // The menu button is numbered one past the last action: with three actions,
                // numbered 0 to 2, it is 3.
                button = static_cast<int>(m_list->buildCard(row).actions.size());
            }
        }
        setHover(row, button);
    }

    void leaveEvent(QEvent *event) override
    {
        QListView::leaveEvent(event);
        setHover(-1, -1);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        QListView::mousePressEvent(event);
        // A press with another button, or beside the rows, gives -1, which no valid row matches on
        // release.
        m_pressedRow =
            event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QListView::mouseReleaseEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        const int pressed = m_pressedRow;
        // Cleared before the checks below, so a release that runs nothing leaves no old row
        // behind. Pressing on row 2 and releasing on row 3 runs nothing.
        m_pressedRow = -1;
        if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed) {
            return;
        }
        activate(index, hitAt(index, event->position().toPoint()));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const QModelIndex current = currentIndex();
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool menuKey =
            event->key() == Qt::Key_Menu ||
            (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
        if (current.isValid() && enter) {
            // A row hit that carries an action index runs that action in activate; with -1 it runs
            // the card's own tap.
            activate(current, {CardHit::Kind::Row, mainAction(m_list->buildCard(current.row()))});
            return;
        }
        if (current.isValid() && menuKey) {
            openActionsMenu(current);
            return;
        }
        QListView::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // From the keyboard the menu belongs to the current row, wherever the pointer is, and
        // opens at that row's buttons.
        if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
            openActionsMenu(currentIndex());
            return;
        }
        const QModelIndex index = indexAt(event->pos());
        // Beside the rows the menu starts empty, so that refresh can still be offered there.
        QMenu *menu = index.isValid()
                          ? RowActionsMenu::createMenu(m_list->buildCard(index.row()).actions, this)
                          : new QMenu(this);
        if (m_list->m_refresh) {
            if (!menu->isEmpty()) {
                menu->addSeparator();
            }
            menu->addAction(m_list->m_refreshAction);
        }
        // An empty menu is never shown, so it would never close and delete itself; it is deleted
        // here.
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        RowActionsMenu::popupInsideWindow(menu, this, event->globalPos());
    }

    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QModelIndex index = indexAt(help->pos());
            QString text;
            if (index.isValid()) {
                const RecordCard card = m_list->buildCard(index.row());
                text = recordCardToolTip(card, geometryOf(card, index), layoutDirection(), font(),
                                         help->pos());
            }
            return answerRowToolTip(viewport(), help, text);
        }
        return UniformRowsView::viewportEvent(event);
    }

public:
    // For a screen reader: the row's card, and one of its actions run as its button runs it.
    RecordCard cardAt(int row) const { return m_list->buildCard(row); }
    void runAction(int row, int action)
    {
        // Goes through activate like a click, so the callback is put off in the same way.
        activate(model()->index(row, 0), {CardHit::Kind::Action, action});
    }

private:
    CardGeometry geometryOf(const RecordCard &card, const QModelIndex &index) const
    {
        return m_delegate->geometry(card, visualRect(index), font(), layoutDirection());
    }

    CardHit hitAt(const QModelIndex &index, const QPoint &point) const
    {
        const RecordCard card = m_list->buildCard(index.row());
        return hitRecordCard(geometryOf(card, index), point);
    }

    void setHover(int row, int button)
    {
        // Move events come in great numbers; the rows are repainted only when the row or button
        // under the pointer changes.
        if (row == m_delegate->hoveredRow && button == m_delegate->hoveredButton) {
            return;
        }
        const int previous = m_delegate->hoveredRow;
        m_delegate->hoveredRow = row;
        m_delegate->hoveredButton = button;
        for (const int changed : {previous, row}) {
            // The count may have shrunk since the previous row was hovered, so its index is
            // checked before use.
            if (changed >= 0 && changed < model()->rowCount()) {
                viewport()->update(visualRect(model()->index(changed, 0)));
            }
        }
    }

    // The action Enter runs on a row without a tap of its own: the one marked main, if any.
    static int mainAction(const RecordCard &card)
    {
        if (card.onTap) {
            // With -1, activate falls back to the card's tap.
            return -1;
        }
        for (qsizetype i = 0; i < card.actions.size(); ++i) {
            if (card.actions[i].main) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The row's actions as a menu under the buttons that stand for them (the keyboard's way to
    // the buttons drawn in the row).
    void openActionsMenu(const QModelIndex &index)
    {
        const RecordCard card = m_list->buildCard(index.row());
        if (card.actions.isEmpty()) {
            return;
        }
        const CardGeometry geometry = geometryOf(card, index);
        // The menu opens under the menu button if the layout has one, else under the first action
        // button, else under the row. In a right-to-left layout it starts from the right corner.
        const QRect button = !geometry.menuButton.isEmpty()      ? geometry.menuButton
                             : !geometry.actionButtons.isEmpty() ? geometry.actionButtons.first()
                                                                 : visualRect(index);
        const QPoint corner = isRightToLeft() ? button.bottomRight() : button.bottomLeft();
        RowActionsMenu::popup(card.actions, this, viewport()->mapToGlobal(corner));
    }

    // Settles what a hit runs: the menu button opens the menu, an action index within range runs
    // that action, and anything else, such as -1, runs the card's tap. The callback is copied out
    // of the card, so it does not depend on the card when it runs.
    void activate(const QModelIndex &index, const CardHit &hit)
    {
        if (hit.kind == CardHit::Kind::Menu) {
            openActionsMenu(index);
            return;
        }
        const RecordCard card = m_list->buildCard(index.row());
        std::function<void()> callback = card.onTap;
        if (hit.action >= 0 && hit.action < card.actions.size()) {
            callback = card.actions[hit.action].onTap;
        }
        // The callback may replace the screen that owns this list: it runs once the mouse event
        // is over, and not at all when the list is gone by then.
        QTimer::singleShot(0, m_list, [callback] { runGuarded(callback); });
    }

    CardList *m_list;
    CardListDelegate *m_delegate;
    // The row where the left button went down, or -1; a click counts only if it is released on the
    // same row.
    int m_pressedRow = -1;
};

namespace {

// One row of a card list as a screen reader sees it: a list item named by its title, its
// subtitle and trailing part as description, and the row's actions as accessible actions
// ("Modifier", "Supprimer"...), run as a click on their buttons would.
class CardRowAccessible final : public ListRowAccessible, public QAccessibleActionInterface
{
public:
    CardRowAccessible(CardListView *view, int row) : ListRowAccessible(view, row), m_view(view) {}

    void *interface_cast(QAccessible::InterfaceType kind) override
    {
        // The result travels as a bare pointer, so it must first be cast to the action base: with
        // two base classes its address can differ from that of the object.
        return kind == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (isValid()) {
            for (const RowAction &action : m_view->cardAt(row()).actions) {
                names.append(action.label);
            }
        }
        return names;
    }
    QString localizedActionDescription(const QString &name) const override { return name; }
    void doAction(const QString &name) override
    {
        if (!isValid()) {
            return;
        }
        const RecordCard card = m_view->cardAt(row());
        for (qsizetype i = 0; i < card.actions.size(); ++i) {
            // Actions are known to the reader by label alone, so of two with the same label the
            // first runs. The card is built again here, and a label it no longer has does nothing.
            if (card.actions[i].label == name) {
                m_view->runAction(row(), static_cast<int>(i));
                return;
            }
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the view is destroyed, since a reader may hold on to a row for longer.
    QPointer<CardListView> m_view;
};

class CardListAccessible final : public LazyListAccessible
{
public:
    explicit CardListAccessible(CardListView *view) : LazyListAccessible(view), m_view(view) {}

protected:
    ListRowAccessible *makeRow(int row) const override
    {
        return new CardRowAccessible(m_view, row);
    }

private:
    QPointer<CardListView> m_view;
};

// Qt asks a factory by class name, going up through an object's base classes, so this name also
// comes up for other list views. The cast picks out the card lists, and nullptr leaves the others
// to their usual reading.
QAccessibleInterface *cardListAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QListView")) {
        return nullptr;
    }
    auto *view = dynamic_cast<CardListView *>(object);
    return view ? new CardListAccessible(view) : nullptr;
}

} // namespace

void CardListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const int row = index.row();
    const RecordCard card = m_list->buildCard(row);
    const bool hovered = row == hoveredRow;
    paintCardRow(*painter, cardRect(option.rect), cardCorners(row, m_list->m_count), hovered,
                 card.selected);
    // The row that keys act on, while the list has the focus: an outline inside the card.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette::kPrimary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(cardRect(option.rect)).adjusted(4, 4, -4, -4), 6, 6);
        painter->restore();
    }
    const Qt::LayoutDirection direction = option.direction;
    // The button number says nothing about its row, so it is passed on only for the hovered row;
    // otherwise the same button would light up in every row.
    paintRecordCard(*painter, card, geometry(card, option.rect, option.font, direction), direction,
                    option.font, hovered ? hoveredButton : -1);
}

CardList::CardList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cardList"));
    // A static's initialiser runs once, so the factory is installed with the first list and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(cardListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    m_model = new CountModel(this);
    // A screen reader reads a row as its title, then its subtitle and trailing part.
    m_model->setRowData([this](int row, int role) -> QVariant {
        // Other roles are turned away before the card is built, which spares the builder the
        // view's many other questions.
        if (role != Qt::AccessibleTextRole && role != Qt::AccessibleDescriptionRole) {
            return {};
        }
        const RecordCard card = buildCard(row);
        if (role == Qt::AccessibleTextRole) {
            return cardLineText(card.title);
        }
        QStringList parts{cardLineText(card.subtitle), cardLineText(card.trailing)};
        // An empty part would leave a bullet with nothing beside it; with the subtitle alone, the
        // description is just the subtitle.
        parts.removeAll(QString());
        return parts.join(QStringLiteral(" \u2022 "));
    });
    auto *delegate = new CardListDelegate(this);
    m_view = new CardListView(this, delegate);
    m_view->setModel(m_model);
    m_view->applyPadding(m_padding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_refreshAction = new QAction(this);
    m_refreshAction->setObjectName(QStringLiteral("refreshAction"));
    m_refreshAction->setShortcut(Qt::Key_F5);
    m_refreshAction->setShortcutContext(Qt::WindowShortcut);
    // Stays disabled until setOnRefresh gives it something to run.
    m_refreshAction->setEnabled(false);
    // A shortcut works only once its action belongs to a widget. With the window context, F5 then
    // works while the focus is elsewhere in the window.
    addAction(m_refreshAction);
    connect(m_refreshAction, &QAction::triggered, this, &CardList::refresh);
    bindText(m_refreshAction, "ctl_actualiser");

    onNarrowChanged(this, [this](bool narrow) {
        m_narrow = narrow;
        relayout();
    });
    // The font changes with the language (Amiri in Arabic), and with it the height of the rows.
    connect(&languageNotifier(), &LanguageNotifier::languageChanged, this, &CardList::relayout);
}

QListView *CardList::view() const
{
    return m_view;
}

void CardList::setItemBuilder(ItemBuilder builder)
{
    m_builder = std::move(builder);
    relayout();
}

void CardList::setItemCount(int count)
{
    // The model's reset sends the view back to the top, so the position is read first and set
    // again afterwards. The scroll bar limits it to its new range if the list became shorter.
    const int scroll = m_view->verticalScrollBar()->value();
    // Set before the model's reset, because the view may measure rows during it and buildCard
    // checks against this count. A negative count becomes 0.
    m_count = std::max(0, count);
    m_model->setCount(m_count);
    m_view->verticalScrollBar()->setValue(scroll);
}

void CardList::setEmptyTextKey(const QString &key)
{
    m_emptyKey = key;
    m_view->viewport()->update();
}

void CardList::setPadding(const QMargins &padding)
{
    m_padding = padding;
    m_view->applyPadding(padding);
    // The side padding changes the width of the cards, and with it the height of wrapped rows.
    relayout();
}

void CardList::setOnRefresh(std::function<void()> refresh)
{
    // An empty function disables the action and also takes it out of the context menu, which tests
    // the function itself.
    m_refresh = std::move(refresh);
    m_refreshAction->setEnabled(bool(m_refresh));
}

void CardList::refresh()
{
    runGuarded(m_refresh);
}

// Repaints without measuring again; a change that makes rows taller or shorter needs relayout,
// which setItemCount or setItemBuilder bring about.
void CardList::updateRows()
{
    m_view->viewport()->update();
}

// The one way to the screen's builder, which therefore only sees indexes from 0 to count - 1;
// outside them, or without a builder, the answer is an empty card. It is called many times for the
// same row, even on mouse moves, so a builder should be quick and change nothing.
RecordCard CardList::buildCard(int index) const
{
    if (!m_builder || index < 0 || index >= m_count) {
        return {};
    }
    return m_builder(index);
}

void CardList::relayout()
{
    if (m_view) {
        // A repaint alone would keep the old row heights; the layout has to be done again for them
        // to be measured anew.
        m_view->doItemsLayout();
        m_view->viewport()->update();
    }
}

} // namespace core
