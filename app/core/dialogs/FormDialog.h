#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace core {

// The base of the add/edit dialogs (supplier, client rank, user...): given the record to edit or
// none for a new one. It is modal and a click outside it does not close it. From top to bottom:
// the error banner (hidden until showErrorKey), the fields the dialog puts in fieldsLayout(), then
// "Annuler" and the save button, which reads "Enregistrer les modifications" when editing and
// "Enregistrer" otherwise.
//
//     class RankFormDialog final : public core::FormDialog {
//         RankFormDialog(const std::optional<ClientRank> &rank, QWidget *parent)
//             : FormDialog(rank.has_value(), parent) {
//             setTitleKeys("rang_ajouter", "rang_modifier_titre");
//             fieldsLayout()->addWidget(m_name = new QLineEdit(this));
//             connect(this, &FormDialog::saveRequested, this, &RankFormDialog::submit);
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

    // Cancelling (the button, Esc, the close box) is refused while a save runs.
    void reject() override;

Q_SIGNALS:
    // The save button was pressed: the dialog validates and saves, then accept()s or shows the
    // error's key.
    void saveRequested();

protected:
    explicit FormDialog(bool edit, QWidget *parent = nullptr);

    void setTitleKeys(const char *addKey, const char *editKey);
    QVBoxLayout *fieldsLayout() const { return m_fields; }
    // The pale red banner above the fields with tr(key); an empty key hides it.
    void showErrorKey(const QString &key);
    // While saving, both buttons are disabled.
    void setSaving(bool saving);

private:
    bool m_edit = false;
    bool m_saving = false;
    QString m_errorKey;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_fields = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace core
