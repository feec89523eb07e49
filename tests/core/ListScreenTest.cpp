/*
 * Drives a list screen through its loads with two small subclasses whose reads the tests steer
 * from outside. A screen registers its state, rows and loader, then reload() runs the reader off
 * the window's thread; the taker puts the answer in the state on the window's thread, where
 * rowCount() and the card builder find it. The stack shows page 0 while loading, 1 after a failed
 * read and 2 for the list. What the tests change while a reader may run is an atomic behind a
 * shared pointer.
 */
#include "core/shell/ListScreen.h"
#include "core/i18n/Language.h"
#include "core/ui/CardList.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct NamesState : core::ListState
{
    std::vector<QString> names;
};

// The smallest list screen: its read counts the reads, answers as many names as asked, or fails.
// Its header counts the names read.
class NamesScreen final : public core::ListScreen
{
public:
    explicit NamesScreen(std::shared_ptr<std::atomic<int>> rowsToRead)
        : core::ListScreen(QStringLiteral("clients"), nullptr)
    {
        // The base constructor runs before m_state exists, so the state is handed over here,
        // before anything reads it.
        setState(m_state);
        setHeading(QStringLiteral("people"), "menu_clients", QStringLiteral("namesHeading"));
        m_count = new QLabel(QStringLiteral("0"));
        m_count->setObjectName(QStringLiteral("namesCount"));
        addHeaderFigures(m_count);
        setRows(QStringLiteral("namesList"), "cli_aucun", [this](int i) {
            core::RecordCard card;
            card.title = {core::cardText(m_state.names.at(static_cast<std::size_t>(i)))};
            return card;
        });
        setLoader<std::vector<QString>>(
            [this, rowsToRead](core::SqlRunner &) {
                // Counted before the failure below, so failed reads count too; the number goes
                // into the names and tells which read they came from.
                const int read = ++m_reads;
                const int rows = rowsToRead->load();
                // A negative count asks for a failure; the text thrown is what loadError() gives.
                if (rows < 0) {
                    throw std::runtime_error("disk I/O error");
                }
                std::vector<QString> names;
                for (int i = 0; i < rows; ++i) {
                    names.push_back(QStringLiteral("read %1 row %2").arg(read).arg(i));
                }
                return names;
            },
            [this](std::vector<QString> names) {
                ++m_taken;
                m_state.names = std::move(names);
                m_count->setText(QString::number(m_state.names.size()));
            });
        // Comes last, since the load needs the reader and the taker set above.
        reload();
    }

    const NamesState &state() const { return m_state; }
    QLabel *count() const { return m_count; }
    int page() const { return findChild<QStackedWidget *>()->currentIndex(); }
    std::atomic<int> m_reads = 0;
    int m_taken = 0;

protected:
    int rowCount() const override { return static_cast<int>(m_state.names.size()); }

private:
    NamesState m_state;
    QLabel *m_count = nullptr;
};

struct Named
{
    qint64 id = 0;
    QString name;
};

// shown holds positions in rows, so it must be made anew whenever rows changes: after one of three
// rows is removed, position 2 no longer exists.
struct SearchedState : core::ListState
{
    std::vector<Named> rows;
    std::vector<int> shown;
};

// A list screen with a search, whose keys are made only once keysMayBeMade is set.
class SearchedNamesScreen final : public core::ListScreen
{
public:
    explicit SearchedNamesScreen(std::shared_ptr<std::atomic<bool>> keysMayBeMade)
        : core::ListScreen(QStringLiteral("clients"), nullptr)
    {
        setState(m_state);
        addSearchField("cli_recherche");
        setRows(QStringLiteral("namesList"), "cli_aucun", [](int) { return core::RecordCard(); });
        setLoader<std::vector<Named>>(
            [](core::SqlRunner &) {
                return std::vector<Named>{{1, QStringLiteral("amine")},
                                          {2, QStringLiteral("bilal")},
                                          {3, QStringLiteral("amel")}};
            },
            [this](std::vector<Named> rows) {
                m_state.rows = std::move(rows);
                // Fills shown from the new rows; without it the old positions would be used on
                // them.
                filterChanged();
            },
            [keysMayBeMade](const Named &row) {
                // Holds back the keys, not the rows, until the test sets the flag, so the flag
                // must be set before anything waits for the database.
                while (!*keysMayBeMade) {
                    QThread::msleep(1);
                }
                return QStringList{row.name};
            });
        reload();
    }

