/*
 * Lists the suppliers as cards and opens their form, statement and deletion. The base class runs
 * the loading, the search and the list. This code gives it the reading function, the searched
 * texts and the card of each row. Loaded rows stay in m_state.suppliers, and the search only
 * changes the indexes in m_state.shown, so typing never goes back to the database.
 */
#include "purchasing/SuppliersScreen.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "purchasing/SupplierFormDialog.h"
#include "purchasing/SupplierStatementDialog.h"

#include <QAbstractButton>

namespace purchasing {
namespace {

namespace palette = core::palette;

const auto kDot = QStringLiteral("  \u2022  ");

} // namespace

QStringList supplierSearchFields(const SupplierSummary &supplier)
{
    return {supplier.nom, supplier.telephone, supplier.adresse};
}

SuppliersScreen::SuppliersScreen(QWidget *parent)
    : core::ListScreen(QStringLiteral("fournisseurs"), parent)
{
    // Handed over in the body because m_state is built after the base class, and so cannot be used
    // by its constructor.
    setState(m_state);
    setObjectName(QStringLiteral("suppliersScreen"));
    setTitleKey("menu_fournisseurs");
    setHeading(QStringLiteral("local_shipping"), "four_titre", QStringLiteral("suppliersHeading"));
    addSearchField("four_recherche");
    setRows(QStringLiteral("supplierList"), "four_aucun",
            [this](int index) { return supplierCard(index); });
    setAddButton(QStringLiteral("addSupplierButton"), "four_ajouter",
                 [this] { openSupplierForm(std::nullopt); });
    floatingButton()->setIcon(
        core::materialIcon(QStringLiteral("add_business"), palette::kOnPrimary, 22));
    setLoader<std::vector<SupplierSummary>>(
        [](core::SqlRunner &db) { return listSuppliersWithBalance(db); },
        [this](std::vector<SupplierSummary> suppliers) {
            // The rows are replaced before filterChanged, because the indexes it computes are only
            // valid for the rows they were computed from.
            m_state.suppliers = std::move(suppliers);
            filterChanged();
        },
        &supplierSearchFields);
    reload();
}

void SuppliersScreen::filterChanged()
{
    m_state.shown = searchMatches();
    showRows();
}

std::vector<SupplierSummary> SuppliersScreen::shownSuppliers() const
{
    return core::rowsAt(m_state.suppliers, m_state.shown);
}

core::RecordCard SuppliersScreen::supplierCard(int index)
{
    core::RecordCard card;
    // An index outside the shown rows gives an empty card: with three rows shown, 3 is already too
    // far.
    if (index < 0 || index >= rowCount()) {
        return card;
    }
    // Two steps: the list's index picks an entry of shown, and that entry picks the supplier. With
    // shown = {4, 9}, row 1 is suppliers[9].
    const SupplierSummary &supplier =
        m_state.suppliers[static_cast<std::size_t>(m_state.shown[static_cast<std::size_t>(index)])];
    card.leading = {core::cardIconBadge(QStringLiteral("local_shipping"), palette::kMuted,
                                        palette::kBadgeBackground)};
    card.title = {core::cardUserText(supplier.nom, {}, QFont::DemiBold)};
    QStringList parts;
    // Empty parts are left out so that no separator stands alone; the purchases are always there.
    if (!supplier.telephone.isEmpty()) {
        parts << core::isolateNumber(supplier.telephone);
    }
    if (!supplier.adresse.isEmpty()) {
        parts << core::isolated(supplier.adresse);
    }
    // The number and the total are put into the translated sentence, so each language can place
    // them where it needs.
    parts << core::tr("four_nb_achats")
                 .replace(QStringLiteral("{n}"),
                          core::isolateNumber(QString::number(supplier.purchaseCount)))
                 .replace(QStringLiteral("{total}"),
                          core::formatMoneyDisplay(supplier.purchaseTotal));
    card.subtitle = {core::cardText(parts.join(kDot), palette::kMuted)};
    card.trailing = {accounts::balancePiece(supplier.balance)};
    // Each action holds its own copy of the supplier, as a reload may replace the rows while the
    // card is still there.
    card.actions = {
        accounts::statementAction([this, supplier] { openSupplierStatement(supplier); }),
        core::editAction([this, supplier] { openSupplierForm(supplier); }),
        core::deleteAction([this, supplier] { confirmAndDeleteSupplier(supplier); }),
    };
    return card;
}

void SuppliersScreen::openSupplierForm(const std::optional<SupplierSummary> &supplier)
{
    // The supplier is captured by reference, so the form has to be asked before this call returns.
    openForm([this, &supplier] { return SupplierFormDialog::ask(this, supplier); });
}

void SuppliersScreen::openSupplierStatement(const SupplierSummary &supplier)
{
    // The list is read again only when showOver answers true.
    if (accounts::AccountStatementDialog::showOver(new SupplierStatementDialog(supplier, this))) {
        reload();
    }
}

void SuppliersScreen::confirmAndDeleteSupplier(const SupplierSummary &supplier)
{
    // The deletion and the removal of the row need only the id, so neither keeps a reference to
    // the supplier.
    const qint64 id = supplier.id;
    confirmAndDelete(
        "four_confirmer_suppr", supplier.nom,
        [id](core::SqlRunner &db) { return deleteSupplier(db, id); },
        [this, id] { removeLoadedRow(m_state.suppliers, id); });
}

} // namespace purchasing
