/*
 * Tells the user that a supplier order is stored and turns the way the dialog was closed into an
 * answer text. ask takes a ready answer from orderCreatedSeam first, and builds and runs the
 * dialog only when there is none. Both ask and answer translate the choice through answerOf, so
 * the two agree.
 */
#include "purchasing/OrderCreatedDialog.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"

namespace purchasing {
namespace {

core::DoneDialogOptions createdOptions(const OrderCreatedRequest &request)
{
    core::DoneDialogOptions options;
    options.objectName = QStringLiteral("orderCreatedDialog");
    options.titleKey = QStringLiteral("cmd_ok_ajoute");
    options.summary = core::doneSummary(
        request.number, core::tr("achat_nb_lignes")
                            .replace(QStringLiteral("{n}"),
                                     core::isolateNumber(QString::number(request.lineCount))));
    options.iconSize = 48;
    options.printOutlined = true;
    options.nextName = QStringLiteral("seeOrdersButton");
    options.nextTextKey = QStringLiteral("cmd_voir_bons");
    options.closable = true;
    return options;
}

QString answerOf(core::DoneDialog::Choice choice)
{
    // Print alone is tested, so a Choice added later would also answer kAnswerSeeOrders.
    return choice == core::DoneDialog::Choice::Print ? kAnswerPrintOrder : kAnswerSeeOrders;
}

} // namespace

core::PromptSeam<QString, OrderCreatedRequest> &orderCreatedSeam()
{
    // Built on first use and then kept: ask and the tests must meet on the same object.
    static core::PromptSeam<QString, OrderCreatedRequest> seam;
    return seam;
}

OrderCreatedDialog::OrderCreatedDialog(const OrderCreatedRequest &request, QWidget *parent)
    : core::DoneDialog(createdOptions(request), parent)
{}

QString OrderCreatedDialog::answer() const
{
    return answerOf(choice());
}

QString OrderCreatedDialog::ask(QWidget *parent, const OrderCreatedRequest &request)
{
    if (auto answer = orderCreatedSeam().take(request)) {
        return *answer;
    }
    return answerOf(run(new OrderCreatedDialog(request, parent)));
}

} // namespace purchasing
