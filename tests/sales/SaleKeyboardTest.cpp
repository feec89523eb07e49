#include "SaleScreenFixture.h"

#include "sales/ShortcutPicker.h"
#include "support/AccessCheck.h"
#include "support/PrintReading.h"
#include "vouchers/VoucherLinesPanel.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

using salestest::SaleScreenTest;

// The point of sale used from the keyboard and a scanner: wherever the cashier was, a scanned
// code lands in the scan field.
class SaleKeyboardTest : public SaleScreenTest
{
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        core::setPrintServiceForTesting(&m_printer);
    }

    // Types code then Enter into whatever has the keyboard focus, as a scanner does.
    static void scanIntoFocus(const QString &code)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
        QTest::keyClicks(focus, code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        testsupport::settle();
    }

    // Runs act on the modal dialog of type Dialog as soon as one is shown (after a save, once the
    // database answered), as the user does.
    template <typename Dialog> static void whenShown(std::function<void(Dialog *)> act)
    {
        auto *poll = new QTimer(qApp);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                testsupport::settle();
                act(dialog);
            }
        });
        poll->start();
    }

    // A button of the dialog pressed with the mouse or with Enter once it has the focus.
    template <typename Dialog> static void answer(const char *button, bool byKeyboard)
    {
        whenShown<Dialog>([button, byKeyboard](Dialog *dialog) {
            auto *pressed = dialog->template findChild<QPushButton *>(QLatin1String(button));
            ASSERT_NE(pressed, nullptr) << button;
            if (byKeyboard) {
                pressed->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::mouseClick(pressed, Qt::LeftButton);
            }
        });
    }

    // A sale of one line saved with the save button, pressed with the mouse or with Enter.
    void pressSave(bool byKeyboard)
    {
        scan(QStringLiteral("P001"));
        QPushButton *save = screen().totalsBar()->saveButton();
        if (byKeyboard) {
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(save, Qt::LeftButton);
        }
        for (int i = 0; i < 4; ++i) {
            testsupport::waitForDatabase();
            testsupport::settle();
        }
    }

    QTemporaryDir m_folder;
    testsupport::PdfPrintService m_printer{m_folder.filePath(QStringLiteral("ticket.pdf")), 72};
};

TEST_P(SaleKeyboardTest, AScannedCodeLandsInTheScanFieldAfterEachMoment)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);

    const struct
    {
        const char *moment;
        std::function<void()> act;
    } cases[] = {
        {"the screen just opened", [] {}},
        {"a sale saved with Enter, then Enter on the new sale's button",
         [this] {
             answer<vouchers::VoucherSavedDialog>("newVoucherButton", true);
             pressSave(true);
         }},
        {"a sale saved with a click, then the new sale's button clicked",
         [this] {
             answer<vouchers::VoucherSavedDialog>("newVoucherButton", false);
             pressSave(false);
         }},
        {"a sale saved, then the ticket printed with a click",
         [this] {
             answer<vouchers::VoucherSavedDialog>("printButton", false);
             pressSave(false);
         }},
        {"a sale saved, then the ticket printed with Enter",
         [this] {
             answer<vouchers::VoucherSavedDialog>("printButton", true);
             pressSave(true);
         }},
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
        {"a line removed",
         [this] {
             scan(QStringLiteral("P001"));
             scan(QStringLiteral("P001"));
             auto *remove = screen().linesPanel()->rowWidget(0)->findChild<QToolButton *>(
                 QStringLiteral("removeLineButton"));
             remove->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         }},
        {"the shortcut picker closed",
         [this] {
             whenShown<sales::ShortcutPicker>(
                 [](sales::ShortcutPicker *picker) { picker->reject(); });
             QTest::mouseClick(screen().findChild<QToolButton *>(QStringLiteral("shortcutsButton")),
                               Qt::LeftButton);
         }},
        {"the client form cancelled",
         [this] {
             sales::setNewClientForm([](QWidget *parent) -> std::optional<QString> {
                 QDialog form(parent);
                 auto *field = new QLineEdit(&form);
                 QTimer::singleShot(0, &form, [&form, field] {
                     field->setFocus();
                     form.reject();
                 });
                 form.exec();
                 return std::nullopt;
             });
             pressAddParty();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moment);
        core::resetSaleTabs();
        openScreen();
        c.act();
        testsupport::settle();
        // A window system gives the window its activation back when a dialog over it closes; the
        // offscreen platform does not when a key closed it.
        if (!QApplication::activeWindow()) {
            screen().activateWindow();
            testsupport::settle();
        }
        const std::size_t before = tab().lines.size();
        scanIntoFocus(QStringLiteral("P002"));
        EXPECT_EQ(QApplication::focusWidget(), screen().searchField());
        ASSERT_EQ(tab().lines.size(), before + 1) << "the scanned code added no line";
        EXPECT_EQ(tab().lines.back().product.code, QStringLiteral("P002"));
    }
    EXPECT_EQ(count("ventes"), 4) << "each save saved one sale";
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
    pressSave(true);
    EXPECT_EQ(count("ventes"), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, SaleKeyboardTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