    // The names shown, in order.
    QStringList shownNames() const
    {
        QStringList names;
        for (const int row : m_state.shown) {
            names.append(m_state.rows[static_cast<std::size_t>(row)].name);
        }
        return names;
    }
    void remove(qint64 id) { removeLoadedRow(m_state.rows, id); }

protected:
    int rowCount() const override { return static_cast<int>(m_state.shown.size()); }
    void filterChanged() override
    {
        // searchMatches() gives the positions of the matching rows, which is every row until the
        // keys arrive. showRows() comes after it because rowCount() counts shown.
        m_state.shown = searchMatches();
        showRows();
    }

private:
    SearchedState m_state;
};

class ListScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::expectQtWarning(QStringLiteral("propagateSizeHints"));
        // Set before open(), since the screen's constructor already starts a read. There are two
        // rows unless a test stores another number, and a negative one makes the read fail.
        m_rows = std::make_shared<std::atomic<int>>(2);
    }
    void TearDown() override
    {
        // Reads still running use the screen's members, so they must end before the screen is
        // destroyed.
        testsupport::waitForDatabase();
        m_screen.reset();
    }

    NamesScreen *open()
    {
        m_screen = std::make_unique<NamesScreen>(m_rows);
        m_screen->resize(1100, 700);
        m_screen->show();
        // Shortcuts and keyboard focus need an active window in Qt.
        QApplication::setActiveWindow(m_screen.get());
        return m_screen.get();
    }

    testsupport::TempDatabase m_database;
    std::shared_ptr<std::atomic<int>> m_rows;
    std::unique_ptr<NamesScreen> m_screen;
};

TEST_F(ListScreenTest, ShowsTheRingThenTheRowsOrTheEmptyText)
{
    NamesScreen *screen = open();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(screen->page(), 0);
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("loadingIndicator"))->isVisible());

    testsupport::waitForDatabase();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->page(), 2);
    EXPECT_EQ(screen->list()->itemCount(), 2);
    EXPECT_EQ(screen->list()->view()->accessibleName(), core::tr("menu_clients"));

    m_rows->store(0);
    screen->reload();
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->page(), 2) << "no row is a list with its empty text, not an error";
    EXPECT_EQ(screen->list()->itemCount(), 0);
}

TEST_F(ListScreenTest, AFailedReadShowsItsReasonAndRetryReadsAgain)
{
    m_rows->store(-1);
    NamesScreen *screen = open();
    testsupport::waitForDatabase();
    ASSERT_EQ(screen->page(), 1);
    EXPECT_EQ(screen->loadError(), QStringLiteral("disk I/O error"));
    const auto *reason = screen->findChild<QLabel *>(QStringLiteral("loadErrorText"));
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), core::tr("erreur_db") + QStringLiteral("disk I/O error"));

    m_rows->store(1);
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("retryButton")),
                      Qt::LeftButton);
    // The click itself goes back to the ring, before any answer is taken.
    EXPECT_EQ(screen->page(), 0);
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->page(), 2);
    EXPECT_FALSE(screen->loadError());
    // The failed read was number 1, so the rows of the retry come from read 2.
    EXPECT_EQ(screen->state().names, std::vector<QString>{QStringLiteral("read 2 row 0")});
}

