/*
 * Lists the ranks as cards and connects adding, editing and deleting to them. The constructor
 * gives the base class its callbacks and then starts the first load; a load replaces m_state.ranks
 * as a whole, and rankCard builds a row from that vector by index. A card's buttons lead back to
 * openClientRankForm and confirmAndDeleteRank.
 */
#include "catalogue/ClientRanksScreen.h"

#include "catalogue/ClientRankFormDialog.h"
#include "catalogue/RankBadge.h"
#include "core/i18n/Language.h"
#include "core/text/Format.h"

namespace catalogue {

namespace palette = core::palette;

ClientRanksScreen::ClientRanksScreen(QWidget *parent)
    : core::ListScreen(QStringLiteral("rank"), parent)
{
    setState(m_state);
    setObjectName(QStringLiteral("clientRanksScreen"));
    setTitleKey("menu_rank");
    setHeading(QStringLiteral("military_tech"), "rang_titre", QStringLiteral("ranksHeading"));
    setHelpText("rang_aide", QStringLiteral("ranksHelp"));
    setRows(QStringLiteral("ranksList"), "rang_aucun",
            [this](int index) { return rankCard(index); });
    setAddButton(QStringLiteral("addRankButton"), "rang_ajouter",
                 [this] { openClientRankForm(std::nullopt); });
    // The reading lambda captures nothing of the screen, since it runs on the database thread;
    // only the second one touches m_state.
    setLoader<std::vector<ClientRank>>(
        [](core::SqlRunner &db) { return listRanks(db); },
        [this](std::vector<ClientRank> ranks) { m_state.ranks = std::move(ranks); });
    // Comes last because it needs the loader set just above.
    reload();
}

void ClientRanksScreen::openClientRankForm(const std::optional<ClientRank> &rank)
{
    openForm([this, &rank] { return ClientRankFormDialog::ask(this, rank); });
}

void ClientRanksScreen::confirmAndDeleteRank(const ClientRank &rank)
{
    // Both callbacks take the id by value, so neither depends on rank still existing when it runs.
    const qint64 id = rank.id;
    confirmAndDelete(
        "rang_confirmer_suppr", rank.nom, [id](core::SqlRunner &db) { return deleteRank(db, id); },
        [this, id] {
            std::erase_if(m_state.ranks, [id](const ClientRank &r) { return r.id == id; });
        });
}

core::RecordCard ClientRanksScreen::rankCard(int index)
{
    // A copy, because the button actions below keep it: a load or a delete may change the vector
    // while they still hold the rank. An index outside the list makes at throw std::out_of_range.
    const ClientRank rank = m_state.ranks.at(static_cast<std::size_t>(index));
    core::RecordCard card;
    card.leading = {
        core::cardAvatar(QString::number(rank.niveauPrix), levelColour(rank.niveauPrix))};
    // The name keeps its own order inside a line of the other direction ("Gros (B2B)" in Arabic).
    card.title = {core::cardUserText(rank.nom, {}, QFont::DemiBold)};
    const QString clients =
        core::tr("rang_nb_clients")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(rank.clientCount)));
    card.subtitle = {
        core::cardText(core::tr(QStringLiteral("rang_niveau_") + QString::number(rank.niveauPrix)) +
                           core::kRowSeparator + clients,
                       palette::kMuted)};
    card.actions = {
        core::editAction([this, rank] { openClientRankForm(rank); }),
        core::deleteAction([this, rank] { confirmAndDeleteRank(rank); }),
    };
    return card;
}

} // namespace catalogue
