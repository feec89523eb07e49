#pragma once

#include "core/db/DatabaseThread.h"
#include "core/shell/PageScaffold.h"
#include "core/ui/RecordCard.h"

#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace core {

class CardList;

// What every list screen shows besides its rows; a screen's own state (its rows, its filters)
// derives from it.
struct ListState
{
    bool loading = true;
    std::optional<QString> loadError; // the driver's text, shown after "erreur_db"
};

// The base of every list screen: a heading (icon, title, optional help), an optional search
// field and chips, then one of three pages: loading (the busy ring), a failed load (its reason
// and "Réessayer"), or the rows in a CardList with its empty text. The rows are read on the
// database thread at each reload (the refresh button, F5, the list's refresh action, Retry); a
// reload asked while one runs replaces it. The add button floats at the bottom.
//
//     struct ClientsState : core::ListState { std::vector<Client> clients; };
//
//     ClientsScreen::ClientsScreen(QWidget *parent) : core::ListScreen("clients", parent)
//     {
//         setState(m_state);
//         setTitleKey("menu_clients");
//         setHeading(QStringLiteral("people"), "clients_titre", QStringLiteral("clientsHeading"));
//         addSearchField("clients_recherche");
//         setAddButton(QStringLiteral("addClientButton"), "clients_ajouter",
//                      [this] { openClientForm(std::nullopt); });
//         setRows(QStringLiteral("clientList"), "clients_aucun",
//                 [this](int i) { return clientCard(i); });
//         setLoader<std::vector<Client>>(
//             [](core::SqlRunner &db) { return listClients(db); },
//             [this](std::vector<Client> clients) { m_state.clients = std::move(clients); });
//         reload();
//     }
//     int ClientsScreen::rowCount() const { return int(m_state.clients.size()); }
class ListScreen : public PageScaffold
{
    Q_OBJECT
public:
    // Reads the rows again; the loading page shows until they arrive.
    void reload();
    bool isLoading() const { return m_state->loading; }
    std::optional<QString> loadError() const { return m_state->loadError; }

    CardList *list() const { return m_list; }
    // Null on a screen without search.
    QLineEdit *searchField() const { return m_search; }
    QString searchText() const;

protected:
    ListScreen(const QString &routeKey, QWidget *parent);

    // The screen's state object, a member of the screen: set first in its constructor.
    void setState(ListState &state) { m_state = &state; }
    // How many rows the list shows now (after the screen's filters).
    virtual int rowCount() const = 0;

    // The read run on the database thread at each reload, and what takes its rows on the UI
    // thread. An answer to a reload that a newer one replaced is dropped.
    template <typename Rows>
    void setLoader(std::function<Rows(SqlRunner &)> read, std::function<void(Rows)> take)
    {
        setLoaderFor<Rows>([read = std::move(read)] { return read; }, std::move(take));
    }
    // The same for a read that depends on the screen's own filters (a period): prepare runs on the
    // UI thread at each reload and answers the read to run, with what it needs captured by value,
    // since the database thread reads no widget.
    template <typename Rows>
    void setLoaderFor(std::function<std::function<Rows(SqlRunner &)>()> prepare,
                      std::function<void(Rows)> take)
    {
        m_load = [this, prepare = std::move(prepare), take = std::move(take)](int generation) {
            runOnDatabase<Rows>(
                this, prepare(),
                [this, take, generation](Rows rows) {
                    if (generation == m_generation) {
                        take(std::move(rows));
                        finishLoad({});
                    }
                },
                [this, generation](const QString &error) {
                    if (generation == m_generation) {
                        finishLoad(error);
                    }
                });
        };
    }

    // The heading over the list: a primary icon and the title (in the one heading style).
    void setHeading(const QString &icon, const char *titleKey, const QString &objectName);
    // A note under the heading.
    void setHelpText(const char *key, const QString &objectName);
    // A piece of the header (a summary card, a period bar, a totals line), under what the header
    // holds so far: the header reads from top to bottom in the order of the calls.
    void addHeaderWidget(QWidget *widget);
    // The search field ("searchEdit"); each change of its text calls filterChanged().
    QLineEdit *addSearchField(const char *placeholderKey);
    // A checkable chip beside the search field (under it on narrow windows); the screen gives it
    // its text and connects it.
    QPushButton *addChip(const QString &objectName);
    // The list's rows: its object name, the text it shows without rows, and the row at an index
    // as drawn.
    void setRows(const QString &listName, const char *emptyTextKey,
                 std::function<RecordCard(int index)> rowAt);
    // The floating add button, its icon a plus.
    QPushButton *setAddButton(const QString &objectName, const char *textKey,
                              std::function<void()> onClick);

    // The search text (or a chip) changed: the screen filters its rows again, then showRows().
    virtual void filterChanged() {}
    // Shows the current rows (after a filter, or after a row left the loaded list).
    void showRows();

    // Asks whether to delete name (confirmKey: the question), runs remove on the database
    // thread and shows its answer; on success removed() takes the row from the state and the
    // list shows the rest. A failure of the database is shown with its text.
    void confirmAndDelete(const char *confirmKey, const QString &name,
                          std::function<OperationResult(SqlRunner &)> remove,
                          std::function<void()> removed);

private:
    void finishLoad(const std::optional<QString> &error);
    void showPage();

    ListState *m_state = nullptr;
    std::function<void(int generation)> m_load;
    int m_generation = 0;
    QWidget *m_header = nullptr;
    QLabel *m_heading = nullptr;
    QLineEdit *m_search = nullptr;
    QBoxLayout *m_filters = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_errorText = nullptr;
    CardList *m_list = nullptr;
};

} // namespace core
