#include "ShopWindowFixture.h"

#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/text/Format.h"
#include "support/AccessCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// What a keyboard user and a screen reader meet on every page an administrator opens and in every
// dialog that its buttons and its rows' actions open (and the dialogs those open), in French and
// in Arabic: every control named in the language shown, Tab in reading order, each row's actions
// accessible actions of the row, each dialog in the accessible tree with its text.
class AccessWalk : public apptest::ShopWindowTest
{
protected:
    // Something the walk can press: a button, or an action of a list's first row run the way a
    // screen reader runs it.
    struct Opener
    {
        QString what;
        std::function<void()> press;
    };

    // The first row of each list of root that has rows, as a screen reader reaches it.
    static QList<std::pair<QListView *, QAccessibleInterface *>> firstRows(QWidget *root)
    {
        QList<std::pair<QListView *, QAccessibleInterface *>> rows;
        for (QListView *view : root->findChildren<QListView *>()) {
            if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0) {
                continue;
            }
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
            QAccessibleInterface *row = list && list->childCount() > 0 ? list->child(0) : nullptr;
            rows.append({view, row});
        }
        return rows;
    }

    static bool inSideMenu(QWidget *widget)
    {
        for (QWidget *part = widget; part; part = part->parentWidget()) {
            if (part->objectName() == QLatin1String("sideMenu")) {
                return true;
            }
        }
        return false;
    }

    // What the walk presses in root, always in the same order. Inside a dialog, the buttons that
    // answer it (which would store or delete) are left alone.
    static QList<Opener> openersIn(QWidget *root, bool inDialog)
    {
        static const QStringList answers = {QStringLiteral("saveButton"),
                                            QStringLiteral("confirmButton"),
                                            QStringLiteral("cancelButton")};
        QList<Opener> openers;
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->isEnabled() ||
                button->window() != root->window() || inSideMenu(button) ||
                (inDialog && answers.contains(button->objectName()))) {
                continue;
            }
            const QPointer<QAbstractButton> pressed(button);
            openers.append({testsupport::describeControl(button), [pressed] {
                                if (pressed) {
                                    pressed->click();
                                }
                            }});
        }
        for (const auto &[view, row] : firstRows(root)) {
            QAccessibleActionInterface *actions = row ? row->actionInterface() : nullptr;
            if (!actions) {
                continue;
            }
            for (const QString &name : actions->actionNames()) {
                openers.append({view->objectName() + QStringLiteral(" row action ") + name,
                                [list = QPointer<QListView>(view), name] {
                                    QAccessibleInterface *shown =
                                        list ? QAccessible::queryAccessibleInterface(list.data())
                                             : nullptr;
                                    QAccessibleInterface *first = shown ? shown->child(0) : nullptr;
                                    if (first && first->actionInterface()) {
                                        first->actionInterface()->doAction(name);
                                    }
                                }});
            }
        }
        return openers;
    }

    // The window or pop-up on top now, none when the main window is.
    static QWidget *topWindow()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            return popup;
        }
        return QApplication::activeModalWidget();
    }

    static void closeWindow(QWidget *window)
    {
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            // Some dialogs refuse to be cancelled (every way out of them leads somewhere).
            dialog->done(QDialog::Rejected);
        } else {
            window->close();
        }
        testsupport::settle();
    }

    // Presses opener; when it opens a dialog or a pop-up (at once or once the database answered),
    // atTop runs on it and it is closed again. False when nothing opened.
    static bool pressAndWatch(const Opener &opener, const std::function<void(QWidget *)> &atTop)
    {
        QWidget *before = topWindow();
        bool opened = false;
        auto *poll = new QTimer(qApp);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [&] {
            QWidget *top = topWindow();
            if (!top || top == before || !top->isVisible()) {
                return;
            }
            poll->stop();
            opened = true;
            testsupport::settle();
            atTop(top);
            if (top->isVisible()) {
                closeWindow(top);
            }
        });
        poll->start();
        // Inside a dialog opened by a delivered answer the database's count holds that delivery:
        // the walk waits for what this press asked, not for the count to fall to nothing.
        const int pendingBefore = core::pendingDatabaseJobs();
        opener.press();
        QElapsedTimer waited;
        waited.start();
        do {
            QTest::qWait(5);
        } while (!opened && waited.elapsed() < 2000 &&
                 (core::pendingDatabaseJobs() > pendingBefore || waited.elapsed() < 30));
        testsupport::settle();
        delete poll;
        return opened;
    }

    void check(QWidget *root, const QString &where)
    {
        SCOPED_TRACE(where.toStdString());
        // The offscreen platform gives the window no activation back when a dialog over it closed.
        if (!QApplication::activeWindow() && root == m_root.get()) {
            m_root->activateWindow();
            testsupport::settle();
        }
        QStringList problems = testsupport::unnamedControls(root) +
                               testsupport::foreignNames(root) +
                               testsupport::unnamedAccessibles(root);
        const QList<QWidget *> reachable = testsupport::reachableControls(root);
        if (!reachable.isEmpty()) {
            problems += testsupport::tabOrderProblems(root, testsupport::firstStop(root));
        }
        for (const auto &[view, row] : firstRows(root)) {
            problems += testsupport::rowActionProblems(view);
        }
        if (qobject_cast<QDialog *>(root)) {
            problems += testsupport::dialogProblems(root);
        }
        if (root == m_root.get() || qobject_cast<QDialog *>(root)) {
            problems += testsupport::windowRoleProblems(root);
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }

    // Opens route afresh and presses the steps one after the other, each in the dialog the step
    // before it opened; atEnd runs on what the last step opened (on the page, without steps).
    bool replay(const Route &route, const QList<int> &steps,
                const std::function<void(QWidget *)> &atEnd)
    {
        open(route);
        QWidget *page = m_root->findChild<QWidget *>(QStringLiteral("pageArea"));
        if (steps.isEmpty()) {
            atEnd(page ? page : m_root.get());
            return true;
        }
        std::function<bool(QWidget *, int)> pressIn = [&](QWidget *in, int depth) {
            const QList<Opener> openers = openersIn(in, depth > 0);
            if (steps[depth] >= openers.size()) {
                return false;
            }
            return pressAndWatch(openers[steps[depth]], [&](QWidget *top) {
                if (depth + 1 == steps.size()) {
                    atEnd(top);
                } else {
                    pressIn(top, depth + 1);
                }
            });
        };
        return pressIn(page, 0);
    }

    void walkRoute(const Route &route)
    {
        const QString where = route.name;
        // Pages: a walk of the whole window.
        open(route);
        check(m_root.get(), where);
        // Dialogs: what each opener of the page opens, and what those dialogs' openers open.
        QList<QList<int>> paths;
        QStringList names;
        replay(route, {}, [&](QWidget *page) {
            const QList<Opener> openers = openersIn(page, false);
            for (int i = 0; i < openers.size(); ++i) {
                paths.append(QList<int>{i});
                names.append(where + QStringLiteral(" > ") + openers[i].what);
            }
        });
        for (int p = 0; p < paths.size(); ++p) {
            const QList<int> path = paths[p];
            const QString name = names[p];
            replay(route, path, [&](QWidget *top) {
                check(top, name);
                if (path.size() < 2 && qobject_cast<QDialog *>(top)) {
                    const QList<Opener> openers = openersIn(top, true);
                    for (int i = 0; i < openers.size(); ++i) {
                        paths.append(path + QList<int>{i});
                        names.append(name + QStringLiteral(" > ") + openers[i].what);
                    }
                }
            });
            if (core::navigator().currentRouteName() != route.name) {
                open(route);
            }
        }
    }
};

