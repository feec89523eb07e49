#include "sales/SalesScreens.h"

#include "core/shell/Router.h"
#include "sales/ClientFormDialog.h"
#include "sales/ClientsScreen.h"
#include "sales/SaleDetailScreen.h"
#include "sales/SaleVoucherScreen.h"
#include "sales/SalesHistoryScreen.h"

namespace sales {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Clients,
                         [](const core::RouteDecision &) { return new ClientsScreen; });
    core::registerScreen(core::RoutePage::SaleVoucher, [](const core::RouteDecision &decision) {
        return new SaleVoucherScreen(decision.id);
    });
    core::registerScreen(core::RoutePage::SalesHistory,
                         [](const core::RouteDecision &) { return new SalesHistoryScreen; });
    // The route opens a detail only with a sale id.
    core::registerScreen(core::RoutePage::SaleDetail, [](const core::RouteDecision &decision) {
        return new SaleDetailScreen(decision.id.value_or(0));
    });
    // The point of sale adds a client through the clients' own form.
    setNewClientForm([](QWidget *parent) -> std::optional<QString> {
        const std::optional<ClientFormAnswer> answer = ClientFormDialog::ask(parent);
        return answer ? std::optional(answer->key) : std::nullopt;
    });
}

} // namespace sales
