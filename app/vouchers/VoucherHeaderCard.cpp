#include "vouchers/VoucherHeaderCard.h"

#include "core/base/Clock.h"
#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/ElidedItemDelegate.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/RecordCard.h"
#include "core/ui/WrappedLabel.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vouchers {
namespace {

namespace palette = core::palette;

// The party's line in the one row: at least this wide, or as wide as it is when shorter.
constexpr int kInfoLeastWidth = 180;

// The parties' box: a name longer than the box shows its beginning then "…", in its own direction,
// where the style would cut a Latin name in an Arabic box at its start; its open list cuts each
// name alike.
class PartyBox final : public QComboBox
{
public:
    explicit PartyBox(QWidget *parent) : QComboBox(parent)
    {
        setItemDelegate(new core::ElidedItemDelegate(this));
    }

    // The list widens to its longest name, but no further than the window: a name longer than
    // that is cut in it rather than beyond the window's edge.
    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget *popup = view()->window();
        const QRect area(window()->mapToGlobal(QPoint()), window()->size());
        QRect shown = popup->geometry();
        shown.setWidth(std::min(shown.width(), area.width()));
        shown.moveLeft(std::clamp(shown.left(), area.left(), area.right() + 1 - shown.width()));
        popup->setGeometry(shown);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        option.currentText =
            core::elidedIsolated(option.currentText, fontMetrics(), std::max(0, field.width() - 2));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

VoucherHeaderCard::VoucherHeaderCard(const VoucherPartyLook &party, QWidget *parent)
    : QFrame(parent), m_look(party)
{
    setObjectName(QStringLiteral("voucherHeaderCard"));
    setProperty("look", QStringLiteral("card"));

    m_number = core::textField("numberEdit");
    m_numberBox = core::labelledField("col_num", m_number);
    m_numberBox->setParent(this);
    m_date = new QPushButton(this);
    m_date->setObjectName(QStringLiteral("dateButton"));
    m_date->setProperty("look", QStringLiteral("outlined"));
    m_date->setIcon(core::materialIcon(QStringLiteral("calendar_today"), palette::kPrimary, 18));
    core::bindToolTip(m_date, "col_date");
    core::onRetranslate(m_date, [this] { nameDate(); });
    m_parties = new PartyBox(this);
    m_parties->setObjectName(QLatin1String(party.boxName));
    m_parties->setMinimumContentsLength(12);
    m_parties->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    core::bindAccessibleName(m_parties, party.labelKey);
    m_partyBox = core::labelledField(party.labelKey, m_parties);
    m_partyBox->setParent(this);
    m_addParty = new QToolButton(this);
    m_addParty->setObjectName(QLatin1String(party.addName));
    m_addParty->setProperty("look", QStringLiteral("tonal"));
    m_addParty->setIcon(core::materialIcon(QLatin1String(party.addIcon), palette::kPrimary, 22));
    core::bindToolTip(m_addParty, party.addKey);
    core::bindAccessibleName(m_addParty, party.addKey);
    m_info = new core::WrappedLabel(this);
    m_info->setObjectName(QStringLiteral("partyInfoLabel"));
    m_info->setProperty("look", QStringLiteral("help"));
    m_info->setTextFormat(Qt::RichText);
    m_info->setVisible(party.showsInfo);
    core::setLanguageDirection(m_info);

    connect(m_number, &QLineEdit::textEdited, this, &VoucherHeaderCard::numberEdited);
    connect(m_date, &QPushButton::clicked, this, &VoucherHeaderCard::dateRequested);
    connect(m_addParty, &QToolButton::clicked, this, &VoucherHeaderCard::addPartyRequested);
    connect(m_parties, &QComboBox::activated, this,
            [this](int index) { Q_EMIT partyChosen(m_parties->itemData(index).toLongLong()); });
    core::onRetranslate(this, [this] {
        if (m_look.firstKey && m_parties->count() > 0) {
            m_parties->setItemText(0, core::tr(m_look.firstKey));
        }
        // The one row's needs follow the language's words and sizes.
        arrange(m_narrowWindow);
        fit();
    });
    core::onNarrowChanged(this, [this](bool narrow) {
        m_narrowWindow = narrow;
        arrange(narrow);
        fit();
    });
}

void VoucherHeaderCard::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!m_page) {
        for (QWidget *above = parentWidget(); above && !m_page; above = above->parentWidget()) {
            m_page = qobject_cast<QScrollArea *>(above);
        }
        if (m_page) {
            m_page->viewport()->installEventFilter(this);
        }
    }
    fit();
}

bool VoucherHeaderCard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_page && watched == m_page->viewport() && event->type() == QEvent::Resize) {
        fit();
    }
    return QFrame::eventFilter(watched, event);
}