TEST_P(AccessWalk, EveryPageAndDialogIsNamedAndTabsInReadingOrder)
{
    showWindow();
    for (const Route &route : routes()) {
        walkRoute(route);
    }
    // The login screen, as the program opens.
    core::session() = {};
    open({QStringLiteral("/"), {}});
    check(m_root.get(), QStringLiteral("login"));
}

// A stored voucher read out: each value with its caption, and its delete confirmation a dialog of
// the application read with its question and its two buttons.
TEST_P(AccessWalk, DetailsReadEachValueWithItsCaptionAndTheConfirmationItsQuestion)
{
    showWindow();
    // Arabic writes no blank before a colon.
    const QString colon = core::isArabic() ? QStringLiteral(": ") : QStringLiteral(" : ");
    const auto caption = [&colon](const char *key, const QString &value) -> QString {
        return QStringLiteral("label: ") + core::tr(key) + colon + value;
    };
    const struct
    {
        Route route;
        QStringList read;
    } cases[] = {
        {{QStringLiteral("/historique_achat_detail"), m_purchase},
         {caption("col_num", QStringLiteral("BA000001")),
          caption("achat_total", core::formatMoneyDisplay(31200)),
          caption("vente_versement", core::formatMoneyDisplay(20000))}},
        {{QStringLiteral("/historique_vente_detail"), m_sale},
         {caption("col_num", QStringLiteral("BV000001")),
          caption("achat_total", core::formatMoneyDisplay(2250)),
          caption("vente_benefice", core::formatMoneyDisplay(300))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route.name.toStdString());
        open(c.route);
        QStringList tree = testsupport::accessibleTree(m_root.get());
        for (QString &line : tree) {
            line = line.trimmed();
        }
        for (const QString &line : c.read) {
            EXPECT_TRUE(tree.contains(line)) << line.toStdString();
        }

        QStringList dialogTree;
        QString question;
        bool inApplication = false;
        QAccessible::Role role = QAccessible::NoRole;
        const bool opened = pressAndWatch(
            {QStringLiteral("delete"),
             [this] { m_root->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click(); }},
            [&](QWidget *dialog) {
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(dialog);
                QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
                inApplication = application->indexOfChild(node) >= 0;
                role = node->role();
                question = node->text(QAccessible::Description);
                dialogTree = testsupport::accessibleTree(dialog);
                for (QString &line : dialogTree) {
                    line = line.trimmed();
                }
            });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(inApplication);
        EXPECT_EQ(role, QAccessible::Dialog);
        EXPECT_TRUE(question.contains(c.read.front().section(QLatin1Char(' '), -1)))
            << question.toStdString();
        EXPECT_TRUE(dialogTree.contains(QStringLiteral("button: ") + core::tr("annuler")));
        EXPECT_TRUE(dialogTree.contains(QStringLiteral("button: ") + core::tr("supprimer")))
            << dialogTree.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(count("achats"), 1) << "closing the confirmation deletes nothing";
}

// Every page shown while the language changes: each control renamed in the new language at once.
TEST_P(AccessWalk, ALiveLanguageSwitchRenamesEveryControl)
{
    showWindow();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        open(route);
        core::toggleLanguage();
        testsupport::settle();
        const QStringList problems = testsupport::unnamedControls(m_root.get()) +
                                     testsupport::foreignNames(m_root.get()) +
                                     testsupport::unnamedAccessibles(m_root.get());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        core::toggleLanguage();
        testsupport::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessWalk, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
