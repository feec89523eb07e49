#include "ShopWindowFixture.h"
#include "core/ui/Breakpoints.h"
#include "core/ui/CardList.h"
#include "core/ui/Palette.h"
#include "purchasing/SupplierStatementDialog.h"
#include "sales/ClientStatementDialog.h"
#include "support/DrawnText.h"

#include "support/AccessCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Every page on a shop with real shops' data.
class RoutedPages : public apptest::ShopWindowTest
{
protected:
    void fillShop() override { fillRealShop(); }

    // The statements of the client who owes the most and of the supplier owed the most, over the
    // window.
    std::vector<std::unique_ptr<QDialog>> statementDialogs()
    {
        const std::vector<sales::Client> clients = sales::listClients(db());
        const std::vector<purchasing::SupplierSummary> suppliers =
            purchasing::listSuppliersWithBalance(db());
        const auto client = std::max_element(
            clients.begin(), clients.end(),
            [](const sales::Client &a, const sales::Client &b) { return a.credit < b.credit; });
        const auto supplier = std::max_element(
            suppliers.begin(), suppliers.end(),
            [](const purchasing::SupplierSummary &a, const purchasing::SupplierSummary &b) {
                return a.balance < b.balance;
            });
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<sales::ClientStatementDialog>(*client, m_root.get()));
        dialogs.push_back(
            std::make_unique<purchasing::SupplierStatementDialog>(*supplier, m_root.get()));
        for (const std::unique_ptr<QDialog> &dialog : dialogs) {
            dialog->show();
            testsupport::waitForDatabase();
            testsupport::settle();
        }
        return dialogs;
    }
};

// A page opened in a narrow window fits it: no part of it asks for more width than the window
// has, which would widen the window by itself and leave the narrow layout.
TEST_P(RoutedPages, EveryPageFitsANarrowWindow)
{
    constexpr int kNarrow = 480;
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(kNarrow, 800);
    m_root->show();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        // Each page from a window of the narrow width.
        open({u"/home"_s, {}});
        m_root->resize(kNarrow, 800);
        open(route);
        EXPECT_EQ(m_root->width(), kNarrow);
        EXPECT_LE(m_root->minimumSizeHint().width(), kNarrow);
    }
}

// A window manager holds the window to the least size it is given: on every page, in every layout
// the page passes through as the window narrows from wide, that least width is the narrow
// layouts' 480 pixels and no page without the side menu beside it needs more; and a page that
// opens never resizes the window.
TEST_P(RoutedPages, EveryPageLetsTheWindowNarrowToTheLeastWidthAndNoneResizesIt)
{
    constexpr int kLeast = 480;
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(1000, 800);
    m_root->show();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        m_root->resize(1000, 800);
        open(route);
        for (const int width : {1000, 800, 700, 620, 599, 540, kLeast}) {
            SCOPED_TRACE(width);
            m_root->resize(width, 800);
            testsupport::settle();
            EXPECT_LE(m_root->minimumSize().width(), kLeast) << "what a window manager holds to";
            // From a wide window down the side menu stands beside the page.
            if (!core::isWideWidth(width)) {
                EXPECT_LE(m_root->layout()->minimumSize().width(), kLeast) << "the page's need";
            }
            EXPECT_EQ(m_root->width(), width);
        }
    }
    for (const int width : {620, 540}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        testsupport::settle();
        for (const Route &route : routes()) {
            SCOPED_TRACE(route.name.toStdString());
            open(route);
            EXPECT_EQ(m_root->width(), width) << "the page opened resized the window";
        }
    }
}

// The point of sale's client list, open with a name of 255 characters among the others, stays
// within the window at every width, the name cut short.
TEST_P(RoutedPages, TheOpenClientListStaysWithinTheWindow)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        open({u"/bon_vente"_s, {}});
        auto *box = core::navigator().currentPage()->findChild<QComboBox *>(u"clientBox"_s);
        ASSERT_TRUE(box);
        box->showPopup();
        testsupport::settle();
        const QRect window(m_root->mapToGlobal(QPoint()), m_root->size());
        const QRect list = box->view()->window()->geometry();
        EXPECT_TRUE(window.contains(list)) << list.left() << "+" << list.width() << " in "
                                           << window.left() << "+" << window.width();
        box->hidePopup();
        testsupport::settle();
    }
}

