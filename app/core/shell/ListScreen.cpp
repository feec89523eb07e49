/*
 * Builds a page with a header above a list of cards, and leaves the rows and their loading to the
 * screen that fills it in. A load starts in reload, which marks the shared m_state as loading and
 * calls m_load; finishLoad then records the outcome and refreshes the page. Search works on row
 * numbers: while the keys of new rows are being made, searchMatches answers with all rows, and
 * takeSearchKeys then puts the finished index in place. m_state and m_load must be set before the
 * first reload.
 */
#include "core/shell/ListScreen.h"

#include "core/base/FreeAway.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/LoadPages.h"
#include "core/shell/MessageBar.h"
#include "core/ui/CardList.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/PeriodChips.h"
#include "core/ui/WrappedLabel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <numeric>

namespace core {
namespace {

// Room under the last row so that the floating button hides none.
constexpr int kRoomForFloatingButton = 88;
constexpr int kSearchMaxWidth = 420;

} // namespace

ListScreen::ListScreen(const QString &routeKey, QWidget *parent) : PageScaffold(routeKey, parent)
{
    addRefreshButton([this] { reload(); });

    m_header = new QWidget;
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(16, 16, 16, 4);
    header->setSpacing(12);

    m_list = new CardList;
    QMargins padding = m_list->padding();
    padding.setBottom(kRoomForFloatingButton);
    m_list->setPadding(padding);
    m_list->setOnRefresh([this] { reload(); });
    // Without a heading the list is named after the page title, so its accessible name has to
    // follow the title.
    connect(this, &PageScaffold::titleChanged, this, &ListScreen::nameList);
    // F5 works on every page, the error page included.
    addAction(m_list->refreshAction());

    QPushButton *retry = retryButton();
    connect(retry, &QPushButton::clicked, this, &ListScreen::reload);

    m_pages = new LoadPages(m_list, {retry});

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_pages, 1);
    setBody(body);

    onRetranslate(this, [this] {
        showPage();
        m_list->updateRows();
    });
    // The flag is read at the moment of the switch, so a screen may still set it after this
    // constructor has run.
    connect(&languageNotifier(), &LanguageNotifier::languageChanged, this, [this] {
        if (m_reloadOnLanguageSwitch) {
            reload();
        }
    });
}

ListScreen::~ListScreen()
{
    freeAway(std::move(m_searchIndex));
}

void ListScreen::setSearchIndex(SearchIndex index)
{
    // Keys being made for the rows these replace are not wanted any more.
    if (m_keysPending) {
        cancelSearchKeys();
        m_keysPending = false;
        m_removedWhileKeysPending.clear();
        freeAway(std::exchange(m_everyRow, {}));
    }
    replaceSearchIndex(std::move(index));
}

void ListScreen::replaceSearchIndex(SearchIndex index)
{
    // The new index is in place before the old one is handed to freeAway.
    freeAway(std::exchange(m_searchIndex, std::move(index)));
}

QString ListScreen::interfaceLanguage()
{
    return languageNotifier().language();
}

QString ListScreen::searchText() const
{
    return m_search ? m_search->text() : QString();
}

void ListScreen::nameList()
{
    m_list->view()->setAccessibleName(m_heading ? m_heading->text() : title());
}

void ListScreen::setHeading(const QString &icon, const char *titleKey, const QString &objectName)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, palette::kPrimary, 28));
    m_heading = new QLabel;
    m_heading->setObjectName(objectName);
    m_heading->setProperty("look", QStringLiteral("heading"));
    bindText(m_heading, titleKey);
    row->addWidget(m_heading, 1);
    // Inserted at the top, so a help text that was added earlier moves down below the heading.
    qobject_cast<QVBoxLayout *>(m_header->layout())->insertLayout(0, row);
    onRetranslate(m_heading, [this] { nameList(); });
}

void ListScreen::setHelpText(const char *key, const QString &objectName)
{
    auto *help = new core::WrappedLabel;
    help->setObjectName(objectName);
    help->setProperty("look", QStringLiteral("help"));
    bindText(help, key);
    auto *header = qobject_cast<QVBoxLayout *>(m_header->layout());
    header->insertWidget(m_heading ? 1 : 0, help);
}

