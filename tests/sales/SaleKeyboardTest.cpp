#include "SaleScreenFixture.h"

#include "core/i18n/Language.h"
#include "sales/ShortcutPicker.h"
#include "support/AccessCheck.h"
#include "vouchers/VoucherLinesPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

using salestest::SaleScreenTest;

// The point of sale used from the keyboard and a scanner: wherever the cashier was, a scanned
// code lands in the scan field.
class SaleKeyboardTest : public SaleScreenTest
{};

TEST_P(SaleKeyboardTest, AScannedCodeLandsInTheScanFieldAfterEachMoment)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);

    std::vector<Moment> moments = sharedMoments(
        QStringLiteral("P001"), [] {}, &sales::setNewClientForm);
    const std::vector<Moment> ownMoments = {
        {"a new tab opened with +",
         [this] {
             QTest::mouseClick(
                 screen().tabBar()->findChild<QToolButton *>(QStringLiteral("addTabButton")),
                 Qt::LeftButton);
         }},
        {"another tab chosen with a click",
         [this] {
             screen().openSaleTab();
             QWidget *first = screen().tabBar()->chip(0);
             QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(4, 4));
             testsupport::settle();
         }},
        {"a tab closed after its confirmation",
         [this] {
             screen().openSaleTab();
             scan(QStringLiteral("P001"));
             answer<core::ConfirmDialog>("confirmButton", true);
             QTest::mouseClick(screen().tabBar()->chip(1)->findChild<QToolButton *>(
                                   QStringLiteral("closeTabButton")),
                               Qt::LeftButton);
             testsupport::settle();
         }},
        {"the shortcut picker closed",
         [this] {
             whenShown<sales::ShortcutPicker>(
                 [](sales::ShortcutPicker *picker) { picker->reject(); });
             QTest::mouseClick(screen().findChild<QToolButton *>(QStringLiteral("shortcutsButton")),
                               Qt::LeftButton);
         }},
    };
    moments.insert(moments.end(), ownMoments.begin(), ownMoments.end());
    expectScansLandAfter(
        moments,
        [this] {
            core::resetSaleTabs();
            openScreen();
        },
        QStringLiteral("P002"), [this] { return tab().lines.back().product.code; });
    EXPECT_EQ(count("ventes"), 4) << "each save saved one sale";
}

TEST_P(SaleKeyboardTest, ACodeScannedWhileTheSavedDialogShowsIsTheNewSalesLine)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    openScreen();
    expectScanDuringSavedDialogLands(
        QStringLiteral("P001"), QStringLiteral("P002"), [] {},
        [this] { return static_cast<int>(tab().lines.size()); },
        [this] { return tab().lines.back().product.code; });
    EXPECT_EQ(tab().lines.size(), 1U) << "the new sale has the scanned line alone";
    EXPECT_EQ(count("ventes"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ventes_details")), QStringLiteral("1"))
        << "the scan went into the saved sale";
}

// A credit sale of two lines walked with Tab, wide and narrow: the band of open sales, the header,
// the search and the shortcuts, each line's price, quantity and remove, the payment, save; every
// stop named in the language shown.
TEST_P(SaleKeyboardTest, TabFollowsTheReadingOrderAndEveryStopHasAName)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    const qint64 karim = addRankedClient(QStringLiteral("Karim"), 1);
    for (const QSize size : {QSize(1100, 700), QSize(480, 800)}) {
        SCOPED_TRACE(size.width());
        core::resetSaleTabs();
        openScreen(std::nullopt, size);
        chooseClient(karim);
        scan(QStringLiteral("P001"));
        scan(QStringLiteral("P002"));
        testsupport::settle();

        auto *content = screen().findChild<QWidget *>(QStringLiteral("voucherContent"));
        vouchers::VoucherLinesPanel *lines = screen().linesPanel();
        const auto control = [this](QWidget *in, const char *name) {
            return in->findChild<QWidget *>(QLatin1String(name));
        };
        const QList<QWidget *> expected = {
            screen().tabBar()->chip(0),
            control(screen().tabBar()->chip(0), "closeTabButton"),
            control(screen().tabBar(), "addTabButton"),
            screen().headerCard()->numberField(),
            screen().headerCard()->dateButton(),
            screen().headerCard()->partyBox(),
            screen().headerCard()->addPartyButton(),
            screen().searchField(),
            control(&screen(), "shortcutsButton"),
            lines->priceField(0),
            lines->quantityField(0),
            control(lines->rowWidget(0), "removeLineButton"),
            lines->priceField(1),
            lines->quantityField(1),
            control(lines->rowWidget(1), "removeLineButton"),
            screen().totalsBar()->paymentField(),
            screen().totalsBar()->saveButton(),
        };
        QList<QWidget *> walk = testsupport::tabWalk(screen().tabBar()->chip(0), content);
        QStringList shown;
        for (QWidget *stop : walk) {
            shown.append(testsupport::describeControl(stop));
        }
        EXPECT_EQ(walk, expected) << shown.join(QStringLiteral(", ")).toStdString();
        const QStringList problems =
            testsupport::tabOrderProblems(content, screen().tabBar()->chip(0)) +
            testsupport::unnamedControls(content);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

        // The open sale is read as a tab, the one shown.
        QAccessibleInterface *chip =
            QAccessible::queryAccessibleInterface(screen().tabBar()->chip(0));
        EXPECT_EQ(chip->role(), QAccessible::PageTab);
        EXPECT_TRUE(chip->state().selected);

        // The date that follows the clock is read with its caption and the time shown.
        QPushButton *date = screen().headerCard()->dateButton();
        EXPECT_EQ(testsupport::accessibleName(date),
                  core::tr("col_date") +
                      (core::isArabic() ? QStringLiteral(": ") : QStringLiteral(" : ")) +
                      date->text());
        EXPECT_FALSE(date->text().isEmpty());

        std::reverse(walk.begin(), walk.end());
        EXPECT_EQ(testsupport::tabWalk(walk.front(), content, true), walk)
            << "Shift+Tab goes back the same way";
    }
}

// Enter on the focused save button saves, as Space does; Enter where no button has the focus (a
// line's quantity) saves nothing.
TEST_P(SaleKeyboardTest, EnterOnTheFocusedSaveButtonSaves)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    openScreen();
    scan(QStringLiteral("P001"));
    screen().linesPanel()->quantityField(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::waitForDatabase();
    EXPECT_EQ(count("ventes"), 0);

    vouchers::voucherSavedSeam().setNext(vouchers::kAnswerNew);
    pressSave(QStringLiteral("P001"), true);
    EXPECT_EQ(count("ventes"), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, SaleKeyboardTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
