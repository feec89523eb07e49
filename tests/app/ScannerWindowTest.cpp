#include "ShopWindowFixture.h"

#include "catalogue/ClientRankFormDialog.h"
#include "catalogue/ProductFormDialog.h"
#include "catalogue/ShortcutSetupDialog.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "sales/ClientFormDialog.h"
#include "sales/SaleVoucherScreen.h"
#include "support/TimedKeys.h"
#include "users/UserFormDialog.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherLinesPanel.h"
#include "vouchers/VoucherSavedDialog.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

// What a cashier's scanner and a mouse's wheel do in the program's own window.
class ScannerWindowTest : public apptest::ShopWindowTest
{
protected:
    void fillShop() override
    {
        ShopWindowTest::fillShop();
        for (const auto &[code, name] : {std::pair{u"6130000015838"_s, u"Huile 1L"_s},
                                         std::pair{u"6130000966118"_s, u"Café moulu 250g"_s}}) {
            const qint64 id =
                shop().addProduct({.code = code, .nom = name, .prixAchat = 100, .prixVente = 150});
            shop().buy(id, 50, 100);
        }
    }

    sales::SaleVoucherScreen *sale() const
    {
        return qobject_cast<sales::SaleVoucherScreen *>(core::navigator().currentPage());
    }

    // The codes of the shown sale's lines, each with its quantity: "P001 x 1".
    QStringList saleLines() const
    {
        QStringList lines;
        for (const sales::SaleLineDraft &line : sale()->currentTab().lines) {
            lines << line.product.code + u" x "_s + line.quantityText;
        }
        return lines;
    }
};

// A sale saved with Enter, and what arrives while its saved dialog closes: the keys wait in the
// window's queue behind the Enter that answers the dialog (a scanner does not wait for it), so
// that the next ones reach the dialog as it goes. Each gives exactly its lines in the next sale.
TEST_P(ScannerWindowTest, InputArrivingAsTheSavedDialogClosesGivesExactlyItsLines)
{
    using testsupport::kPersonGapMs;
    using testsupport::kScannerGapMs;
    const struct
    {
        const char *input;
        std::function<void(QObject *to)> arrive;
        QStringList lines;
    } cases[] = {
        {"a code over the dialog, then at once a second code",
         [](QObject *to) {
             testsupport::postTimed(to, u"6130000015838"_s, kScannerGapMs);
             testsupport::postTimed(to, u"P002"_s, kScannerGapMs);
         },
         {u"6130000015838 x 1"_s, u"P002 x 1"_s}},
        {"a code over the dialog whose first key came before it",
         [](QObject *to) { testsupport::postTimed(to, u"0009"_s, kScannerGapMs); },
         {}},
        {"a person's code over the dialog",
         [](QObject *to) { testsupport::postTimed(to, u"P002"_s, kPersonGapMs); },
         {u"P002 x 1"_s}},
    };
    showWindow();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        core::resetSaleTabs();
        // The offscreen platform gives the window no activation back when a key closed a dialog.
        m_root->activateWindow();
        open({u"/bon_vente"_s, {}});
        ASSERT_NE(sale(), nullptr);
        QTest::keyClicks(sale()->searchField(), u"P001"_s);
        QTest::keyClick(sale()->searchField(), Qt::Key_Return);
        ASSERT_EQ(saleLines(), QStringList{u"P001 x 1"_s});

        bool shown = false;
        auto *poll = new QTimer(this->m_root.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &c, &shown] {
            auto *dialog =
                qobject_cast<vouchers::VoucherSavedDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            poll->deleteLater();
            poll->stop();
            shown = true;
            QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            c.arrive(focus);
        });
        poll->start();
        QPushButton *save = sale()->totalsBar()->saveButton();
        save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(save, Qt::Key_Return);
        for (int i = 0; i < 500 && (!shown || QApplication::activeModalWidget()); ++i) {
            QTest::qWait(5);
        }
        // A window system gives the window its activation back as the dialog closes; the offscreen
        // platform does not when a key closed it.
        m_root->activateWindow();
        ASSERT_TRUE(shown) << "no saved dialog showed";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the saved dialog stayed open";
        // Every key waits for the new sale, then reaches it (a person's last key after a moment).
        for (int i = 0; i < 300 && saleLines() != c.lines; ++i) {
            QTest::qWait(10);
        }
        testsupport::waitForDatabase();
        QTest::qWait(100);
        EXPECT_EQ(saleLines(), c.lines);
        EXPECT_EQ(sale()->searchField()->text(), QString()) << "a code stayed in the scan field";
        EXPECT_EQ(count("ventes"), 2) << "the sale was saved";
        db().executeSql(u"DELETE FROM ventes WHERE num <> 'BV000001'"_s);
    }
}