// A strip of open sales scrolls sideways as a tab strip does: a tab other than the current one may
// be out of it. The current tab and what it shows are checked as everything else.
bool tabOutOfTheStrip(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property("look").toString() == u"saleTab"_s) {
            return !widget->property("current").toBool();
        }
        if (widget->objectName() == u"saleTabScroll"_s) {
            return true;
        }
    }
    return false;
}

// Whether the label lies out of sight above or below the scrolling area it stands in: the area
// scrolls to it.
bool scrolledAway(const QLabel *label)
{
    for (const QWidget *up = label->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(up)) {
            const QRect inView(label->mapTo(area->viewport(), QPoint()), label->size());
            return inView.bottom() < 0 || inView.top() > area->viewport()->height();
        }
    }
    return false;
}

// What a reader sees of a page or a dialog in its window: every label that shows a figure
// has the room its text needs, and that room is on screen; every row in sight draws each of its
// figures whole inside the row, and at least the first word of each name it holds; and nothing
// scrolls sideways.
void expectEveryFigureWhole(QWidget &shown)
{
    for (const QLabel *label : shown.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() ||
            !label->text().contains(QRegularExpression(u"\\d"_s)) || scrolledAway(label) ||
            tabOutOfTheStrip(label)) {
            continue;
        }
        const int needed = label->minimumSizeHint().width();
        EXPECT_GE(label->visibleRegion().boundingRect().width() + 1, needed)
            << label->objectName().toStdString() << " " << label->text().toStdString() << ": "
            << label->visibleRegion().boundingRect().width() << " of " << needed;
    }
    for (core::CardList *list : shown.findChildren<core::CardList *>()) {
        if (!list->isVisible()) {
            continue;
        }
        const QListView *view = list->view();
        QWidget *rows = view->viewport();
        const QList<testsupport::DrawnText> runs = testsupport::drawnTexts(*rows);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const QRect rect = view->visualRect(index);
            if (!rows->rect().contains(rect)) {
                continue; // out of sight: the list scrolls to it
            }
            const QString title = index.data(Qt::AccessibleTextRole).toString();
            const QString details = index.data(Qt::AccessibleDescriptionRole).toString();
            QStringList figures = testsupport::figuresOf(title);
            figures << testsupport::figuresOf(details);
            for (const QString &figure : figures) {
                EXPECT_TRUE(testsupport::drawsWhole(runs, figure, rect))
                    << list->objectName().toStdString() << " row " << row << ": "
                    << figure.toStdString() << " of " << title.toStdString() << " | "
                    << details.toStdString();
            }
            for (const QString &word : testsupport::firstWordsOf(title)) {
                EXPECT_TRUE(testsupport::drawsWhole(runs, word, rect))
                    << list->objectName().toStdString() << " row " << row << ": "
                    << word.toStdString() << " of " << title.toStdString();
            }
        }
    }
    for (const QAbstractScrollArea *area : shown.findChildren<QAbstractScrollArea *>()) {
        if (area->isVisible() && !tabOutOfTheStrip(area)) {
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << area->objectName().toStdString() << " " << area->metaObject()->className() << " "
                << area->viewport()->width() << " wide";
        }
    }
}

// No figure is cut on any page or statement at any width, the page beside the side menu
// included, on a shop with millions owed and long names.
TEST_P(RoutedPages, NoFigureIsCutAtAnyWidth)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            SCOPED_TRACE(route.name.toStdString());
            open(route);
            expectEveryFigureWhole(*core::navigator().currentPage());
        }
        SCOPED_TRACE("statements");
        auto statements = statementDialogs();
        for (const std::unique_ptr<QDialog> &statement : statements) {
            expectEveryFigureWhole(*statement);
        }
    }
}

