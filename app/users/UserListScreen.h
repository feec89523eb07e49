#pragma once

#include "core/shell/ListScreen.h"
#include "core/ui/RecordCard.h"
#include "users/UserStore.h"

#include <optional>
#include <vector>

namespace users {

// What the users screen shows: the accounts as loaded, and those that pass the search.
struct UserListState : core::ListState
{
    std::vector<UserAccount> users;
    std::vector<UserAccount> shown;
};

// The accounts that can log in ("/users", administrators only): each with its id, name and role,
// added and edited through UserFormDialog, deleted after a confirmation, except the logged-in
// administrator's own account, which has no delete action. Results show for 2 seconds.
class UserListScreen final : public core::ListScreen
{
    Q_OBJECT
public:
    explicit UserListScreen(QWidget *parent = nullptr);

    const UserListState &state() const { return m_state; }

    // Opens the form for a new account (none) or for account; after a save, shows its message,
    // shows the side menu's user again (one's own account may have been renamed) and reloads.
    void openUserForm(const std::optional<UserAccount> &account);
    // Asks first; a deleted account leaves the loaded list without a reload.
    void confirmAndDeleteUser(const UserAccount &account);

    // The row of the shown account at index.
    core::RecordCard userCard(int index);

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override;

private:
    UserListState m_state;
};

} // namespace users
