#pragma once

#include "core/db/DatabaseThread.h"
#include "core/shell/PageScaffold.h"
#include "core/text/ListFilter.h"
#include "core/ui/RecordCard.h"

#include <QString>

#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

class CardList;
class FlowLayout;
class LoadPages;

// What every list screen shows besides its rows; a screen's own state (its rows, its filters)
// derives from it.
struct ListState
{
    bool loading = true;
    std::optional<QString> loadError; // the driver's text, shown after "erreur_db"
};

// The loaded rows at indexes (what a filter lets through), in that order.
template <typename Row>
std::vector<Row> rowsAt(const std::vector<Row> &rows, const std::vector<int> &indexes)
{
    std::vector<Row> picked;
    picked.reserve(indexes.size());
    for (const int index : indexes) {
        picked.push_back(rows[static_cast<std::size_t>(index)]);
    }
    return picked;
}

// The base of every list screen: a heading (icon, title, optional help), an optional search
// field and chips, then one of three pages: loading (the busy ring), a failed load (its reason
// and "Réessayer"), or the rows in a CardList with its empty text. The rows are read on the
// reading connection at each reload (the refresh button, F5, the list's refresh action, Retry),
// with their search keys; a reload asked while one runs replaces it. The add button floats at the
// bottom. The screen's own loads through loadOnReader take another context than the screen (the
// screen's one is its list's).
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
//             [this](std::vector<Client> clients) {
//                 m_state.clients = std::move(clients);
//                 filterChanged();
//             },
//             [](const Client &c) { return QStringList{c.nom, c.telephone}; });
//         reload();
//     }
//     void ClientsScreen::filterChanged() { m_state.shown = searchMatches(); showRows(); }
//     int ClientsScreen::rowCount() const { return int(m_state.shown.size()); }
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
    // The search keys of a long list leave the window's thread to be freed.
    ~ListScreen() override;

    // The screen's state object, a member of the screen: set first in its constructor.
    void setState(ListState &state) { m_state = &state; }
    // How many rows the list shows now (after the screen's filters).
    virtual int rowCount() const = 0;

    // How a row's search key is made: from its fields alone, or from fields that show translated
    // words, given the interface language (core::trIn; the reading thread reads no language).
    template <typename Row> using SearchFields = std::function<QStringList(const Row &)>;
    template <typename Row>
    using TranslatedSearchFields = std::function<QStringList(const Row &, const QString &language)>;
    // The search keys of all the loaded rows made at once, in the interface language, by rows that
    // know how to make them without a list of texts per row.
    template <typename Rows>
    using RowsSearchKeys = std::function<SearchIndex(const Rows &, const QString &language)>;

    // The read run at each reload on the reading connection (loadOnReader: a save never waits
    // behind it), and what takes its rows on the UI thread. A reload asked while one runs replaces
    // it: the older one is interrupted and delivers nothing. With searchFields, each row's search
    // key is made off the window's thread for searchMatches(), once the rows are shown: a long list
    // shows as soon as it is read, and a search typed meanwhile applies when the keys arrive
    // (until then every row matches). Rows that make their own keys with the load hand them over
    // through setSearchIndex().
    template <typename Rows>
    void setLoader(std::function<Rows(SqlRunner &)> read, std::function<void(Rows)> take,
                   SearchFields<typename Rows::value_type> searchFields = {})
    {
        setLoaderFor<Rows>([read = std::move(read)] { return read; }, std::move(take),
                           std::move(searchFields));
    }
    // The same for a read that depends on the screen's own filters (a period): prepare runs on the
    // UI thread at each reload and answers the read to run, with what it needs captured by value,
    // since the reading thread reads no widget.
    template <typename Rows>
    void setLoaderFor(std::function<std::function<Rows(SqlRunner &)>()> prepare,
                      std::function<void(Rows)> take,
                      SearchFields<typename Rows::value_type> searchFields = {})
    {
        RowsSearchKeys<Rows> keys;
        if (searchFields) {
            keys = keysOfEachRow<Rows>(
                [searchFields = std::move(searchFields)](const auto &row, const QString &) {
                    return searchFields(row);
                });
        }
        installLoader<Rows>(std::move(prepare), std::move(take), std::move(keys));
    }
    // The same with search keys in the language of the interface at the reload: a language switch
    // reloads, so that the search finds the words the rows show.
    template <typename Rows>
    void setLoaderFor(std::function<std::function<Rows(SqlRunner &)>()> prepare,
                      std::function<void(Rows)> take,
                      TranslatedSearchFields<typename Rows::value_type> searchFields)
    {
        setLoaderWithKeys<Rows>(std::move(prepare), std::move(take),
                                keysOfEachRow<Rows>(std::move(searchFields)));
    }
    // The same with the keys made by the rows as a whole (rows whose texts lie in one block). The
    // rows are handed to the keys' maker as a copy: rows whose copy shares what they hold keep
    // their arrival as quick as their read.
    template <typename Rows>
    void setLoaderWithKeys(std::function<std::function<Rows(SqlRunner &)>()> prepare,
                           std::function<void(Rows)> take, RowsSearchKeys<Rows> keys)
    {
        m_reloadOnLanguageSwitch = true;
        installLoader<Rows>(std::move(prepare), std::move(take), std::move(keys));
    }

    // The loaded rows (by their index in the list as loaded) whose search key holds the search
    // text, in order; every row when nothing is typed. For a loader given searchFields.
    const std::vector<int> &searchMatches();
    // The same matches narrowed to the rows keep passes (a chip's filter), in order; rows are
    // the loaded rows.
    template <typename Row, typename Keep>
    std::vector<int> searchMatchesKeeping(const std::vector<Row> &rows, Keep keep)
    {
        std::vector<int> kept;
        for (const int row : searchMatches()) {
            if (keep(rows[static_cast<std::size_t>(row)])) {
                kept.push_back(row);
            }
        }
        return kept;
    }
    // A loaded row left the list (deleted): its search key goes with it.
    void removeSearchRow(int row);
    // The record id left the loaded rows (deleted), its search key with it; the list filters
    // again.
    template <typename Row> void removeLoadedRow(std::vector<Row> &rows, qint64 id)
    {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [id](const Row &row) { return row.id == id; });
        if (found != rows.end()) {
            removeSearchRow(static_cast<int>(found - rows.begin()));
            rows.erase(found);
        }
        filterChanged();
    }
    // Search keys the screen made itself (with its rows, or again after a language switch when
    // they hold words of the interface language), one per loaded row in order; keys still being
    // made for earlier rows are dropped.
    void setSearchIndex(SearchIndex index);
    // The search keys of the loaded rows made again on the reading connection (their words changed
    // with the language), from rows, a copy of them: every row matches until the keys arrive, as
    // after a load.
    template <typename Rows>
    void remakeSearchKeys(std::shared_ptr<const Rows> rows, RowsSearchKeys<Rows> keys)
    {
        cancelSearchKeys();
        awaitSearchKeys(static_cast<int>(std::size(*rows)));
        makeSearchKeys(std::move(rows), std::move(keys), interfaceLanguage());
    }

    // The heading over the list: a primary icon and the title (in the one heading style).
    void setHeading(const QString &icon, const char *titleKey, const QString &objectName);
    // A note under the heading.
    void setHelpText(const char *key, const QString &objectName);
    // Where a piece of the header stands: under the heading and its help, above the search field
    // and the chips (a total over the loaded rows, a summary card, a period bar), beside the search
    // field after the chips (under it on narrow windows), or under them (a line about the rows the
    // search keeps).
    enum class HeaderPlace { AboveSearch, BesideSearch, BelowSearch };
    // A piece of the screen's own in the header; pieces of one place stand in the order added.
    void addHeaderWidget(QWidget *widget, HeaderPlace place = HeaderPlace::AboveSearch);
    // A piece of the header that shows figures of the loaded rows (a balance, totals, a summary):
    // shown once the rows are read and as long as the last read succeeded. Before the first read
    // and after a failed one it is hidden, so that a figure that could not be read never shows as
    // 0 above the reason of the failure.
    void addHeaderFigures(QWidget *widget, HeaderPlace place = HeaderPlace::AboveSearch);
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

    // How long the result messages of this screen stay (3 seconds unless set).
    void setMessageDuration(int milliseconds) { m_messageMs = milliseconds; }
    int messageDuration() const { return m_messageMs; }

    // Opens a form through ask (the form's own ask) and waits; when it answers the key of a save
    // and this screen is still there, shows the key as a success and reads the rows again.
    void openForm(const std::function<std::optional<QString>()> &ask);

    // Asks whether to delete name (confirmKey: the question), runs remove on the database
    // thread and shows its answer; on success removed() takes the row from the state and the
    // list shows the rest. A failure of the database is shown with its text.
    void confirmAndDelete(const char *confirmKey, const QString &name,
                          std::function<OperationResult(SqlRunner &)> remove,
                          std::function<void()> removed);

