/*
 * Lists the accounts and lets the user search, add, edit and delete them. The loader fills
 * m_state.users, filterChanged copies the matching accounts into m_state.shown, and rowCount and
 * userCard serve the rows from shown by index. A saved form reloads the accounts from the
 * database, while a deletion takes the account out of both vectors in memory.
 */
#include "users/UserListScreen.h"

#include "core/i18n/Language.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/shell/RouteTable.h"
#include "core/shell/SideMenu.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "users/UserFormDialog.h"

#include <QPointer>
#include <QPushButton>

namespace users {
namespace {

namespace palette = core::palette;

constexpr int kMessageMs = 2000;
constexpr int kBadgeSize = 36;

// The chip of a stored role; a text the program does not give (an account made by hand) is grey.
QColor roleColour(const QString &role)
{
    // The comparisons are case-sensitive: "Admin" is not "admin" and ends up grey.
    if (role == QLatin1String("admin")) {
        return palette::kDanger;
    }
    if (role == QLatin1String("agent")) {
        return palette::kPrimary;
    }
    if (role == QLatin1String("livreur")) {
        return palette::kSuccess;
    }
    if (role == QLatin1String("fournisseur")) {
        return palette::kAccent;
    }
    return palette::kMuted;
}

} // namespace

UserListScreen::UserListScreen(QWidget *parent) : core::ListScreen(QStringLiteral("users"), parent)
{
    // Handed over in the body because m_state is constructed only after the base class.
    setState(m_state);
    setObjectName(QStringLiteral("userListScreen"));
    setMessageDuration(kMessageMs);
    setTitleKey("menu_users");
    setHeading(core::menuIcon(QStringLiteral("/users")), "users_titre",
               QStringLiteral("usersHeading"));
    addSearchField("users_recherche");
    setRows(QStringLiteral("usersList"), "users_aucun",
            [this](int index) { return userCard(index); });
    QPushButton *add = setAddButton(QStringLiteral("addUserButton"), "users_ajouter",
                                    [this] { openUserForm(std::nullopt); });
    add->setIcon(core::materialIcon(QStringLiteral("person_add"), palette::kOnPrimary, 22));
    // The first function works only with its runner and touches no member of the screen. The
    // second applies the search text again, so a reload keeps the current filter.
    setLoader<std::vector<UserAccount>>([](core::SqlRunner &db) { return listUsers(db); },
                                        [this](std::vector<UserAccount> accounts) {
                                            m_state.users = std::move(accounts);
                                            filterChanged();
                                        });
    // Comes last, once the loader and the row callback are in place.
    reload();
}

void UserListScreen::filterChanged()
{
    const QString query = searchText();
    // Rebuilt from the full list each time, so a shortened query brings back accounts that a
    // longer one had left out.
    m_state.shown.clear();
    for (const UserAccount &account : m_state.users) {
        if (matchesUserSearch(account, query)) {
            m_state.shown.push_back(account);
        }
    }
    showRows();
}

void UserListScreen::openUserForm(const std::optional<UserAccount> &account)
{
    // ask waits while the dialog is open and the screen may be destroyed meanwhile; the guarded
    // pointer is then null and no member is touched.
    const QPointer<UserListScreen> self(this);
    const std::optional<QString> key = UserFormDialog::ask(this, account);
    if (!key || !self) {
        return;
    }
    core::showMessage(this, *key, true, kMessageMs);
    for (core::SideMenu *menu : {sideMenu(), drawerMenu()}) {
        // Either menu may be absent.
        if (menu) {
            menu->showSessionUser();
        }
    }
    reload();
}

void UserListScreen::confirmAndDeleteUser(const UserAccount &account)
{
    const qint64 id = account.id;
    confirmAndDelete(
        "users_confirmer_suppr", account.username,
        [id](core::SqlRunner &db) { return deleteUser(db, id); },
        [this, id] {
            // Both lists must lose the account: rowCount counts shown, and an account left in
            // users would come back with the next search.
            std::erase_if(m_state.users, [id](const UserAccount &a) { return a.id == id; });
            std::erase_if(m_state.shown, [id](const UserAccount &a) { return a.id == id; });
        });
}

core::RecordCard UserListScreen::userCard(int index)
{
    // at() throws on an index past the end; a negative one becomes a huge size_t and throws as
    // well.
    const UserAccount account = m_state.shown.at(static_cast<std::size_t>(index));
    core::RecordCard card;
    card.leading = {core::cardAvatar(QString::number(account.id), palette::kPressed, kBadgeSize,
                                     palette::kInk)};
    // U+2068 and U+2069 isolate the name's writing direction, so a right-to-left name does not
    // reorder the text around it.
    card.title = {core::cardText(u'\u2068' + account.username + u'\u2069', {}, QFont::DemiBold)};
    card.subtitle = {core::cardFilledChip(core::tr(QStringLiteral("role_") + account.role),
                                          roleColour(account.role))};
    // The action keeps its own copy of the account, since shown may be rebuilt before the click
    // and the index would then mean another row.
    card.actions = {core::editAction([this, account] { openUserForm(account); })};
    // deleteUser refuses one's own account too, so this only spares the user a refusal.
    if (account.id != core::session().userId) {
        card.actions.append(core::deleteAction([this, account] { confirmAndDeleteUser(account); }));
    }
    return card;
}

} // namespace users