// A figure of the rows (a balance, a total) shows only what was read: never a 0 that stands for
// rows that could not be read, nor before the first read; a reload keeps the figures of the rows
// still shown until its own arrive.
TEST_F(ListScreenTest, TheFiguresOfTheRowsShowOnlyWhileTheirRowsWereRead)
{
    m_rows->store(-1);
    NamesScreen *screen = open();
    EXPECT_FALSE(screen->count()->isVisible()) << "nothing is read yet";
    testsupport::waitForDatabase();
    ASSERT_EQ(screen->page(), 1);
    EXPECT_FALSE(screen->count()->isVisible()) << "the failed read shows no figure";

    m_rows->store(2);
    screen->reload();
    EXPECT_FALSE(screen->count()->isVisible());
    testsupport::waitForDatabase();
    EXPECT_TRUE(screen->count()->isVisible());
    EXPECT_EQ(screen->count()->text(), u"2"_s);

    m_rows->store(3);
    screen->reload();
    EXPECT_TRUE(screen->count()->isVisible()) << "the rows shown keep their figures meanwhile";
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->count()->text(), u"3"_s);

    m_rows->store(-1);
    screen->reload();
    testsupport::waitForDatabase();
    ASSERT_EQ(screen->page(), 1);
    EXPECT_FALSE(screen->count()->isVisible()) << "figures of rows no longer shown go with them";
}

// The constructor asks for the first read, so the two reloads here make three. If the middle one
// is skipped, m_reads ends at 2 and the first name is "read 2 row 0": the last read asked gives
// both the highest number and the rows kept.
TEST_F(ListScreenTest, ANewerReloadReplacesAnOlderOne)
{
    NamesScreen *screen = open();
    screen->reload();
    screen->reload();
    testsupport::waitForDatabase();
    // The replaced reads are skipped when they have not started: fewer reads than reloads.
    EXPECT_GE(screen->m_reads, 1);
    EXPECT_LE(screen->m_reads, 3);
    EXPECT_EQ(screen->m_taken, 1) << "only the last answer is taken";
    EXPECT_EQ(screen->state().names.front(),
              QStringLiteral("read %1 row 0").arg(screen->m_reads.load()));
}

TEST_F(ListScreenTest, F5ReloadsOnEveryPage)
{
    m_rows->store(-1);
    NamesScreen *screen = open();
    testsupport::waitForDatabase();
    ASSERT_EQ(screen->page(), 1);

    m_rows->store(3);
    QTest::keyClick(screen, Qt::Key_F5);
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->page(), 2);
    EXPECT_EQ(screen->list()->itemCount(), 3);

    QTest::keyClick(screen, Qt::Key_F5);
    testsupport::waitForDatabase();
    // Read 1 failed, F5 on the error page made read 2 and F5 on the list made read 3; the waits
    // between them keep one from replacing another.
    EXPECT_EQ(screen->m_reads, 3);
}

TEST_F(ListScreenTest, RowsShowBeforeTheirSearchKeysAndASearchTypedMeanwhileAppliesOnArrival)
{
    const auto keysMayBeMade = std::make_shared<std::atomic<bool>>(false);
    SearchedNamesScreen screen(keysMayBeMade);
    screen.resize(1100, 700);
    screen.show();
    // Waits for the rows alone: waitForDatabase() would also wait for the keys, which are still
    // held back.
    while (screen.isLoading()) {
        QTest::qWait(5);
    }
    EXPECT_EQ(screen.shownNames(), QStringList({u"amine"_s, u"bilal"_s, u"amel"_s}))
        << "the rows show while their keys are made";

    QTest::keyClicks(screen.searchField(), u"am"_s);
    EXPECT_EQ(screen.shownNames(), QStringList({u"amine"_s, u"bilal"_s, u"amel"_s}))
        << "every row matches until the keys arrive";
    // Removes "amine", which moves "bilal" to position 0 and "amel" to 1. The keys under way were
    // asked for three rows, so matching them by the old positions would name the wrong rows.
    screen.remove(1);
    EXPECT_EQ(screen.shownNames(), QStringList({u"bilal"_s, u"amel"_s}));

    keysMayBeMade->store(true);
    testsupport::waitForDatabase();
    EXPECT_EQ(screen.shownNames(), QStringList({u"amel"_s}))
        << "the search typed meanwhile applies, without the row removed meanwhile";
    // Two presses empty the field of "am"; the remaining rows return and the removed one stays
    // gone.
    QTest::keyClick(screen.searchField(), Qt::Key_Backspace);
    QTest::keyClick(screen.searchField(), Qt::Key_Backspace);
    EXPECT_EQ(screen.shownNames(), QStringList({u"bilal"_s, u"amel"_s}));
}

} // namespace
