#pragma once

#include "cashbook/CashBookStore.h"
#include "core/dialogs/FormDialog.h"

#include <QString>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace cashbook {

// Records a charge (money out, its designation required), an Apport (money in) or a Retrait
// (money out), both with an optional note. A refusal shows in the dialog, which keeps what was
// typed.
class AddChargeDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit AddChargeDialog(QWidget *parent = nullptr);

    // The success key of the save ("bal_ok_charge"), or none when cancelled.
    static std::optional<QString> ask(QWidget *parent);

    ChargeType chargeType() const { return m_type; }
    // What a choice of the segmented selector does: the details' label follows it and the error
    // goes.
    void setChargeType(ChargeType type);
    void submitAddCharge();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ChargeType m_type = ChargeType::Charge;
    QButtonGroup *m_types = nullptr;
    QLabel *m_detailsLabel = nullptr;
    QLineEdit *m_details = nullptr;
    QLineEdit *m_amount = nullptr;
};

} // namespace cashbook