void VoucherHeaderCard::fit()
{
    if (!m_page || !m_page->widget() || !isVisible()) {
        return;
    }
    // The card's room: the page's visible width less what stands beside the card in it.
    const int room = m_page->viewport()->width() - (m_page->widget()->width() - width());
    if (!m_stacked && layout()) {
        // The row's needs follow its texts (the date, the party's line), set after it was laid out.
        m_rowNeeds = layout()->minimumSize().width();
    }
    const bool stacked = m_narrowWindow || m_rowNeeds > room;
    if (stacked != m_stacked) {
        arrange(stacked);
        // Back in one row, its texts may have grown while it was stacked.
        if (!stacked && m_rowNeeds > room) {
            arrange(true);
        }
    }
}

void VoucherHeaderCard::arrange(bool narrow)
{
    m_stacked = narrow;
    delete layout();
    if (narrow) {
        // Room for a number, not for the widest glyph of the font, which Qt would keep (a hundred
        // pixels and more in the Arabic font).
        m_number->setMinimumWidth(
            m_number->fontMetrics().horizontalAdvance(QStringLiteral("BV000000")) + 24);
        m_number->setMaximumWidth(QWIDGETSIZE_MAX);
        m_parties->setMinimumWidth(0);
        m_parties->setMaximumWidth(QWIDGETSIZE_MAX);
        m_info->setMinimumWidth(0);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        auto *first = new QHBoxLayout;
        first->addWidget(m_numberBox, 1);
        first->addWidget(m_date, 0, Qt::AlignBottom);
        auto *second = new QHBoxLayout;
        second->addWidget(m_partyBox, 1);
        second->addWidget(m_addParty, 0, Qt::AlignBottom);
        column->addLayout(first);
        column->addLayout(second);
        column->addWidget(m_info);
        return;
    }
    m_number->setFixedWidth(170);
    m_parties->setFixedWidth(340);
    m_info->setMinimumWidth(m_infoNeeds);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_numberBox);
    row->addWidget(m_date, 0, Qt::AlignBottom);
    row->addWidget(m_partyBox);
    row->addWidget(m_addParty, 0, Qt::AlignBottom);
    row->addWidget(m_info, 1, Qt::AlignBottom);
    if (!m_look.showsInfo) {
        row->addStretch(1);
    }
    m_rowNeeds = row->minimumSize().width();
}

void VoucherHeaderCard::setNumber(const QString &number)
{
    if (m_number->text() != number) {
        core::setFieldText(m_number, number);
    }
}

void VoucherHeaderCard::setDate(const QDateTime &date)
{
    if (m_clock) {
        m_clock->stop();
    }
    showDate(date);
}

void VoucherHeaderCard::showDate(const QDateTime &date)
{
    const QString text = core::formatDateTimeDisplay(date);
    if (m_date->text() != text) {
        m_date->setText(text);
        nameDate();
        fit();
    }
}

void VoucherHeaderCard::nameDate()
{
    // Told to a screen reader only when it changes, not at each tick of the clock.
    const QString name = core::labelled("col_date", m_date->text());
    if (m_date->accessibleName() != name) {
        m_date->setAccessibleName(name);
    }
}

void VoucherHeaderCard::followClock()
{
    if (!m_clock) {
        m_clock = new QTimer(this);
        // Often enough that the minute shown turns with the clock's.
        m_clock->setInterval(1000);
        connect(m_clock, &QTimer::timeout, this, [this] { showDate(core::now()); });
    }
    showDate(core::now());
    m_clock->start();
}

bool VoucherHeaderCard::startParties(int count, std::optional<qint64> selected)
{
    if (count == m_partyCount && selected == m_selected) {
        return false;
    }
    m_partyCount = count;
    m_selected = selected;
    m_parties->blockSignals(true);
    m_parties->clear();
    if (m_look.firstKey) {
        m_parties->addItem(core::materialIcon(QStringLiteral("person"), palette::kInkSoft, 18),
                           core::tr(m_look.firstKey), qint64(0));
    }
    return true;
}

void VoucherHeaderCard::addParty(qint64 id, const QString &name)
{
    if (m_look.icon) {
        m_parties->addItem(core::materialIcon(QLatin1String(m_look.icon), palette::kInkSoft, 18),
                           name, id);
    } else {
        m_parties->addItem(name, id);
    }
}

void VoucherHeaderCard::endParties()
{
    const int found = m_selected ? m_parties->findData(*m_selected) : -1;
    m_parties->setCurrentIndex(found < 0 && m_look.firstKey ? 0 : found);
    m_parties->blockSignals(false);
}

void VoucherHeaderCard::setInfoHtml(const QString &html)
{
    m_info->setText(html);
    // In the one row the party's line keeps room for its first words, not one word a line; the
    // card stacks rather than squeeze it further.
    QTextDocument line;
    line.setDefaultFont(m_info->font());
    line.setHtml(html);
    m_infoNeeds = std::min(static_cast<int>(std::ceil(line.idealWidth())), kInfoLeastWidth);
    if (!m_stacked) {
        m_info->setMinimumWidth(m_infoNeeds);
    }
    fit();
}

} // namespace vouchers