// The wheel over a closed drop-down or a number box that does not hold the keyboard leaves its
// value, and scrolls what is around it: every one of the forms and both vouchers, in a window short
// enough to scroll.
TEST_P(ScannerWindowTest, TheWheelLeavesEveryChoiceOfTheFormsAndVouchers)
{
    showWindow();
    m_root->resize(900, 420);
    testsupport::settle();
    const struct
    {
        const char *where;
        std::function<QWidget *()> open; // shown, its loads arrived
        int choices;                     // at least this many found
    } places[] = {
        {"the client form",
         [this] { return new sales::ClientFormDialog(std::nullopt, m_root.get()); }, 1},
        {"the product form",
         [this] { return new catalogue::ProductFormDialog(std::nullopt, m_root.get()); }, 2},
        {"the rank form",
         [this] { return new catalogue::ClientRankFormDialog(std::nullopt, m_root.get()); }, 1},
        {"the shortcuts' setup",
         [this] { return new catalogue::ShortcutSetupDialog(m_root.get()); }, 1},
        {"the user form", [this] { return new users::UserFormDialog(std::nullopt, m_root.get()); },
         1},
        {"the sale",
         [this] {
             open({u"/bon_vente"_s, {}});
             return static_cast<QWidget *>(nullptr);
         },
         1},
        {"the purchase",
         [this] {
             open({u"/bon_achat"_s, {}});
             return static_cast<QWidget *>(nullptr);
         },
         1},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.where);
        std::unique_ptr<QWidget> dialog(p.open());
        QWidget *shown = dialog ? dialog.get() : core::navigator().currentPage();
        if (dialog) {
            dialog->show();
            dialog->resize(dialog->width(), 300);
        }
        testsupport::waitForDatabase();
        testsupport::settle();
        QList<QWidget *> choices;
        for (QWidget *child : shown->findChildren<QWidget *>()) {
            if ((qobject_cast<QComboBox *>(child) || qobject_cast<QAbstractSpinBox *>(child)) &&
                child->isVisibleTo(shown)) {
                choices << child;
            }
        }
        EXPECT_GE(choices.size(), p.choices);
        for (QWidget *choice : choices) {
            SCOPED_TRACE(choice->objectName().toStdString());
            auto *combo = qobject_cast<QComboBox *>(choice);
            if (combo && combo->count() < 2) {
                combo->addItem(u"une autre"_s);
            }
            const auto value = [choice, combo] {
                return combo ? combo->currentText()
                             : static_cast<QAbstractSpinBox *>(choice)->text();
            };
            QLineEdit *elsewhere = nullptr;
            for (QLineEdit *edit : shown->findChildren<QLineEdit *>()) {
                if (!elsewhere && edit->isVisibleTo(shown) &&
                    !qobject_cast<QComboBox *>(edit->parentWidget()) &&
                    !qobject_cast<QAbstractSpinBox *>(edit->parentWidget())) {
                    elsewhere = edit;
                }
            }
            ASSERT_NE(elsewhere, nullptr);
            elsewhere->setFocus();
            QScrollArea *around = nullptr;
            for (QWidget *up = choice->parentWidget(); up && !around; up = up->parentWidget()) {
                around = qobject_cast<QScrollArea *>(up);
            }
            if (around) {
                around->ensureWidgetVisible(choice);
            }
            testsupport::settle();
            const QString before = value();
            QScrollBar *bar = around ? around->verticalScrollBar() : nullptr;
            const int scrolled = bar ? bar->value() : 0;
            const bool down = bar && scrolled < bar->maximum();
            const QPoint at = choice->rect().center();
            QWheelEvent wheel(at, choice->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(choice, &wheel);
            EXPECT_EQ(value(), before) << "the wheel changed it";
            EXPECT_FALSE(choice->hasFocus());
            if (bar && bar->maximum() > 0) {
                EXPECT_NE(bar->value(), scrolled) << "what is around it did not scroll";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScannerWindowTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