// BesideSearch needs addSearchField to have run, since that creates m_filters. A widget meant to
// stand above the search goes in at the band's own position: with a heading at 0, a help text at 1
// and the band at 2, it takes 2 and the band moves to 3. Without a search field it goes to the end
// of the header.
void ListScreen::addHeaderWidget(QWidget *widget, HeaderPlace place)
{
    auto *header = qobject_cast<QVBoxLayout *>(m_header->layout());
    if (place == HeaderPlace::BesideSearch) {
        Q_ASSERT(m_filters); // it stands beside the search field
        m_filters->addWidget(widget);
        orderTabStops(m_header->parentWidget());
        return;
    }
    if (place == HeaderPlace::BelowSearch || !m_filters) {
        header->addWidget(widget);
    } else {
        header->insertWidget(header->indexOf(m_searchBand), widget);
    }
    // A control joins the Tab order at its end: Tab from the search field and the chips goes on
    // to the list, as they read.
    orderTabStops(m_header->parentWidget());
}

// Figures stay hidden until a load has succeeded, and a failed load hides them again, so no total
// stands beside rows that could not be read.
void ListScreen::addHeaderFigures(QWidget *widget, HeaderPlace place)
{
    addHeaderWidget(widget, place);
    m_figures.push_back(widget);
    widget->setVisible(m_figuresRead);
}

QLineEdit *ListScreen::addSearchField(const char *placeholderKey)
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setMaximumWidth(kSearchMaxWidth);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    bindPlaceholder(m_search, placeholderKey);
    connect(m_search, &QLineEdit::textChanged, this, [this] { filterChanged(); });
    // The pieces beside the search field (chips, totals) stand beside it as long as they fit, and
    // go under it when they do not: the band is never wider than the smallest of the pieces
    // needs. On a narrow window the search field takes the whole line, the pieces under it.
    m_searchBand = new QWidget;
    m_searchBand->setObjectName(QStringLiteral("searchBand"));
    m_filters = new FlowLayout(m_searchBand, 12);
    m_filters->addWidget(m_search);
    qobject_cast<QVBoxLayout *>(m_header->layout())->addWidget(m_searchBand);
    onNarrowChanged(m_search, [search = m_search](bool narrow) {
        search->setMaximumWidth(narrow ? QWIDGETSIZE_MAX : kSearchMaxWidth);
    });
    orderTabStops(m_header->parentWidget());
    return m_search;
}

// The chip goes beside the search field, so addSearchField must be called first.
QPushButton *ListScreen::addChip(const QString &objectName)
{
    QPushButton *chip = choiceChip(objectName);
    chip->setIconSize(QSize(18, 18));
    addHeaderWidget(chip, HeaderPlace::BesideSearch);
    return chip;
}

void ListScreen::setRows(const QString &listName, const char *emptyTextKey,
                         std::function<RecordCard(int index)> rowAt)
{
    m_list->setObjectName(listName);
    m_list->setEmptyTextKey(QString::fromUtf8(emptyTextKey));
    m_list->setItemBuilder(std::move(rowAt));
}

QPushButton *ListScreen::setAddButton(const QString &objectName, const char *textKey,
                                      std::function<void()> onClick)
{
    auto *add = new QPushButton;
    add->setObjectName(objectName);
    add->setIcon(materialIcon(QStringLiteral("add"), palette::kOnPrimary, 22));
    bindText(add, textKey);
    connect(add, &QPushButton::clicked, this,
            [onClick = std::move(onClick)] { runGuarded(onClick); });
    setFloatingButton(add);
    return add;
}

// The loading state is set and shown before m_load runs, so a load that finishes at once has its
// result shown last. The state stays "loading" until finishLoad clears it.
void ListScreen::reload()
{
    Q_ASSERT(m_state && m_load);
    m_state->loading = true;
    m_state->loadError.reset();
    showPage();
    m_load();
}

// While keys are pending the typed text is ignored and all rows match; takeSearchKeys applies the
// text later.
const std::vector<int> &ListScreen::searchMatches()
{
    if (m_keysPending) {
        return m_everyRow;
    }
    return m_searchIndex.matching(SearchQuery(searchText()));
}