private:
    // Screen readers name the list after its heading, or after the page's title where it has
    // none (rather than after the window).
    void nameList();
    // The keys of rows made one row at a time from its fields.
    template <typename Rows>
    static RowsSearchKeys<Rows>
    keysOfEachRow(TranslatedSearchFields<typename Rows::value_type> searchFields)
    {
        if constexpr (std::ranges::range<Rows>) {
            if (!searchFields) {
                return {};
            }
            return [searchFields = std::move(searchFields)](const Rows &rows,
                                                            const QString &language) {
                SearchIndex index;
                for (const auto &row : rows) {
                    index.append(searchFields(row, language));
                }
                return index;
            };
        } else {
            return {};
        }
    }
    template <typename Rows>
    void installLoader(std::function<std::function<Rows(SqlRunner &)>()> prepare,
                       std::function<void(Rows)> take, RowsSearchKeys<Rows> keys)
    {
        // Only rows that say how many they are get search keys.
        constexpr bool counted = std::ranges::sized_range<Rows> && std::copy_constructible<Rows>;
        struct Loaded
        {
            Rows rows;
            // The same rows, for their search keys to be made from once these are shown; the
            // copy shares their texts.
            std::shared_ptr<const Rows> forKeys;
        };
        m_load = [this, prepare = std::move(prepare), take = std::move(take),
                  keys = std::move(keys)] {
            cancelSearchKeys();
            loadOnReader<Loaded>(
                this,
                [read = prepare(), keys](SqlRunner &db) {
                    Loaded loaded{read(db), {}};
                    if constexpr (counted) {
                        if (keys) {
                            loaded.forKeys = std::make_shared<const Rows>(loaded.rows);
                        }
                    }
                    return loaded;
                },
                [this, take, keys, language = interfaceLanguage()](Loaded loaded) {
                    const bool keyed = loaded.forKeys != nullptr;
                    if constexpr (counted) {
                        if (keyed) {
                            awaitSearchKeys(static_cast<int>(std::size(loaded.rows)));
                        }
                    }
                    take(std::move(loaded.rows));
                    finishLoad({});
                    if (keyed) {
                        makeSearchKeys(std::move(loaded.forKeys), keys, language);
                    }
                },
                [this](const QString &error) { finishLoad(error); });
        };
    }
    // The search keys of rows, made on the reading thread (after the rows' own read), then taken.
    template <typename Rows>
    void makeSearchKeys(std::shared_ptr<const Rows> rows, RowsSearchKeys<Rows> keys,
                        const QString &language)
    {
        loadOnReader<SearchIndex>(
            m_keysContext,
            [rows = std::move(rows), keys, language](SqlRunner &) mutable {
                SearchIndex index = keys(*rows, language);
                // The copy is let go here, off the window's thread.
                rows.reset();
                return index;
            },
            [this](SearchIndex index) { takeSearchKeys(std::move(index)); });
    }
    // Until the keys of the rows shown arrive, every row matches: count rows.
    void awaitSearchKeys(int count);
    void replaceSearchIndex(SearchIndex index);
    void takeSearchKeys(SearchIndex index);
    // The keys being made for rows that a reload replaces are not wanted any more.
    void cancelSearchKeys();
    static QString interfaceLanguage();
    void finishLoad(const std::optional<QString> &error);
    void showPage();

    ListState *m_state = nullptr;
    std::function<void()> m_load;
    bool m_reloadOnLanguageSwitch = false;
    SearchIndex m_searchIndex;
    // The keys of the rows shown are still being made: every row matches meanwhile, and the rows
    // that leave the list are taken out of the keys when they arrive.
    bool m_keysPending = false;
    std::vector<QWidget *> m_figures; // addHeaderFigures
    bool m_figuresRead = false;       // the last read that finished succeeded
    std::vector<int> m_everyRow;
    std::vector<int> m_removedWhileKeysPending;
    QObject *m_keysContext = nullptr;
    int m_messageMs = 3000;
    QWidget *m_header = nullptr;
    QLabel *m_heading = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchBand = nullptr;
    FlowLayout *m_filters = nullptr;
    LoadPages *m_pages = nullptr;
    CardList *m_list = nullptr;
};

} // namespace core
