#include "ShopWindowFixture.h"

#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "purchasing/SupplierOrderStore.h"
#include "support/AccessCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The shop's everyday tasks done with the keyboard alone, in the program's window, in French and
// in Arabic: every step is a key pressed on whatever has the focus (a menu or a dialog when one is
// open), as a user who never touches the mouse; each task ends with what it stored.
class KeyboardWalk : public apptest::ShopWindowTest
{
protected:
    void SetUp() override
    {
        ShopWindowTest::SetUp();
        for (const char *fragment : {"does not support raise", "does not support grabbing"}) {
            testsupport::expectQtWarning(QLatin1String(fragment));
        }
    }

    // One step: once ready() holds (tried again until it does), act() presses its keys.
    struct Step
    {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // What the keyboard types into: inside an open pop-up (a menu, a dialog that closes at a click
    // outside) its own focus, else the widget that has the focus.
    static QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            return popup->focusWidget() ? popup->focusWidget() : popup;
        }
        return QApplication::focusWidget();
    }

    static Step key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return {QStringLiteral("key %1").arg(pressed), [] { return keyTarget() != nullptr; },
                [pressed, modifiers] { QTest::keyClick(keyTarget(), pressed, modifiers); }};
    }

    static Step type(const QString &text)
    {
        return {QStringLiteral("type ") + text, [] { return keyTarget() != nullptr; },
                [text] { QTest::keyClicks(keyTarget(), text); }};
    }

    // Tab until the focus is on the control named name.
    static Step tabTo(const QString &name)
    {
        return {QStringLiteral("Tab to ") + name,
                [name] {
                    QWidget *focus = keyTarget();
                    if (focus && focus->objectName() == name) {
                        return true;
                    }
                    if (focus && !qobject_cast<QMenu *>(focus)) {
                        QTest::keyClick(focus, Qt::Key_Tab);
                    }
                    return false;
                },
                [] {}};
    }

    // A dialog of that class (or one derived from it) is on top, the keyboard inside it.
    static Step waitForDialog(const QString &name)
    {
        return {QStringLiteral("dialog ") + name,
                [name] {
                    QWidget *modal = QApplication::activeModalWidget();
                    return modal && modal->inherits(name.toLatin1().constData()) &&
                           modal->isVisible() && keyTarget() && modal->isAncestorOf(keyTarget());
                },
                [] { testsupport::settle(); }};
    }

    static Step waitUntil(const QString &what, std::function<bool()> condition)
    {
        return {what, std::move(condition), [] {}};
    }

    // The screen's menu entry, reached with Tab and pressed with Enter.
    static std::vector<Step> goTo(const QString &menuKey)
    {
        return {tabTo(QStringLiteral("menuTile_") + menuKey), key(Qt::Key_Return),
                waitUntil(QStringLiteral("route ") + menuKey, [menuKey] {
                    return core::navigator().currentRouteName() == u'/' + menuKey &&
                           core::pendingDatabaseJobs() == 0;
                })};
    }

    // The drop-down that has the focus moved with the arrows to the entry that shows text.
    static Step chooseInBox(const QString &text)
    {
        return {QStringLiteral("choose ") + text,
                [text] {
                    auto *box = qobject_cast<QComboBox *>(keyTarget());
                    if (!box) {
                        return false;
                    }
                    if (box->currentText().contains(text)) {
                        return true;
                    }
                    QTest::keyClick(box, Qt::Key_Down);
                    return false;
                },
                [] {}};
    }

    // The focused list's first row's actions opened with Shift+F10 and the one called label chosen
    // with the arrows and Enter.
    static std::vector<Step> rowAction(const QString &label)
    {
        return {key(Qt::Key_Home),
                key(Qt::Key_F10, Qt::ShiftModifier),
                {QStringLiteral("menu item ") + label,
                 [label] {
                     auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                     if (!menu) {
                         return false;
                     }
                     if (menu->activeAction() && menu->activeAction()->text() == label) {
                         return true;
                     }
                     QTest::keyClick(menu, Qt::Key_Down);
                     return false;
                 },
                 [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return); }}};
    }

    // The tab bar that has the focus moved to its next tab, the arrow of the reading direction.
    static Step nextTab()
    {
        return {
            QStringLiteral("next tab"), [] { return keyTarget() != nullptr; },
            [] { QTest::keyClick(keyTarget(), core::isArabic() ? Qt::Key_Left : Qt::Key_Right); }};
    }

    // The voucher shown saved from the keyboard, its saved dialog answered with Enter.
    static std::vector<Step> saveVoucher()
    {
        return {tabTo(QStringLiteral("saveButton")), key(Qt::Key_Return),
                waitForDialog(QStringLiteral("vouchers::VoucherSavedDialog")), key(Qt::Key_Return)};
    }

    // The voucher screen ready to scan: its scan field has the focus.
    static Step scanFieldReady()
    {
        return waitUntil(QStringLiteral("scan field"), [] {
            QWidget *focus = keyTarget();
            return focus && focus->objectName() == QLatin1String("productSearchField");
        });
    }

    // Runs the steps one after the other from the event loop, so that a step that opens a modal
    // dialog leaves the next ones to run inside it. The step that never got ready, or "" when all
    // ran.
    static QString run(const std::vector<Step> &steps)
    {
        struct Walk
        {
            const std::vector<Step> *steps;
            std::size_t next = 0;
            int tries = 0;
            bool over = false;
            QString stuck;
        };
        auto walk = std::make_shared<Walk>();
        walk->steps = &steps;
        std::function<void()> tick;
        tick = [walk, &tick] {
            if (walk->over) {
                return;
            }
            if (walk->next == walk->steps->size()) {
                walk->over = true;
                return;
            }
            const Step &step = (*walk->steps)[walk->next];
            if (!step.ready()) {
                if (++walk->tries > 400) {
                    QWidget *focus = keyTarget();
                    walk->stuck =
                        step.what + QStringLiteral(" (focus on ") +
                        (focus ? testsupport::describeControl(focus) : QStringLiteral("nothing")) +
                        QStringLiteral(", over ") +
                        (QApplication::activeModalWidget()
                             ? QApplication::activeModalWidget()->objectName()
                             : QStringLiteral("the window")) +
                        QLatin1Char(')');
                    walk->over = true;
                    // The walk's end must not wait inside a dialog it left open.
                    if (QWidget *popup = QApplication::activePopupWidget()) {
                        popup->close();
                    }
                    while (auto *left =
                               qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                        left->done(QDialog::Rejected);
                    }
                    return;
                }
                QTimer::singleShot(10, qApp, tick);
                return;
            }
            walk->tries = 0;
            ++walk->next;
            // Scheduled before the keys: if they open a modal dialog, the walk goes on in it.
            QTimer::singleShot(10, qApp, tick);
            step.act();
        };
        QTimer::singleShot(0, qApp, tick);
        QElapsedTimer clock;
        clock.start();
        while (!walk->over && clock.elapsed() < 30000) {
            QTest::qWait(10);
        }
        testsupport::waitForDatabase();
        testsupport::settle();
        return walk->over ? walk->stuck : QStringLiteral("(the walk took too long)");
    }

    // Where the focus went by itself while it watched (not moved there by a Tab key): a hidden
    // control, or "Réduire le menu" on the way into a page, where a screen reader speaks a stop the
    // user never chose. Qt marks as a Tab move also the focus it hands on by itself from a control
    // turned off or hidden while it had the keyboard (a save button during its save): such a move
    // counts as the user's only while a Tab key is being pressed.
    class StrayFocus final : public QObject
    {
    public:
        StrayFocus() { qApp->installEventFilter(this); }
        QStringList stops;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
                const int pressed = static_cast<QKeyEvent *>(event)->key();
                m_tabPressed = event->type() == QEvent::KeyPress &&
                               (pressed == Qt::Key_Tab || pressed == Qt::Key_Backtab);
                return false;
            }
            if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) {
                return false;
            }
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            auto *widget = static_cast<QWidget *>(watched);
            if (m_tabPressed &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
                return false;
            }
            if (!widget->isVisible() || widget->objectName() == QLatin1String("collapseButton")) {
                stops.append(testsupport::describeControl(widget) +
                             (widget->isVisible() ? QString() : QStringLiteral(" (hidden)")));
            }
            return false;
        }

    private:
        bool m_tabPressed = false;
    };

    double number(const QString &sql)
    {
        return db().queryScalar(sql).value_or(QStringLiteral("0")).toDouble();
    }
};

