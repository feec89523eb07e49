#include "cashbook/CashBookScreen.h"

#include "cashbook/AddChargeDialog.h"
#include "cashbook/AdjustCashDialog.h"
#include "core/base/FreeAway.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/ui/Icons.h"
#include "core/ui/PeriodChips.h"
#include "core/ui/Theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace cashbook {
namespace {

namespace palette = core::palette;

bool isDeletable(const CashMovement &m)
{
    return m.mouvement == QLatin1String("charge") || m.mouvement == QLatin1String("ajustement");
}

// Typed text keeps its own direction inside a line of the other one.
QString isolated(const QString &text)
{
    return u'\u2068' + text + u'\u2069';
}

// A row's details, typed text in its own direction. A payment's are its party's name and the note
// typed with it, joined "name : note" by the accounts: each keeps its own direction, so that an
// Arabic name does not pull a French note into its order (nor the other way round), and each is a
// piece of its own, so that a row short of room cuts the note after its first word rather than
// leaving it out behind a name.
core::CardLine shownDetails(const CashMovement &m)
{
    const QString described = describeMovementDetails(m.details);
    const bool payment = m.mouvement == QLatin1String("versement_client") ||
                         m.mouvement == QLatin1String("versement_fournisseur");
    const QString joint = QStringLiteral(" : ");
    const qsizetype colon = payment ? described.indexOf(joint) : -1;
    const QString lead = QStringLiteral("   ");
    if (colon < 0) {
        return {core::cardText(lead + isolated(described))};
    }
    return {core::cardText(lead + isolated(described.left(colon)) + joint),
            core::cardText(isolated(described.mid(colon + joint.size())))};
}

QLabel *amountLabel(const QString &objectName, const char *look, const char *tone)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setProperty("look", QString::fromLatin1(look));
    label->setProperty("tone", QString::fromLatin1(tone));
    return label;
}

} // namespace

CashBookScreen::CashBookScreen(QWidget *parent)
    : core::ListScreen(QStringLiteral("balance"), parent)
{
    setState(m_state);
    setObjectName(QStringLiteral("cashBookScreen"));
    setTitleKey("menu_balance");

    auto *adjust = new QPushButton;
    adjust->setObjectName(QStringLiteral("adjustCashButton"));
    adjust->setProperty("look", QStringLiteral("text"));
    adjust->setIcon(core::materialIcon(QStringLiteral("calculate"), palette::kPrimary, 20));
    core::bindToolTip(adjust, "bal_ajuster");
    // On a narrow window the icon alone leaves the title its room; the tooltip and the accessible
    // name keep the words.
    const auto labelAdjust = [this, adjust] {
        adjust->setText(m_narrow ? QString() : core::tr("bal_ajuster"));
        adjust->setAccessibleName(core::tr("bal_ajuster"));
    };
    core::onRetranslate(adjust, labelAdjust);
    connect(this, &core::PageScaffold::narrowChanged, adjust, [this, labelAdjust](bool narrow) {
        m_narrow = narrow;
        labelAdjust();
    });
    connect(adjust, &QPushButton::clicked, this, [this] { openAdjustCashDialog(); });
    addLeadingBarAction(adjust);

    addHeaderFigures(buildBalanceCard());
    m_period = new core::PeriodChips;
    connect(m_period, &core::PeriodChips::periodChanged, this, &CashBookScreen::reload);
    addHeaderWidget(m_period);
    addSearchField("bal_recherche");
    addHeaderFigures(buildTotalsLine(), HeaderPlace::BelowSearch);

    setRows(QStringLiteral("movementList"), "bal_aucun",
            [this](int index) { return movementCard(index); });
    QPushButton *add = setAddButton(QStringLiteral("addChargeButton"), "bal_ajouter_charge",
                                    [this] { openAddChargeDialog(); });
    add->setIcon(
        core::materialIcon(QStringLiteral("remove_circle_outline"), palette::kOnPrimary, 22));

    setLoaderWithKeys<Loaded>(
        [this] {
            // The period's days are read here, on the UI thread, for the read to take along.
            const auto bounds = m_period->bounds();
            return std::function<Loaded(core::SqlRunner &)>([bounds](core::SqlRunner &db) {
                Loaded loaded;
                static_cast<CashMovements &>(loaded) =
                    listCashMovements(db, bounds.first, bounds.second);
                // Without an end to the period the newest row already carries the till's
                // balance: the ledger is not summed a second time.
                loaded.balance =
                    !bounds.second && !loaded.empty() ? loaded[0].balanceAfter : cashBalance(db);
                return loaded;
            });
        },
        [this](Loaded loaded) { takeLoaded(std::move(loaded)); },
        // The kinds and details are searched as the interface shows them.
        [](const Loaded &movements, const QString &language) {
            return movements.searchIndex(language);
        });

    core::onRetranslate(this, [this] {
        showBalance();
        filterChanged();
    });
    reload();
}

