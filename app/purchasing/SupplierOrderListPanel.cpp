/*
 * Shows supplier orders as a flat list in which an open order is followed by its lines. showOrders
 * turns the orders and the set of open ids into rows of indexes, and the card list then asks
 * rowCard for the card at each index. The orders belong to the caller and are held by reference,
 * so showOrders has to run after each change to them, before a row is drawn or looked up. A tap
 * changes the open set and rebuilds the rows the same way.
 */
#include "purchasing/SupplierOrderListPanel.h"

#include "catalogue/ProductUnits.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "purchasing/SupplierOrderStore.h"

#include <QVBoxLayout>

namespace purchasing {
namespace {

namespace palette = core::palette;

// Decides the colour, the icon and the actions of a row; any other state text is drawn as
// received.
bool isPending(const SupplierOrder &order)
{
    return order.etat == QLatin1String(kOrderPending);
}

// Orange while the order waits, green once received.
QColor stateColour(const SupplierOrder &order)
{
    return isPending(order) ? palette::kWarning : palette::kSuccess;
}

QString linesText(std::size_t count)
{
    return core::tr("achat_nb_lignes")
        .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(count)));
}

} // namespace

// Keeps a reference to orders, not a copy: the vector must outlive the panel. No row exists until
// showOrders is called.
SupplierOrderListPanel::SupplierOrderListPanel(const std::vector<SupplierOrder> &orders,
                                               Actions actions, QWidget *parent)
    : QWidget(parent), m_orders(orders), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ordersPanel"));
    m_list = new core::CardList;
    m_list->setObjectName(QStringLiteral("orderList"));
    m_list->setEmptyTextKey(QStringLiteral("cmd_aucun"));
    m_list->setItemBuilder([this](int index) { return rowCard(index); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
}

// Three orders with the second open on two lines give the rows (0, -1), (1, -1), (1, 0), (1, 1),
// (2, -1).
void SupplierOrderListPanel::showOrders()
{
    QSet<qint64> stillThere;
    m_rows.clear();
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        const SupplierOrder &order = m_orders[i];
        m_rows.push_back({static_cast<int>(i), -1});
        if (!m_open.contains(order.id)) {
            continue;
        }
        stillThere.insert(order.id);
        for (std::size_t line = 0; line < order.lines.size(); ++line) {
            m_rows.push_back({static_cast<int>(i), static_cast<int>(line)});
        }
    }
    // Only ids met in this pass are kept, so an order that has gone leaves nothing behind in the
    // open set.
    m_open = stillThere;
    // Set last, once m_rows is complete, because the list builds its cards from these indexes.
    m_list->setItemCount(static_cast<int>(m_rows.size()));
}

void SupplierOrderListPanel::toggleOrder(qint64 orderId)
{
    // remove answers true when the id was there, which folds the order; otherwise the order is
    // opened.
    if (!m_open.remove(orderId)) {
        m_open.insert(orderId);
    }
    showOrders();
}

int SupplierOrderListPanel::rowOfOrder(qint64 orderId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // The rows of an open order's lines carry the same order index, so the test on line picks
        // out the order's own row.
        if (m_rows[i].line < 0 && m_orders[m_rows[i].order].id == orderId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

core::RecordCard SupplierOrderListPanel::rowCard(int index)
{
    // An index outside the rows gives an empty card instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const Row &row = m_rows[index];
    const SupplierOrder &order = m_orders[row.order];
    return row.line < 0 ? orderCard(order) : lineCard(order, row.line);
}

core::RecordCard SupplierOrderListPanel::orderCard(const SupplierOrder &order)
{
    const QColor colour = stateColour(order);
    core::RecordCard card;
    card.leading = {core::cardIconBadge(isPending(order) ? QStringLiteral("hourglass_empty")
                                                         : QStringLiteral("check"),
                                        colour, palette::faded(colour, 38))};
    card.title = {core::cardUserText(order.num, {}, QFont::DemiBold)};
    if (!order.supplierName.isEmpty()) {
        card.title.append(core::cardText(QStringLiteral("  ")));
        card.title.append(core::cardUserText(order.supplierName));
    }
    // The label key is made from the stored state, as in cmd_etat_en_attente, so each state needs
    // its own translation.
    card.title.append(
        core::cardFilledChip(core::tr(QStringLiteral("cmd_etat_") + order.etat), colour, 9));
    card.subtitle = {core::cardText(core::isolateNumber(core::formatStoredDate(order.date))),
                     core::cardText(core::partSeparator() + linesText(order.lines.size()))};
    // The estimated total closes the row (under the other lines on a narrow window), so that an
    // order's row and the rows of its lines, which end with their amounts, are one height.
    card.trailing = {core::cardText(core::tr("cmd_total_estime") + core::labelColon() +
                                    core::formatMoneyDisplay(orderEstimatedTotal(order)))};
    // The action runs after the click, when the orders may have been read again: it keeps its own
    // copy of the order.
    const auto run = [&order](const std::function<void(const SupplierOrder &)> &action) {
        // Capturing order by value copies the whole order with its lines, although the outer
        // lambda holds only a reference. An action that was not supplied makes the click do
        // nothing.
        return [action, order] {
            if (action) {
                action(order);
            }
        };
    };
    card.actions.append(
        {QStringLiteral("print"), palette::kPrimary, core::tr("imprimer"), run(m_actions.print)});
    // The store checks the state again when it deletes or receives, since the order drawn here may
    // have changed in the meantime.
    if (isPending(order)) {
        card.actions.append({QStringLiteral("move_to_inbox"), palette::kSuccess,
                             core::tr("cmd_receptionner"), run(m_actions.receive)});
        card.actions.append(core::deleteAction(run(m_actions.remove)));
    }
    // The tap needs only the id, which still names the same order after the vector has been read
    // again, where a reference or an index might not.
    const qint64 id = order.id;
    card.onTap = [this, id] { toggleOrder(id); };
    card.indicator =
        m_open.contains(order.id) ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
    return card;
}

core::RecordCard SupplierOrderListPanel::lineCard(const SupplierOrder &order, int index) const
{
    // index comes from a row made by showOrders, so it is in range as long as the orders have not
    // changed since.
    const SupplierOrderLine &line = order.lines[static_cast<std::size_t>(index)];
    core::RecordCard card;
    card.leading = {core::cardIcon(QStringLiteral("inventory_2"), palette::kMuted)};
    card.title = {core::cardUserText(line.nom)};
    card.subtitle = {core::cardUserText(line.code)};
    // Reads as quantity x price = amount: 3 at 2.5 ends with 7.5. The amounts of an order's lines
    // add up to the total on its own row, apart from display rounding.
    card.trailing = {core::cardText(
        catalogue::quantityWithUnit(line.quantite, line.unite) + QStringLiteral("  x  ") +
        core::formatMoneyDisplay(line.prix_achat) + QStringLiteral("  =  ") +
        core::formatMoneyDisplay(line.quantite * line.prix_achat))};
    return card;
}

} // namespace purchasing
