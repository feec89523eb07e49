#pragma once

#include "catalogue/RankStore.h"
#include "core/shell/PageScaffold.h"
#include "core/ui/RecordCard.h"

#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace core {
class CardList;
}

namespace catalogue {

// What the ranks screen shows: loading at first, then the ranks or the reason they could not be
// read.
struct ClientRanksState
{
    std::vector<ClientRank> ranks;
    bool loading = true;
    std::optional<QString> loadError;
};

// The client ranks ("/rank"): each rank with its price level and its number of clients, added and
// edited through ClientRankFormDialog, deleted after a confirmation. The list loads on the
// database thread, so the window stays responsive and shows its loading state meanwhile.
class ClientRanksScreen final : public core::PageScaffold
{
    Q_OBJECT
public:
    explicit ClientRanksScreen(QWidget *parent = nullptr);

    const ClientRanksState &state() const { return m_state; }

    void reloadClientRanks();
    // Opens the form for a new rank (none) or for rank; after a save, shows its message and
    // reloads.
    void openClientRankForm(const std::optional<ClientRank> &rank);
    // Asks first; a deleted rank leaves the loaded list without a reload.
    void confirmAndDeleteRank(const ClientRank &rank);

    // The row of the rank at index in the loaded list.
    core::RecordCard rankCard(int index);
    core::CardList *list() const { return m_list; }

private:
    void render();

    ClientRanksState m_state;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorText = nullptr;
    core::CardList *m_list = nullptr;
};

} // namespace catalogue
