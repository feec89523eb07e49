/*
 * Builds the card at the head of a sale and keeps it free of any sale logic: user actions leave as
 * signals, and the values to show come in through the setters. The constructor creates the widgets
 * and connects them, while arrange() places those same widgets in a row or a column each time the
 * narrow state is reported. The client list keeps the walk-in customer at index 0 with id 0, a
 * position that filling, translation and selection all count on.
 */
#include "sales/SaleHeaderCard.h"

#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace sales {
namespace {

namespace palette = core::palette;

} // namespace

SaleHeaderCard::SaleHeaderCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("saleHeaderCard"));
    setProperty("look", QStringLiteral("card"));

    m_number = core::textField("numberEdit");
    m_numberBox = core::labelledField("col_num", m_number);
    // The field was made without naming a parent, so its box is attached to the card here, which
    // then owns it.
    m_numberBox->setParent(this);
    m_date = new QPushButton(this);
    m_date->setObjectName(QStringLiteral("dateButton"));
    m_date->setProperty("look", QStringLiteral("outlined"));
    m_date->setIcon(core::materialIcon(QStringLiteral("calendar_today"), palette::kPrimary, 18));
    core::bindToolTip(m_date, "col_date");
    m_date->setAccessibleDescription(core::tr("col_date"));
    m_clients = new QComboBox(this);
    m_clients->setObjectName(QStringLiteral("clientBox"));
    m_clients->setMinimumContentsLength(12);
    m_clients->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_clientBox = core::labelledField("col_client", m_clients);
    m_clientBox->setParent(this);
    m_addClient = new QToolButton(this);
    m_addClient->setObjectName(QStringLiteral("addClientButton"));
    m_addClient->setProperty("look", QStringLiteral("tonal"));
    m_addClient->setIcon(core::materialIcon(QStringLiteral("person_add"), palette::kPrimary, 22));
    core::bindToolTip(m_addClient, "cli_ajouter");
    m_addClient->setAccessibleName(core::tr("cli_ajouter"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("clientInfoLabel"));
    m_info->setProperty("look", QStringLiteral("help"));
    m_info->setTextFormat(Qt::RichText);
    m_info->setWordWrap(true);
    core::setLanguageDirection(m_info);

    // textEdited fires for typing only, not for a text set by the program, so setNumber doesn't
    // come back as numberEdited.
    connect(m_number, &QLineEdit::textEdited, this, &SaleHeaderCard::numberEdited);
    connect(m_date, &QPushButton::clicked, this, &SaleHeaderCard::dateRequested);
    connect(m_addClient, &QToolButton::clicked, this, &SaleHeaderCard::addClientRequested);
    // activated also comes only from the user, so selecting an entry in setClients sends no
    // clientChosen. The id travels as the item's data, which makes the signal independent of the
    // order of the list.
    connect(m_clients, &QComboBox::activated, this,
            [this](int index) { Q_EMIT clientChosen(m_clients->itemData(index).toLongLong()); });
    core::onRetranslate(this, [this] {
        // Only the walk-in entry is a translated text; the others are client names. Before the
        // first setClients the box is empty and there is nothing to rename.
        if (m_clients->count() > 0) {
            m_clients->setItemText(0, core::tr("vente_passage"));
        }
    });
    core::onNarrowChanged(this, [this](bool narrow) { arrange(narrow); });
}

void SaleHeaderCard::arrange(bool narrow)
{
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting it also removes its nested rows but leaves the widgets alive, as they
    // belong to the card. On the first call there is none, and deleting null does nothing.
    delete layout();
    if (narrow) {
        // The wide form fixes both the minimum and the maximum width, so both are released here;
        // otherwise the fields would keep 170 and 340 pixels in the column.
        m_number->setMinimumWidth(0);
        m_number->setMaximumWidth(QWIDGETSIZE_MAX);
        m_clients->setMinimumWidth(0);
        m_clients->setMaximumWidth(QWIDGETSIZE_MAX);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        auto *first = new QHBoxLayout;
        first->addWidget(m_numberBox, 1);
        first->addWidget(m_date, 0, Qt::AlignBottom);
        auto *second = new QHBoxLayout;
        second->addWidget(m_clientBox, 1);
        second->addWidget(m_addClient, 0, Qt::AlignBottom);
        column->addLayout(first);
        column->addLayout(second);
        column->addWidget(m_info);
        return;
    }
    m_number->setFixedWidth(170);
    m_clients->setFixedWidth(340);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_numberBox);
    row->addWidget(m_date, 0, Qt::AlignBottom);
    row->addWidget(m_clientBox);
    row->addWidget(m_addClient, 0, Qt::AlignBottom);
    // The information line takes the stretch, so it absorbs the spare width of the row while the
    // fields keep their fixed sizes.
    row->addWidget(m_info, 1, Qt::AlignBottom);
}

void SaleHeaderCard::setNumber(const QString &number)
{
    // Writing an identical text is skipped, which leaves the field untouched when the number the
    // user has just typed is handed back.
    if (m_number->text() != number) {
        core::setFieldText(m_number, number);
    }
}

void SaleHeaderCard::setDate(const QDateTime &date)
{
    m_date->setText(core::formatDateTimeDisplay(date));
}

void SaleHeaderCard::setClients(const std::vector<Client> &clients, qint64 selectedId)
{
    const int count = static_cast<int>(clients.size());
    // Both remembered values start at -1, and a count is never negative, so the first call fills
    // the box even for an empty client list.
    if (count == m_clientCount && selectedId == m_selectedId) {
        return;
    }
    m_clientCount = count;
    m_selectedId = selectedId;
    // Clearing and refilling changes the current index several times; the blocker keeps those
    // passing states from listeners until the method returns.
    const QSignalBlocker quiet(m_clients);
    m_clients->clear();
    m_clients->addItem(core::materialIcon(QStringLiteral("person"), palette::kInkSoft, 18),
                       core::tr("vente_passage"), qint64(0));
    for (const Client &client : clients) {
        m_clients->addItem(client.nom, client.id);
    }
    // findData gives -1 for an id that isn't in the list, and the walk-in entry is then selected.
    const int selected = m_clients->findData(selectedId);
    m_clients->setCurrentIndex(selected < 0 ? 0 : selected);
}

void SaleHeaderCard::setClientInfo(const Client *client, int level)
{
    // The level becomes part of the translation key: level 2 looks up "rang_niveau_2".
    const QString levelText = core::tr(QStringLiteral("rang_niveau_%1").arg(level));
    // The label renders rich text, so the stored rank is escaped; a "<" in it would otherwise be
    // read as markup. Without a client or a rank the level stands alone.
    QString html = (client && !client->rang.isEmpty())
                       ? client->rang.toHtmlEscaped() + QStringLiteral(" - ") + levelText
                       : levelText;
    if (client) {
        html += QStringLiteral("&nbsp; \u2022 &nbsp;") + core::tr("cli_credit") +
                QStringLiteral(" : ") +
                QStringLiteral("<b style=\"color:%1\">%2</b>")
                    .arg(core::balanceColour(client->credit).name(),
                         core::formatMoneyDisplay(client->credit).toHtmlEscaped());
    }
    m_info->setText(html);
}

} // namespace sales