QWidget *CashBookScreen::buildBalanceCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("balanceCard"));
    card->setProperty("look", QStringLiteral("card"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    m_balanceIcon = new QLabel;
    m_balanceIcon->setObjectName(QStringLiteral("balanceIcon"));
    row->addWidget(m_balanceIcon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("balanceLabel"));
    label->setProperty("look", QStringLiteral("help"));
    core::bindText(label, "bal_solde");
    column->addWidget(label);
    m_balanceAmount = amountLabel(QStringLiteral("balanceAmount"), "bigAmount", "success");
    column->addWidget(m_balanceAmount);
    row->addLayout(column, 1);
    return card;
}

QWidget *CashBookScreen::buildTotalsLine()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("totalsLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *inLabel = new QLabel;
    auto *separator = new QLabel(core::partSeparator());
    auto *outLabel = new QLabel;
    m_inflowAmount = amountLabel(QStringLiteral("inflowTotal"), "amount", "success");
    m_outflowAmount = amountLabel(QStringLiteral("outflowTotal"), "amount", "danger");
    for (QWidget *part : {static_cast<QWidget *>(inLabel), static_cast<QWidget *>(m_inflowAmount),
                          static_cast<QWidget *>(separator), static_cast<QWidget *>(outLabel),
                          static_cast<QWidget *>(m_outflowAmount)}) {
        row->addWidget(part);
    }
    row->addStretch();
    core::onRetranslate(line, [inLabel, outLabel] {
        inLabel->setText(core::tr("bal_entrees") + core::labelColon());
        outLabel->setText(core::tr("bal_sorties") + core::labelColon());
    });
    showTotals();
    return line;
}

CashBookScreen::~CashBookScreen()
{
    core::freeAway(std::move(m_state.movements));
}

void CashBookScreen::takeLoaded(Loaded loaded)
{
    // Freeing the rows they replace, several hundred thousand of them, would stall the window.
    core::freeAway(
        std::exchange(m_state.movements, std::move(static_cast<CashMovements &>(loaded))));
    m_state.balance = loaded.balance;
    showBalance();
    filterChanged();
}

void CashBookScreen::filterChanged()
{
    // The search keys were made with the load; a keystroke is one search through them.
    m_state.shown = searchMatches();
    m_state.totals = m_state.movements.totals(m_state.shown);
    showTotals();
    showRows();
}

void CashBookScreen::showBalance()
{
    const bool negative = core::moneySign(m_state.balance) < 0;
    const QColor colour = negative ? palette::kDanger : palette::kSuccess;
    m_balanceIcon->setPixmap(
        core::materialPixmap(core::menuIcon(QStringLiteral("/balance")), colour, 40));
    core::setDirectedText(m_balanceAmount, core::formatMoneyDisplay(m_state.balance));
    core::setStyleProperty(m_balanceAmount, "tone",
                           negative ? QStringLiteral("danger") : QStringLiteral("success"));
}

void CashBookScreen::showTotals()
{
    m_inflowAmount->setText(core::formatMoneyDisplay(m_state.totals.cashInflowTotal));
    m_outflowAmount->setText(core::formatMoneyDisplay(m_state.totals.cashOutflowTotal));
}

core::RecordCard CashBookScreen::movementCard(int index)
{
    core::RecordCard card;
    if (index < 0 || index >= rowCount()) {
        return card;
    }
    const CashMovement m = m_state.movements[m_state.shown[static_cast<std::size_t>(index)]];
    const double amount = core::roundToCents(m.montant);
    const bool in = core::moneySign(amount) > 0;
    const QColor colour = in ? palette::kSuccess : palette::kDanger;
    card.leading = {core::cardIconBadge(movementIcon(m.mouvement), colour,
                                        in ? palette::kSuccessTint : palette::kDangerPale)};
    if (core::isArabic() && m.mouvement == QLatin1String("charge") &&
        chargeTypeOf(m.details) != ChargeType::Charge) {
        // Money put into or taken out of the till is no expense: the Arabic row is named by its
        // kind alone, where the French one keeps the charge's word before it.
        card.title = {core::cardText(describeMovementDetails(m.details), {}, QFont::DemiBold)};
    } else {
        card.title = {
            core::cardText(core::tr(QStringLiteral("mvt_") + m.mouvement), {}, QFont::DemiBold)};
        card.title.append(shownDetails(m));
    }
    QStringList parts{core::isolateNumber(core::formatStoredDate(m.date))};
    if (!m.username.isEmpty()) {
        parts << isolated(m.username);
    }
    parts << core::labelled("bal_solde_apres", core::formatMoneyDisplay(m.balanceAfter));
    card.subtitle = {core::cardText(core::joinedLine(parts), palette::kMuted)};
    card.trailing = {core::cardText(core::formatSignedMoneyDisplay(amount), colour, QFont::Bold)};
    if (isDeletable(m)) {
        card.actions = {core::deleteAction([this, m] { confirmAndDeleteMovement(m); })};
    }
    return card;
}

void CashBookScreen::openAddChargeDialog()
{
    const QPointer<CashBookScreen> self(this);
    const std::optional<QString> key = AddChargeDialog::ask(this);
    if (key && self) {
        core::showMessage(this, *key, true);
        reload();
    }
}

void CashBookScreen::openAdjustCashDialog()
{
    const QPointer<CashBookScreen> self(this);
    const std::optional<QString> key = AdjustCashDialog::ask(this, m_state.balance);
    if (key && self) {
        core::showMessage(this, *key, true);
        reload();
    }
}

void CashBookScreen::confirmAndDeleteMovement(const CashMovement &movement)
{
    const qint64 id = movement.id;
    const QString name = describeMovementDetails(movement.details) + QStringLiteral(" (") +
                         core::formatMoneyDisplay(std::abs(core::roundToCents(movement.montant))) +
                         QLatin1Char(')');
    confirmAndDelete(
        "bal_confirmer_suppr", name,
        [id](core::SqlRunner &db) { return deleteCashMovement(db, id); },
        // The balances after every newer row change with it.
        [this] { reload(); });
}

} // namespace cashbook
