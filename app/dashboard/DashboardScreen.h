#pragma once

#include "core/shell/PageScaffold.h"
#include "dashboard/DashboardStore.h"

#include <optional>

class QLabel;
class QPushButton;

namespace core {
class LoadPages;
}

namespace dashboard {

class LatestSalesPanel;
class StatCardsPanel;

// The home screen ("/" and "/home", every role), the first screen after each login: a welcome
// with the date, the figures the user's role may see, and for those who sell, the new-sale
// button and the five latest sales. The figures are read on the database thread at every visit
// and every refresh (the app bar's button, F5, "Réessayer"), so the window stays responsive and
// shows its loading ring meanwhile; a failed read shows its reason with "Réessayer".
class DashboardScreen final : public core::PageScaffold
{
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);

    // Reads the figures again; the loading ring shows until they arrive. A read that a newer one
    // replaced is dropped.
    void reloadDashboard();

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_error; }
    const std::optional<DashboardStats> &stats() const { return m_stats; }
    StatCardsPanel *statCards() const { return m_cards; }
    LatestSalesPanel *latestSales() const { return m_sales; }
    // Null for a role that does not sell.
    QPushButton *newSaleButton() const { return m_newSale; }

private:
    QWidget *buildContent();
    void showLoaded(DashboardStats stats);
    void showFailure(const QString &error);

    core::LoadPages *m_pages = nullptr;
    QLabel *m_welcome = nullptr;
    StatCardsPanel *m_cards = nullptr;
    LatestSalesPanel *m_sales = nullptr;
    QPushButton *m_newSale = nullptr;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<DashboardStats> m_stats;
    int m_generation = 0;
};

} // namespace dashboard
