#include "SaleScreenFixture.h"

#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/LineText.h"
#include "core/text/Format.h"
#include "sales/ShortcutPicker.h"
#include "support/AccessCheck.h"
#include "support/TimedKeys.h"
#include "vouchers/VoucherLinesPanel.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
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

// A code scanned while the keyboard is still in a line's quantity or price or in the payment is a
// scan: the field keeps what it held and the product is a line. The same digits typed by a person
// go into the field as ever.
TEST_P(SaleKeyboardTest, ABurstIntoAnAmountOfTheSaleIsAScan)
{
    using testsupport::kScannedCode;
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(kScannedCode, QStringLiteral("Huile"), 300);
    const qint64 karim = addRankedClient(QStringLiteral("Karim"), 1);
    const struct
    {
        const char *field;
        std::function<QLineEdit *()> find;
    } fields[] = {
        {"a line's quantity", [this] { return screen().linesPanel()->quantityField(0); }},
        {"a line's price", [this] { return screen().linesPanel()->priceField(0); }},
        {"the payment", [this] { return screen().totalsBar()->paymentField(); }},
    };
    for (const auto &f : fields) {
        for (const unsigned long gap : {testsupport::kScannerGapMs, testsupport::kPersonGapMs}) {
            const bool scanner = gap == testsupport::kScannerGapMs;
            SCOPED_TRACE(std::string(f.field) + (scanner ? ", a scanner" : ", a person"));
            core::resetSaleTabs();
            openScreen();
            chooseClient(karim);
            scan(QStringLiteral("P001"));
            QLineEdit *field = f.find();
            field->setFocus();
            const QString before = field->text();
            const sales::SaleTab kept = tab();

            testsupport::typeTimed(kScannedCode, gap);
            testsupport::settle();
            if (scanner) {
                ASSERT_EQ(tab().lines.size(), 2U) << "the code added no line";
                EXPECT_EQ(tab().lines.back().product.code, kScannedCode);
                EXPECT_EQ(f.find()->text(), before);
                EXPECT_EQ(tab().lines.front().quantityText, kept.lines.front().quantityText);
                EXPECT_EQ(tab().lines.front().priceText, kept.lines.front().priceText);
                EXPECT_EQ(tab().paymentText, kept.paymentText);
                EXPECT_EQ(tab().paymentAuto, kept.paymentAuto);
                EXPECT_EQ(QApplication::focusWidget(), screen().searchField());
            } else {
                EXPECT_EQ(tab().lines.size(), 1U);
                EXPECT_EQ(f.find()->text(), before + kScannedCode);
            }
        }
    }
}

TEST_P(SaleKeyboardTest, SpaceOnTheSavedDialogsPrintButtonPrints)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    openScreen();
    expectSpaceOnPrintPrints(QStringLiteral("P001"), [] {});
    EXPECT_EQ(count("ventes"), 1);
}

// A code scanned over the question that closes a sale keeps the sale open and is a line of it.
TEST_P(SaleKeyboardTest, AScanOverTheCloseTabQuestionLandsInTheSale)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    openScreen();
    scan(QStringLiteral("P001"));
    bool asked = false;
    whenShown<core::ConfirmDialog>([&asked](core::ConfirmDialog *) {
        asked = true;
        testsupport::typeTimed(QStringLiteral("P002"), testsupport::kScannerGapMs);
    });
    QTest::mouseClick(
        screen().tabBar()->chip(0)->findChild<QToolButton *>(QStringLiteral("closeTabButton")),
        Qt::LeftButton);
    testsupport::settle();
    ASSERT_TRUE(asked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(core::openSaleTabs().tabs.size(), 1U) << "the sale was closed";
    ASSERT_EQ(tab().lines.size(), 2U) << "the scanned code was lost";
    EXPECT_EQ(tab().lines.back().product.code, QStringLiteral("P002"));
    // The offscreen platform gives the window no activation back when a key closed a dialog.
    EXPECT_EQ(screen().window()->focusWidget(), screen().searchField());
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

// Each line's price, quantity and remove button say their product, in the language shown and
// after a line before them went: a screen reader tells the lines apart by what they sell.
TEST_P(SaleKeyboardTest, ALinesControlsAreNamedAfterItsProduct)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    openScreen();
    scan(QStringLiteral("P001"));
    scan(QStringLiteral("P002"));
    testsupport::settle();
    vouchers::VoucherLinesPanel *lines = screen().linesPanel();
    const auto expectNames = [lines](int row, const QString &product) {
        SCOPED_TRACE(product.toStdString());
        const auto named = [&product](const char *key) {
            return core::tr(key).replace(QStringLiteral("{produit}"), product);
        };
        EXPECT_EQ(testsupport::accessibleName(lines->priceField(row)), named("ligne_prix_de"));
        EXPECT_EQ(testsupport::accessibleName(lines->quantityField(row)),
                  named("ligne_quantite_de"));
        EXPECT_EQ(testsupport::accessibleName(lines->rowWidget(row)->findChild<QToolButton *>(
                      QStringLiteral("removeLineButton"))),
                  named("ligne_supprimer_de"));
    };
    expectNames(0, QStringLiteral("Farine"));
    expectNames(1, QStringLiteral("Sucre"));
    if (!core::isArabic()) {
        EXPECT_EQ(testsupport::accessibleName(lines->priceField(0)),
                  QString::fromUtf8("Prix — Farine"));
    }

    QTest::mouseClick(
        lines->rowWidget(0)->findChild<QToolButton *>(QStringLiteral("removeLineButton")),
        Qt::LeftButton);
    testsupport::settle();
    expectNames(0, QStringLiteral("Sucre"));
    testsupport::setLanguage(core::isArabic() ? QStringLiteral("fr") : QStringLiteral("ar"));
    expectNames(0, QStringLiteral("Sucre"));
}

