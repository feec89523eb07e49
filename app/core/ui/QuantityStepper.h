#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace core {

// The quantity of a voucher line on narrow windows: a minus button, a small centred field with
// its label on the border, a plus button. Minus never brings the quantity to 0 or below.
//
//     auto *quantity = new core::QuantityStepper(this);
//     quantity->setLabelKey("ticket_quantite");
//     connect(quantity, &core::QuantityStepper::quantityEdited, this, &Screen::onQuantity);
class QuantityStepper final : public QWidget
{
    Q_OBJECT
public:
    explicit QuantityStepper(QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString text() const;
    void setLabelKey(const QString &key);
    // An orange border: the point of sale sets it when the quantity exceeds the stock.
    void setWarning(bool warning);
    bool hasWarning() const { return m_warning; }

Q_SIGNALS:
    // Each change of the quantity by the user (typing, minus, plus), with the new text. A text
    // set by the program (setFieldText) does not emit it.
    void quantityEdited(const QString &text);

private:
    friend bool stepQuantity(QuantityStepper *stepper, int step);

    QLineEdit *m_field = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_plus = nullptr;
    bool m_warning = false;
};

// Adds step (+1 or -1) to the quantity read from the field (an unreadable or empty text counts
// as 0). A result above 0 replaces the text (written as "1,5") and emits quantityEdited; otherwise
// nothing changes and nothing is emitted. Returns whether the quantity changed.
bool stepQuantity(QuantityStepper *stepper, int step);

} // namespace core
