#pragma once

#include "core/dialogs/DoneDialog.h"
#include "core/dialogs/PromptSeam.h"

#include <QString>

namespace purchasing {

// What the dialog after a new supplier order shows.
struct OrderCreatedRequest
{
    QString number;
    int lineCount = 0;
};

// The answers of the dialog.
inline const QString kAnswerPrintOrder = QStringLiteral("imprimer");
inline const QString kAnswerSeeOrders = QStringLiteral("voir");

// Says that the order is stored and offers to print its ticket before the orders are shown. Any
// way of closing it but the print button (Esc, the window's close) means "see the orders".
class OrderCreatedDialog final : public core::DoneDialog
{
    Q_OBJECT
public:
    explicit OrderCreatedDialog(const OrderCreatedRequest &request, QWidget *parent = nullptr);

    // kAnswerPrintOrder or kAnswerSeeOrders.
    QString answer() const;

    // Shows the dialog and waits; the seam's answer when a test gave one.
    static QString ask(QWidget *parent, const OrderCreatedRequest &request);
};

// Tests answer the order-created dialog here.
core::PromptSeam<QString, OrderCreatedRequest> &orderCreatedSeam();

} // namespace purchasing
