#include "sales/SalesScreens.h"

#include "core/shell/Router.h"
#include "sales/ClientFormDialog.h"
#include "sales/ClientsScreen.h"
#include "sales/SaleVoucherScreen.h"

namespace sales {

void registerScreens()
{
    core::registerScreen(core::RoutePage::Clients,
                         [](const core::RouteDecision &) { return new ClientsScreen; });
    core::registerScreen(core::RoutePage::SaleVoucher, [](const core::RouteDecision &decision) {
        return new SaleVoucherScreen(decision.id);
    });
    // The point of sale adds a client through the clients' own form.
    setNewClientForm([](QWidget *parent) -> std::optional<QString> {
        const std::optional<ClientFormAnswer> answer = ClientFormDialog::ask(parent);
        return answer ? std::optional(answer->key) : std::nullopt;
    });
}

} // namespace sales