TEST_P(KeyboardWalk, EachTaskIsDoneWithTheKeyboardAlone)
{
    const qint64 karim = 1;
    const qint64 supplier = 1;
    const auto [created, order] = purchasing::createSupplierOrder(
        db(), QStringLiteral("2025-03-06 09:00:00"), supplier,
        {{.productId = 2, .quantity = 10, .price = 120}}, QStringLiteral("BC000001"));
    ASSERT_TRUE(created.ok);
    const auto concat = [](std::initializer_list<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (const auto &part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const struct
    {
        const char *task;
        std::vector<Step> steps;
        QString measure; // a figure of the database that the task changes
        double change;
    } tasks[] = {
        {"a walk-in sale",
         concat({goTo(QStringLiteral("bon_vente")),
                 {scanFieldReady(), type(QStringLiteral("P001")), key(Qt::Key_Return)},
                 saveVoucher()}),
         QStringLiteral("SELECT COUNT(*) FROM ventes WHERE id_client = 0"), 1},
        {"the point of sale chosen again in the menu, then a scan",
         concat(
             {goTo(QStringLiteral("bon_vente")),
              {scanFieldReady(), tabTo(QStringLiteral("menuTile_bon_vente")), key(Qt::Key_Return),
               scanFieldReady(), type(QStringLiteral("P001")), key(Qt::Key_Return)},
              saveVoucher()}),
         QStringLiteral("SELECT COUNT(*) FROM ventes"), 1},
        {"a credit sale",
         concat({goTo(QStringLiteral("bon_vente")),
                 {scanFieldReady(), type(QStringLiteral("P001")), key(Qt::Key_Return),
                  tabTo(QStringLiteral("clientBox")), chooseInBox(QStringLiteral("Karim")),
                  tabTo(QStringLiteral("paymentEdit")), key(Qt::Key_A, Qt::ControlModifier),
                  type(QStringLiteral("0"))},
                 saveVoucher()}),
         QStringLiteral("SELECT COUNT(*) FROM ventes v WHERE v.id_client = %1 AND v.versement = 0")
             .arg(karim),
         1},
        {"a payment on the client's statement",
         concat({goTo(QStringLiteral("clients")),
                 {tabTo(QStringLiteral("cardListView"))},
                 rowAction(core::tr("cli_historique")),
                 {waitForDialog(QStringLiteral("accounts::AccountStatementDialog")),
                  tabTo(QStringLiteral("amountEdit")), type(QStringLiteral("500")),
                  key(Qt::Key_Return),
                  waitUntil(QStringLiteral("payment stored"),
                            [] { return core::pendingDatabaseJobs() == 0; }),
                  key(Qt::Key_Escape)}}),
         QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM versements WHERE id_client = %1")
             .arg(karim),
         500},
        {"a purchase",
         concat({goTo(QStringLiteral("bon_achat")),
                 {scanFieldReady(), type(QStringLiteral("P002")), key(Qt::Key_Return),
                  tabTo(QStringLiteral("supplierBox")), chooseInBox(QStringLiteral("Sarl"))},
                 saveVoucher()}),
         QStringLiteral("SELECT COUNT(*) FROM achats"), 1},
        {"a supplier order received",
         concat({goTo(QStringLiteral("bon_commande")),
                 {tabTo(QStringLiteral("orderTabs")), nextTab(),
                  tabTo(QStringLiteral("cardListView"))},
                 rowAction(core::tr("cmd_receptionner")),
                 {scanFieldReady()},
                 saveVoucher()}),
         QStringLiteral("SELECT COUNT(*) FROM commandes WHERE id_achat IS NOT NULL"), 1},
        {"a cash count",
         {tabTo(QStringLiteral("menuTile_balance")), key(Qt::Key_Return),
          tabTo(QStringLiteral("adjustCashButton")), key(Qt::Key_Return),
          waitForDialog(QStringLiteral("cashbook::AdjustCashDialog")),
          tabTo(QStringLiteral("countedEdit")), type(QStringLiteral("100")), key(Qt::Key_Return)},
         QStringLiteral("SELECT COUNT(*) FROM balances"),
         1},
        {"a sale deleted from its detail",
         concat({goTo(QStringLiteral("historique_vente")),
                 {tabTo(QStringLiteral("cardListView"))},
                 rowAction(core::tr("hist_details")),
                 {tabTo(QStringLiteral("deleteButton")), key(Qt::Key_Return),
                  waitForDialog(QStringLiteral("core::ConfirmDialog")),
                  tabTo(QStringLiteral("confirmButton")), key(Qt::Key_Return)}}),
         QStringLiteral("SELECT COUNT(*) FROM ventes"), -1},
    };

    showWindow();
    for (const auto &task : tasks) {
        SCOPED_TRACE(task.task);
        open({QStringLiteral("/home"), {}});
        m_root->activateWindow();
        testsupport::settle();
        const double before = number(task.measure);
        const StrayFocus stray;
        EXPECT_EQ(run(task.steps).toStdString(), "") << "a step the keyboard could not take";
        EXPECT_TRUE(stray.stops.isEmpty()) << stray.stops.join(QLatin1Char('\n')).toStdString();
        EXPECT_DOUBLE_EQ(number(task.measure) - before, task.change);
        while (QWidget *left = QApplication::activeModalWidget()) {
            static_cast<QDialog *>(left)->done(QDialog::Rejected);
            testsupport::settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardWalk, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
