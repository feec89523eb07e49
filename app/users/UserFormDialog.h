#pragma once

#include "core/dialogs/FormDialog.h"
#include "users/UserStore.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace users {

// Adds an account or edits one: its name, its password (when editing, a new one or nothing to keep
// the stored one) and its role among the three the program gives. The password is hashed on the
// worker pool once the name is known to be free (the save button turns its ring meanwhile and the
// dialog cannot be closed), then the account is saved on the database thread. A refusal keeps the
// dialog open with what was typed and the reason in the banner. Saving one's own account makes the
// session follow it at once.
class UserFormDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit UserFormDialog(const std::optional<UserAccount> &account, QWidget *parent = nullptr);

    // Shows the dialog and waits: the success key of the save, or none when cancelled.
    static std::optional<QString> ask(QWidget *parent, const std::optional<UserAccount> &account);

    UserDraft draft() const;

    // What hashes a typed password on the worker pool: hashPassword unless a test puts a failing
    // hasher in its place (nullptr brings hashPassword back).
    using Hasher = QString (*)(const QString &password);
    static void setHasherForTesting(Hasher hasher);

    // Checks the form, then that the name is free, hashes a typed password, then saves.
    void submitUserForm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void hashThenSave(const UserDraft &typed);
    void save(const UserDraft &draft, const QString &hash);
    void refuse(const QString &key);

    std::optional<UserAccount> m_account;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_role = nullptr;
};

} // namespace users
