#pragma once

#include "catalogue/RankStore.h"
#include "core/shell/ListScreen.h"
#include "core/ui/RecordCard.h"

#include <optional>
#include <vector>

namespace catalogue {

// What the ranks screen shows: loading at first, then the ranks or the reason they could not be
// read.
struct ClientRanksState : core::ListState
{
    std::vector<ClientRank> ranks;
};

// The client ranks ("/rank"): each rank with its price level and its number of clients, added and
// edited through ClientRankFormDialog, deleted after a confirmation. The list loads on the
// database thread, so the window stays responsive and shows its loading state meanwhile.
class ClientRanksScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit ClientRanksScreen(QWidget *parent = nullptr);

    const ClientRanksState &state() const { return m_state; }

    // Opens the form for a new rank (none) or for rank; after a save, shows its message and
    // reloads.
    void openClientRankForm(const std::optional<ClientRank> &rank);
    // Asks first; a deleted rank leaves the loaded list without a reload.
    void confirmAndDeleteRank(const ClientRank &rank);

    // The row of the rank at index in the loaded list.
    core::RecordCard rankCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.ranks.size()); }

private:
    ClientRanksState m_state;
};

} // namespace catalogue