// What a cashier who sees the screen reads after a scan, F6 or F7 (the line's product and
// quantity, the new total) is said to a screen reader, the focus staying in the scan field.
TEST_P(SaleKeyboardTest, AScanAndTheQuantityKeysAreSaidWithTheNewTotal)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    openScreen();
    const auto said = [this] {
        auto *status = screen().window()->findChild<QWidget *>(QStringLiteral("spokenStatus"));
        return status && status->isVisible()
                   ? QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name)
                   : QString();
    };
    // Said without the marks that order the total's parts on the screen.
    const auto expected = [this](const char *product, const char *quantity) {
        static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u2066-\u2069]"));
        return core::tr("annonce_ligne")
            .replace(QStringLiteral("{produit}"), QString::fromUtf8(product))
            .replace(QStringLiteral("{n}"), QString::fromLatin1(quantity))
            .replace(QStringLiteral("{total}"),
                     screen().totalsBar()->totalLabel()->text().remove(marks));
    };
    const struct
    {
        const char *behaviour;
        std::function<void()> act;
        const char *product;
        const char *quantity;
        const char *total; // as the French screen shows it
    } cases[] = {
        {"a scan adds a line", [this] { scan(QStringLiteral("P001")); }, "Farine", "1", "100,00"},
        {"a scan adds another", [this] { scan(QStringLiteral("P002")); }, "Sucre", "1", "220,00"},
        {"a scan raises a line", [this] { scan(QStringLiteral("P001")); }, "Farine", "2", "320,00"},
        {"F6 raises the last line",
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6); }, "Sucre", "2", "440,00"},
        {"F7 lowers it", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7); }, "Sucre",
         "1", "320,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        c.act();
        testsupport::settle();
        EXPECT_EQ(said(), expected(c.product, c.quantity));
        if (!core::isArabic()) {
            EXPECT_TRUE(said().contains(QString::fromLatin1(c.total))) << said().toStdString();
        }
        EXPECT_EQ(QApplication::focusWidget(), screen().searchField());
    }
}

// Heard where a cashier who sees the screen reads it: a scan that takes a line beyond the stock is
// said with the line's warning, one within the stock without; what remains owed is said once the
// payment is typed and the keyboard leaves its field.
TEST_P(SaleKeyboardTest, TheStockWarningAndTheRemainderAreSaidWhereTheyShow)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100, std::nullopt, std::nullopt,
               1);
    const qint64 karim = addRankedClient(QStringLiteral("Karim"), 1);
    openScreen();
    chooseClient(karim);
    const auto said = [this] {
        auto *status = screen().window()->findChild<QWidget *>(QStringLiteral("spokenStatus"));
        return status && status->isVisible()
                   ? QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name)
                   : QString();
    };
    const QString warningText = core::tr("vente_stock_insuffisant");
    const QString warning = warningText.left(warningText.indexOf(QStringLiteral("{n}")));
    scan(QStringLiteral("P001"));
    testsupport::settle();
    EXPECT_FALSE(said().contains(warning)) << said().toStdString();
    scan(QStringLiteral("P001"));
    testsupport::settle();
    EXPECT_TRUE(said().contains(warning)) << said().toStdString();

    QLineEdit *payment = screen().totalsBar()->paymentField();
    payment->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(payment, QStringLiteral("50"));
    testsupport::settle();
    EXPECT_TRUE(said().contains(warning)) << "nothing said while the payment is typed";
    QTest::keyClick(payment, Qt::Key_Tab);
    testsupport::settle();
    EXPECT_EQ(said(),
              core::labelled("vente_reste", core::formatMoneyDisplay(150))
                  .remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u2066-\u2069]"))));
}

INSTANTIATE_TEST_SUITE_P(Languages, SaleKeyboardTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
