/*
 * Runs the account form as a chain of asynchronous steps: check the input on the window's thread,
 * ask the database whether the name is free, hash a typed password on a worker, then insert or
 * update. Each step starts the next from its result callback. The draft read at submission is
 * copied along the chain, so later steps do not read the widgets again. A failure once the saving
 * state is set goes through refuse, which lifts that state; success hands the store's message key
 * to finish.
 */
#include "users/UserFormDialog.h"

#include "core/db/DatabaseThread.h"
#include "core/db/Worker.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace users {
namespace {

constexpr int kFormWidth = 420;
constexpr int kUsernameLength = 255;

// Shared by all dialogs. hashThenSave copies the pointer into its task, so a change applies to the
// next hashing, not to one under way.
UserFormDialog::Hasher hasherForTesting = nullptr;

} // namespace

UserFormDialog::UserFormDialog(const std::optional<UserAccount> &account, QWidget *parent)
    : core::FormDialog(account.has_value(), parent), m_account(account)
{
    setObjectName(QStringLiteral("userFormDialog"));
    setTitleKeys("users_ajouter", "users_modifier_titre");
    setAddIcon(QStringLiteral("person_add"));
    setFormWidth(kFormWidth);

    m_username = core::textField("usernameField", kUsernameLength);
    m_username->setText(account ? account->username : QString());
    m_password = core::textField("passwordField");
    m_password->setEchoMode(QLineEdit::Password);
    m_role = new QComboBox;
    m_role->setObjectName(QStringLiteral("roleField"));
    for (const QLatin1String role : kUserRoles) {
        // The role itself is the item's data and the label is left to the callback below, so
        // draft() reads the same role in any interface language.
        m_role->addItem(QString(), QString(role));
    }
    core::onRetranslate(m_role, [this] {
        for (int i = 0; i < m_role->count(); ++i) {
            m_role->setItemText(i,
                                core::tr(QStringLiteral("role_") + m_role->itemData(i).toString()));
        }
    });
    // findData answers -1 for a role that is not among the items; qMax turns it into 0, so a row
    // is selected in any case.
    m_role->setCurrentIndex(qMax(0, m_role->findData(initialUserRole(account))));

    fieldsLayout()->addWidget(core::labelledField("login_username", m_username));
    fieldsLayout()->addWidget(
        account ? core::labelledField("users_nouveau_mdp", m_password, "users_mdp_aide")
                : core::labelledField("login_password", m_password));
    fieldsLayout()->addWidget(core::labelledField("users_role", m_role));

    connect(this, &core::FormDialog::saveRequested, this, &UserFormDialog::submitUserForm);
    for (QLineEdit *field : {m_username, m_password}) {
        connect(field, &QLineEdit::returnPressed, this, &UserFormDialog::submitUserForm);
    }
}

void UserFormDialog::setHasherForTesting(Hasher hasher)
{
    hasherForTesting = hasher;
}

std::optional<QString> UserFormDialog::ask(QWidget *parent,
                                           const std::optional<UserAccount> &account)
{
    return FormDialog::ask(new UserFormDialog(account, parent));
}

UserDraft UserFormDialog::draft() const
{
    return {m_username->text(), m_password->text(), m_role->currentData().toString()};
}

void UserFormDialog::submitUserForm()
{
    // The save button and Enter in either text field all lead here; a second Enter during a save
    // must not start another chain.
    if (isSaving()) {
        return;
    }
    const UserDraft typed = draft();
    // No id means a new account: validateUserForm picks its branch by it, and the name query then
    // gets 0.
    const std::optional<qint64> editedId =
        m_account ? std::make_optional(m_account->id) : std::nullopt;
    if (const auto error = validateUserForm(typed, editedId, core::session().userId)) {
        showErrorKey(*error);
        return;
    }
    setSaving(true);
    showErrorKey(QString());
    // A taken name is told before the password is hashed; the save asks again, in case another
    // account took the name meanwhile.
    core::runOnDatabase(
        this,
        [username = storedUsername(typed), ignoredId = editedId.value_or(0)](core::SqlRunner &db) {
            return usernameTaken(db, username, ignoredId);
        },
        [this, typed](bool taken) {
            if (taken) {
                refuse(QStringLiteral("users_err_existe"));
                return;
            }
            hashThenSave(typed);
        },
        [this](const QString &) { refuse(QStringLiteral("users_err_db")); });
}

void UserFormDialog::hashThenSave(const UserDraft &typed)
{
    if (typed.password.isEmpty()) {
        save(typed, QString()); // an edit that keeps the stored password
        return;
    }
    const Hasher hasher = hasherForTesting ? hasherForTesting : &hashPassword;
    core::runOnWorker<QString>(
        this, [hasher, password = typed.password] { return hasher(password); },
        [this, typed](const QString &hash) { save(typed, hash); },
        [this](const QString &) { refuse(QStringLiteral("users_err_db")); });
}

void UserFormDialog::save(const UserDraft &draft, const QString &hash)
{
    const std::optional<qint64> id = m_account ? std::make_optional(m_account->id) : std::nullopt;
    core::runOnDatabase(
        this,
        [id, draft, hash](core::SqlRunner &db) {
            // The draft still carries the typed password because updateUser decides by it, not by
            // the hash, whether the stored one is replaced.
            return id ? updateUser(db, *id, draft, hash) : addUser(db, draft, hash);
        },
        [this, id, draft](const core::OperationResult &saved) {
            if (!saved.ok) {
                refuse(saved.key);
                return;
            }
            // The session is changed before finish, so that the list screen finds the new name
            // when it shows the menu's user again.
            if (id) {
                followOwnAccountEdit(*id, draft);
            }
            finish(saved.key);
        },
        [this](const QString &) { refuse(QStringLiteral("users_err_db")); });
}

void UserFormDialog::refuse(const QString &key)
{
    // Without this, submitUserForm would return at once on the next try.
    setSaving(false);
    showErrorKey(key);
}

void UserFormDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_username->setFocus(Qt::OtherFocusReason);
}

} // namespace users
