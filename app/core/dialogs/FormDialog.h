#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace core {

class ButtonBusyIndicator;
class SqlRunner;
struct OperationResult;

// The base of the add/edit dialogs (product, client rank, supplier, user...): given the record to
// edit or none for a new one. It is modal and a click outside it does not close it. From top to
// bottom: a header band with an icon and the title (blue with white ink for a new record, amber
// with dark ink when editing), the fields, which scroll when the screen is too short for them,
// headed by the error banner (hidden until showErrorKey), then "Annuler" and the save button in the
// band's colour, which reads "Enregistrer les modifications" when editing and "Enregistrer"
// otherwise. While saving, the save button turns a ring in place of its text and the dialog cannot
// be cancelled.
//
// A screen opens a form with the form's static ask, built on FormDialog::ask:
//
//     class ClientFormDialog final : public core::FormDialog {
//     public:
//         ClientFormDialog(const std::optional<Client> &client, QWidget *parent)
//             : FormDialog(client.has_value(), parent), m_client(client) {
//             setObjectName(QStringLiteral("clientFormDialog"));
//             setTitleKeys("cli_ajouter", "cli_modifier_titre");
//             setFormWidth(480);
//             m_name = core::textField("nameEdit", 255);
//             m_phone = core::textField("telephoneEdit", 255);
//             m_credit = core::priceField("creditMaxEdit");
//             fieldsLayout()->addWidget(core::labelledField("cli_nom", m_name));
//             fieldsLayout()->addWidget(core::labelledField("cli_telephone", m_phone));
//             fieldsLayout()->addWidget(
//                 core::labelledField("cli_credit_max", m_credit, "cli_credit_max_aide"));
//             connect(this, &FormDialog::saveRequested, this, &ClientFormDialog::submit);
//         }
//         // The success key of the save, or none when cancelled.
//         static std::optional<QString> ask(QWidget *parent, const std::optional<Client> &c) {
//             return FormDialog::ask(new ClientFormDialog(c, parent));
//         }
//         void submit() {  // setSaving(true), save on the database thread, then
//                          // finish(result.key) or setSaving(false) + showErrorKey(result.key)
//         }
//     };
class FormDialog : public QDialog
{
    Q_OBJECT
public:
    bool isEdit() const { return m_edit; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString errorKey() const { return m_errorKey; }
    bool isSaving() const { return m_saving; }
    // What the form answered when its save closed it: the key of a successful save, or the value
    // a small form gathers (a name). None until then, and for a cancelled form.
    std::optional<QString> answer() const { return m_answer; }

    // Cancelling (the button, Esc, the close box) is refused while a save runs.
    void reject() override;

    // The one way a screen opens a form: shows dialog (made with new, over its parent; deleted
    // here) modally and waits. Answers the form's answer, or none when it was cancelled or closed
    // with its window (a language switch or a logout).
    static std::optional<QString> ask(FormDialog *dialog);

Q_SIGNALS:
    // The save button was pressed (or Enter in a form that asks for it): the dialog validates and
    // saves, then finish()es or shows the error's key.
    void saveRequested();
    // The form closes by its save with answer.
    void saved(const QString &answer);
    // A save began (true) or ended without closing the form (false): a form with controls of its
    // own besides the fields (a picture to pick) holds them while it saves.
    void savingChanged(bool saving);

protected:
    explicit FormDialog(bool edit, QWidget *parent = nullptr);

    // The window title and the band's title: addKey for a new record, editKey when editing.
    void setTitleKeys(const char *addKey, const char *editKey);
    // The band's icon in place of the plain add box (a form for a person shows "person_add").
    void setAddIcon(const QString &icon);
    // The dialog's width, or the width of the window it was opened from when that is narrower, so
    // that no field is cut off.
    void setFormWidth(int width);
    // Where the dialog puts its fields, under the error banner; they scroll under the band.
    QVBoxLayout *fieldsLayout() const { return m_fields; }
    // The fields share the room the dialog has instead of standing at the top of it: for a form of
    // fixed height whose last field is a list that scrolls by itself.
    void letFieldsFillHeight();
    // The pale red banner above the fields with tr(key), scrolled into view and said to a screen
    // reader; an empty key hides it.
    void showErrorKey(const QString &key);
    // A short entry form says what is wrong in a red line after its last field instead, where the
    // eye is when Enter was pressed. Called once the fields are added.
    void showErrorAfterFields();
    // The save button shows this icon before its text (not while saving).
    void setSaveIcon(const QString &icon);
    // While saving, both buttons are disabled and the save button's text gives way to a turning
    // ring (its key is kept for a language switch).
    void setSaving(bool saving);
    // Ends a successful save: the form answers answer, says saved(answer) and closes.
    void finish(const QString &answer);
    // What a save does with the error shown when it starts.
    enum class ErrorOnSave { Clear, Keep };
    // The usual save of a form whose store answers a result: clears the banner (unless told to
    // keep it until the answer), runs save on the database thread while the form shows it is
    // saving, then finish(key) on success, or the refusal's key in the banner with the fields as
    // typed ("users_err_db" when the database failed). A second press while a save runs is
    // ignored.
    void saveOnDatabase(std::function<OperationResult(SqlRunner &)> save,
                        ErrorOnSave error = ErrorOnSave::Clear);

    // Shown the first time, the form puts its controls in the Tab order of their reading order:
    // the fields from the top (a choice drawn above them first), then "Annuler" and the save
    // button, whatever the order in which they were made. It opens at the height it needs, up to
    // the height its screen has for it: the fields scroll only on a screen too short for them.
    void showEvent(QShowEvent *event) override;

private:
    class FieldsArea;

    QFrame *buildHeader();
    void fitToScreen();
    void showSaveText();

    bool m_edit = false;
    bool m_saving = false;
    bool m_tabOrdered = false;
    QString m_errorKey;
    std::optional<QString> m_answer;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_error = nullptr;
    FieldsArea *m_scroll = nullptr;
    QVBoxLayout *m_fields = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_buttonRow = nullptr;
    QPushButton *m_save = nullptr;
    QString m_saveIcon;
    QPushButton *m_cancel = nullptr;
    ButtonBusyIndicator *m_busy = nullptr;
};

// The fields the forms share. Each sets the object name tests find it by.
// A line of text, at most maxLength characters when maxLength is above 0.
QLineEdit *textField(const char *objectName, int maxLength = 0);
// The same line with an icon inside its start (a telephone for a telephone).
QLineEdit *iconTextField(const char *objectName, int maxLength, const QString &icon);
// Free text over several lines (an address), two of them in view, at most maxLength characters
// however they come (a paste is cut to the room left); Tab moves on to the next field.
QPlainTextEdit *twoLineField(const char *objectName, int maxLength);
// A price: a decimal keyboard and the grey currency suffix "DA" inside the field's end, on the
// side where the interface's direction ends. A code that a scanner types into it is no price
// (guardAmountField): a form says so in its error banner.
QLineEdit *priceField(const char *objectName);
// The small grey line under a field that says what it is for.
QLabel *fieldNote(const char *noteKey);
// A field under its label (the label names the field for screen readers, a drop-down list in it
// included), with an optional note under it.
QWidget *labelledField(const char *labelKey, QWidget *field, const char *noteKey = nullptr);

// The name, telephone and address of a party (a client, a supplier).
struct ContactFields
{
    QLineEdit *name = nullptr;
    QLineEdit *phone = nullptr;
    QPlainTextEdit *address = nullptr;
};
// Adds them to fields, under their labels and filled with the party's texts: the name
// ("nameEdit", labelled nameKey, nameIcon inside), the telephone ("telephoneEdit") and the address
// ("addressEdit", at most 500 characters).
ContactFields addContactFields(QVBoxLayout *fields, const char *nameKey, const QString &nameIcon,
                               const QString &name, const QString &phone, const QString &address);

} // namespace core
