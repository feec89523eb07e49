/*
 * Floats a card of matching options under a search field while the keyboard stays in that field.
 * setOptions stores a function that builds one row's option, gives the model the row count and
 * places the card over the field's window. The delegate calls that function through buildOption
 * whenever a row is measured or painted, so no built option is stored here. Event filters on the
 * field and its window move the highlight, close the list and keep the card in place. The
 * highlighted row is a number in the view, shared by painting, the arrow keys and highlighted().
 */
#include "core/ui/SuggestionList.h"

#include "core/ui/CountModel.h"

#include "core/ui/Theme.h"

#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace core {
namespace {

const QColor kHighlight = palette::faded(palette::kPrimary, 31); // the primary colour at 12 %

} // namespace

class SuggestionView final : public QListView
{
public:
    using QListView::QListView;
    // The row painted as highlighted, -1 for none. It stands apart from the view's own selection,
    // which the constructor switches off, so changing it repaints nothing until the viewport is
    // updated.
    int highlight = -1;
};

class SuggestionDelegate final : public QStyledItemDelegate
{
public:
    explicit SuggestionDelegate(SuggestionList *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const RecordCard card = m_list->buildOption(index.row());
        const bool highlighted = index.row() == m_list->m_view->highlight;
        if (highlighted) {
            painter->fillRect(option.rect, kHighlight);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, palette::shade(10));
        }
        const CardGeometry geometry =
            layoutRecordCard(card, option.rect, false, option.direction, option.font);
        paintRecordCard(*painter, card, geometry, option.direction, option.font, -1,
                        highlighted ? kPrimary : QColor());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {1, recordCardHeight(m_list->buildOption(index.row()),
                                    m_list->m_view->viewport()->width(), false, option.font, true)};
    }

private:
    SuggestionList *m_list;
};

SuggestionList::SuggestionList(QLineEdit *field) : QFrame(field->window()), m_field(field)
{
    setObjectName(QStringLiteral("suggestionList"));
    setProperty("look", QStringLiteral("suggestions"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);

    m_model = new CountModel(this);
    m_view = new SuggestionView(this);
    m_view->setObjectName(QStringLiteral("suggestionView"));
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view measures one row and uses its size for the others, which spares building every
    // option just to lay out the list.
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    m_view->setItemDelegate(new SuggestionDelegate(this));
    m_view->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_view);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(palette::shade(60));
    setGraphicsEffect(shadow);

    // The list closes before the signal goes out, so a slot that opens it again with setOptions
    // does not see it hidden afterwards.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.row();
        dismiss();
        Q_EMIT selected(row);
    });
    field->installEventFilter(this);
    // The window is the list's parent, so the field's end would not delete the list by itself;
    // this connection does.
    connect(field, &QObject::destroyed, this, &QObject::deleteLater);
    hide();
}

QListView *SuggestionList::view() const
{
    return m_view;
}

void SuggestionList::setOptions(int count, OptionBuilder builder)
{
    // The builder and the count are set before the model changes, so a row asked for during
    // setCount is already built from the new options.
    m_builder = std::move(builder);
    m_count = std::max(0, count);
    m_model->setCount(m_count);
    m_view->highlight = m_count > 0 ? 0 : -1;
    if (m_count == 0 || !m_field) {
        hide();
        return;
    }
    if (parentWidget() != m_field->window()) {
        // The field was put in a window after the list was made.
        if (parentWidget()) {
            parentWidget()->removeEventFilter(this);
        }
        // Changing the parent hides a widget, even one that was open, so the show() below is
        // needed in this case too.
        setParent(m_field->window());
    }
    parentWidget()->installEventFilter(this);
    place();
    show();
    raise();
    m_view->scrollToTop();
}

int SuggestionList::highlighted() const
{
    return isVisible() ? m_view->highlight : -1;
}

void SuggestionList::setHighlighted(int index)
{
    if (index < 0 || index >= m_count) {
        return;
    }
    m_view->highlight = index;
    m_view->viewport()->update();
    m_view->scrollTo(m_model->index(index, 0), QAbstractItemView::PositionAtCenter);
}

void SuggestionList::dismiss()
{
    hide();
}

RecordCard SuggestionList::buildOption(int index) const
{
    if (!m_builder || index < 0 || index >= m_count) {
        return {};
    }
    return m_builder(index);
}

// The second addition of m_count keeps a step up from row 0 positive: with 5 options, (-1 % 5 + 5)
// % 5 is 4, the last row. m_count must not be 0 here, which eventFilter checks before calling.
void SuggestionList::moveHighlight(int delta)
{
    // The highlight goes round: down from the last option comes back to the first.
    setHighlighted(((m_view->highlight + delta) % m_count + m_count) % m_count);
}

void SuggestionList::place()
{
    QWidget *window = parentWidget();
    if (!window || !m_field) {
        return;
    }
    const bool rtl = m_field->isRightToLeft();
    const QPoint corner =
        m_field->mapTo(window, rtl ? m_field->rect().bottomRight() : m_field->rect().bottomLeft());
    const int room = rtl ? corner.x() - 8 : window->width() - corner.x() - 8;
    // With a window 1000 wide and a field starting at x 200, room is 792 and the card takes its
    // full 640. At x 400 in a window 500 wide, room is 92 and the card still gets 160.
    const int width = std::max(160, std::min(kMaxWidth, room));
    int rowHeight = m_view->sizeHintForRow(0);
    if (rowHeight <= 0) {
        rowHeight = 48;
    }
    const int margins = contentsMargins().top() + contentsMargins().bottom() +
                        layout()->contentsMargins().top() + layout()->contentsMargins().bottom();
    const int height = std::min(kMaxHeight, m_count * rowHeight + margins);
    // bottomRight() is the last pixel inside the field, hence the 1: with that pixel at 499 and a
    // width of 400, the card starts at 100 and ends on 499 as well.
    const int x = rtl ? corner.x() + 1 - width : corner.x();
    setGeometry(x, corner.y() + 2, width, height);
}

bool SuggestionList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (!isVisible() || m_count == 0) {
                break;
            }
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                moveHighlight(key == Qt::Key_Down ? 1 : -1);
                return true;
            }
            if (key == Qt::Key_Escape) {
                dismiss();
                return true;
            }
            // Enter goes on to the field: its handler reads highlighted().
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup opening or the window losing activation leaves the list open, since the
            // field has the focus back afterwards.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                dismiss();
            }
            break;
        }
        case QEvent::Hide:
            dismiss();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (isVisible()) {
                place();
            }
            break;
        default:
            break;
        }
    } else if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace core
