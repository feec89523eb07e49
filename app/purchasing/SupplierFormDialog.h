#pragma once

#include "core/dialogs/FormDialog.h"
#include "purchasing/SupplierStore.h"

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace purchasing {

// Adds a supplier or changes one: its name, telephone and address. The save validates and writes
// on the database thread; a refusal keeps everything typed with the reason in the banner.
class SupplierFormDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit SupplierFormDialog(const std::optional<SupplierSummary> &supplier,
                                QWidget *parent = nullptr);

    // The one way to open the form: shows it over parent and waits. The success key of the save
    // ("four_ok_ajoute", "four_ok_modifie"), or none when cancelled.
    static std::optional<QString>
    ask(QWidget *parent, const std::optional<SupplierSummary> &supplier = std::nullopt);

    // The texts as typed.
    SupplierFormData formData() const;

    // The save button.
    void submitSupplierForm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_id = 0; // 0 when adding
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QPlainTextEdit *m_address = nullptr;
};

} // namespace purchasing