// What is owed is drawn in the colour of its value at every width, after each resize of the window
// as when it opens there: the clients' total owed and the balance of both statements (open over
// the window), their box tinted alike. Millions owed never read as settled.
TEST_P(RoutedPages, TheTotalOwedKeepsTheColourOfItsValueAtEveryWidth)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(1500, 800);
    m_root->show();
    open({u"/clients"_s, {}});
    const auto statements = statementDialogs();
    // How many of the label's pixels are drawn near the colour.
    const auto inkNear = [](QLabel &label, const QColor &colour) {
        const QImage image = label.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - colour.red()) +
                                     std::abs(pixel.green() - colour.green()) +
                                     std::abs(pixel.blue() - colour.blue()) <
                                 60
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    for (const int width : {1500, 480, 1000, 700, 480, 1500}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        testsupport::settle();
        std::vector<QLabel *> owed{
            core::navigator().currentPage()->findChild<QLabel *>(u"totalCreditText"_s)};
        for (const std::unique_ptr<QDialog> &statement : statements) {
            owed.push_back(statement->findChild<QLabel *>(u"balanceText"_s));
            auto *box = statement->findChild<QWidget *>(u"balanceBox"_s);
            ASSERT_NE(box, nullptr);
            // A red tint: more red than green in the box's background.
            const QColor tint = box->grab().toImage().pixelColor(2, 2);
            EXPECT_GT(tint.red(), tint.green()) << tint.name().toStdString();
        }
        for (QLabel *label : owed) {
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_GT(inkNear(*label, core::palette::kDanger), 0);
            EXPECT_EQ(inkNear(*label, core::palette::kSuccess), 0);
        }
    }
}

// Each page entered from the side menu, where the keyboard was: the focus goes straight into the
// page, where its work starts, never resting on the way on a control of the menu ("Réduire le
// menu" first of all) nor on one that is hidden; a screen reader speaks every stop it makes.
TEST_P(RoutedPages, TheFocusGoesStraightIntoEachPageOpenedFromTheMenu)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(1280, 800);
    m_root->show();
    m_root->activateWindow();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        open({u"/home"_s, {}});
        auto *tile = core::navigator().currentPage()->findChild<QAbstractButton *>(
            u"menuTile_historique_vente"_s);
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        QStringList stops;
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QApplication::focusChanged, m_root.get(), [&stops](QWidget *, QWidget *now) {
                if (!now) {
                    return;
                }
                bool inMenu = false;
                for (QWidget *part = now; part; part = part->parentWidget()) {
                    inMenu = inMenu || part->objectName() == u"sideMenu"_s;
                }
                if (inMenu || !now->isVisible()) {
                    stops.append(testsupport::describeControl(now) +
                                 (inMenu ? u" in the menu"_s : u" hidden"_s));
                }
            });
        open(route);
        QObject::disconnect(watch);
        EXPECT_TRUE(stops.isEmpty()) << stops.join(u'\n').toStdString();
        // Nor is it left in the menu it came from.
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(!focus || core::navigator().currentPage()->isAncestorOf(focus))
            << "the keyboard stayed on " << testsupport::describeControl(focus).toStdString();
    }
}

// Pictures of every page at four widths, for a person to look at; only with VELMORAN_SHOTS_DIR.
TEST_P(RoutedPages, Shots)
{
    const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
    }
    QDir().mkpath(folder);
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            open(route);
            QString name = route.name.mid(1);
            if (route.argument.isValid()) {
                name += u"-"_s + route.argument.toString();
            }
            EXPECT_TRUE(testsupport::saveShot(
                *m_root, folder,
                u"page-%1-%2-%3"_s.arg(QString::fromLatin1(GetParam()), name).arg(width)));
        }
        const auto statements = statementDialogs();
        for (std::size_t i = 0; i < statements.size(); ++i) {
            EXPECT_TRUE(testsupport::saveShot(
                *statements[i], folder,
                u"statement-%1-%2-%3"_s
                    .arg(QString::fromLatin1(GetParam()), i == 0 ? u"client"_s : u"fournisseur"_s)
                    .arg(width)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RoutedPages, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