// Keeps the search in step with a row taken out of the data. While keys are pending, the remaining
// rows are renumbered from 0, so dropping the last number is enough: removing row 2 of 5 turns
// 0..4 into 0..3. The removed row is noted, because the keys on their way still count it. A row
// out of range is ignored here.
void ListScreen::removeSearchRow(int row)
{
    if (!m_keysPending) {
        m_searchIndex.removeAt(row);
        return;
    }
    if (row >= 0 && row < static_cast<int>(m_everyRow.size())) {
        m_removedWhileKeysPending.push_back(row);
        m_everyRow.pop_back();
    }
}

// Starts the wait for the keys of count new rows; a count of 3 gives the matches 0, 1, 2. The
// count must not be negative, as the cast would turn it into a huge size. The old index is
// dropped, since its numbers belong to the earlier rows.
void ListScreen::awaitSearchKeys(int count)
{
    m_keysPending = true;
    m_removedWhileKeysPending.clear();
    m_everyRow.resize(static_cast<std::size_t>(count));
    std::iota(m_everyRow.begin(), m_everyRow.end(), 0);
    replaceSearchIndex({});
}

void ListScreen::takeSearchKeys(SearchIndex index)
{
    // The removals are replayed in the order they happened, because each number counts the rows
    // left by the ones before it: 2 followed by 2 drops the original rows 2 and 3. Sorting them or
    // skipping duplicates would shift the keys against the rows.
    for (const int row : m_removedWhileKeysPending) {
        index.removeAt(row);
    }
    m_removedWhileKeysPending.clear();
    // Cleared before filterChanged below, or searchMatches would still answer with all rows.
    m_keysPending = false;
    freeAway(std::exchange(m_everyRow, {}));
    replaceSearchIndex(std::move(index));
    // A search typed while the keys were made applies now.
    if (!SearchQuery(searchText()).isEmpty()) {
        filterChanged();
    }
}

void ListScreen::cancelSearchKeys()
{
    // Its keys' load is cancelled with it (skipped, or interrupted), and delivers nothing.
    delete m_keysContext;
    // A fresh context takes the place of the deleted one, so that the next load of keys has a
    // living object to hang on.
    m_keysContext = new QObject(this);
}

// Ends what reload began; an empty error means success.
void ListScreen::finishLoad(const std::optional<QString> &error)
{
    m_state->loading = false;
    m_state->loadError = error;
    m_figuresRead = !error;
    showRows();
}

void ListScreen::showRows()
{
    // The list keeps its previous row count during a load and after a failed one; the count is
    // renewed before the page is shown.
    if (!m_state->loading && !m_state->loadError) {
        m_list->setItemCount(rowCount());
    }
    showPage();
}

void ListScreen::showPage()
{
    // A language switch can call this before the screen has set its state, and there is nothing to
    // show yet.
    if (!m_state) {
        return;
    }
    m_pages->showLoad(m_state->loading, m_state->loadError);
    // While a reload runs, the figures of the rows shown before it stay.
    for (QWidget *figures : m_figures) {
        figures->setVisible(m_figuresRead);
    }
}

// ask answers the key of a success message, or none when nothing was saved, in which case the rows
// are not reloaded.
void ListScreen::openForm(const std::function<std::optional<QString>()> &ask)
{
    const QPointer<ListScreen> self(this);
    const std::optional<QString> key = ask();
    // Closed with its window (a logout), the form takes the screen with it.
    if (key && self) {
        showMessage(this, *key, true, m_messageMs);
        reload();
    }
}

// Asks first, then deletes through runOnDatabase. remove works with the SqlRunner it is handed,
// and removed runs after a successful result only. The guard is needed because the screen may be
// gone by the time the dialog closes.
void ListScreen::confirmAndDelete(const char *confirmKey, const QString &name,
                                  std::function<OperationResult(SqlRunner &)> remove,
                                  std::function<void()> removed)
{
    const QPointer<ListScreen> self(this);
    if (!confirmDelete(this, confirmKey, name) || !self) {
        return;
    }
    runOnDatabase<OperationResult>(
        this, std::move(remove),
        [this, removed = std::move(removed)](OperationResult result) {
            showMessage(this, result.key, result.ok, m_messageMs);
            if (result.ok) {
                // removed must take the row out of the screen's data at this point, because
                // showRows reads rowCount() straight after. The list is updated without a reload.
                removed();
                showRows();
            }
        },
        [this](const QString &error) {
            showMessageText(
                this, [error]() -> QString { return core::tr("erreur_db") + error; }, false,
                m_messageMs);
        });
}

} // namespace core
