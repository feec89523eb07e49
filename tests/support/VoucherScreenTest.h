#pragma once

#include "core/dialogs/DateRangeDialog.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/ElidedItemDelegate.h"
#include "support/Fixtures.h"
#include "support/PrintReading.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherHeaderCard.h"
#include "vouchers/VoucherLinesPanel.h"
#include "vouchers/VoucherSavedDialog.h"
#include "vouchers/VoucherScreen.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// A voucher screen (the point of sale, the purchase voucher) on a temporary shop, in each language,
// on a fixed clock (7 March 2025, 09:05), with an administrator logged in, and what a test does to
// it as a user would: scan a code, retype a field, press save.
template <typename Screen> class VoucherScreenTest : public ShopScreenTest
{
protected:
    void SetUp() override
    {
        ShopScreenTest::SetUp();
        core::session() = {1, QStringLiteral("admin"), QStringLiteral("admin")};
        core::setPrintFailureReporterForTesting(
            [this](QWidget *, const QString &message) { m_printFailures.append(message); });
    }

    void TearDown() override
    {
        waitForDatabase();
        closeWidgets();
        vouchers::voucherSavedSeam().reset();
        core::dateSeam().reset();
        core::setPrintServiceForTesting(nullptr);
        core::setPrintFailureReporterForTesting({});
        core::session() = {};
        ShopScreenTest::TearDown();
    }

    void closeWidgets() override
    {
        m_shown = nullptr;
        m_screen.reset();
        settle();
    }

    // Shows the screen at size and waits for its load; the helpers act on it.
    Screen *show(std::unique_ptr<Screen> screen, QSize size)
    {
        m_screen = std::move(screen);
        m_shown = m_screen.get();
        m_screen->resize(size);
        m_screen->show();
        waitForDatabase();
        settle();
        // The side menu's room is given back once the window knows it is narrow.
        m_screen->resize(size);
        settle();
        return m_screen.get();
    }

    Screen &screen() { return *m_shown; }

    // Types text then Enter into the search field, as a scanner does: no event is processed
    // between the keys, so the options list is never redrawn before Enter.
    void scan(const QString &code)
    {
        vouchers::ProductSearchField *field = m_shown->searchField();
        field->setFocus();
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Pastes text into the search field, then Enter: a code copied from a message.
    void pasteAndEnter(const QString &text)
    {
        vouchers::ProductSearchField *field = m_shown->searchField();
        field->setFocus();
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Replaces a field's text as the user does (each key an edit).
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // A key typed first, so that an empty text is the user's edit too.
        QTest::keyClick(field, Qt::Key_0);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // QTest's key names stop at Latin-1: an Arabic keyboard's digits are sent as the text
        // of their keys.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    // The party (client, supplier) chosen in the header's drop-down, as the user does.
    void chooseParty(qint64 id)
    {
        QComboBox *box = m_shown->headerCard()->partyBox();
        const int index = box->findData(id);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // The name of party as the open drop-down list draws it; the list must lie inside the window.
    QString shownPartyName(qint64 id)
    {
        QComboBox *box = m_shown->headerCard()->partyBox();
        box->showPopup();
        settle();
        QAbstractItemView *list = box->view();
        const QRect window(m_shown->mapToGlobal(QPoint()), m_shown->size());
        EXPECT_TRUE(window.contains(list->window()->geometry()))
            << "the list stands out of the window";
        const QModelIndex index = box->model()->index(box->findData(id), 0);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(index);
        option.widget = list;
        const auto *delegate = dynamic_cast<core::ElidedItemDelegate *>(list->itemDelegate());
        const QString shown =
            delegate ? delegate->shownText(option, index) : box->itemText(index.row());
        box->hidePopup();
        return shown;
    }

    // The lines (from 1) whose quantity stepper cannot be seen whole once the lines are scrolled
    // into view as the user does, or lies under the totals bar.
    QStringList steppersOutOfView()
    {
        auto *scroll = m_shown->template findChild<QScrollArea *>(QStringLiteral("voucherScroll"));
        vouchers::VoucherLinesPanel *lines = m_shown->linesPanel();
        const auto inScreen = [this](const QWidget *widget) {
            return QRect(widget->mapTo(m_shown, QPoint()), widget->size());
        };
        const auto stepper = [lines](int row) {
            return lines->rowWidget(row)->template findChild<QWidget *>(
                QStringLiteral("quantityStepper"));
        };
        settle();
        for (int row = lines->rowCount() - 1; row >= 0; --row) {
            scroll->ensureWidgetVisible(stepper(row), 0, 0);
        }
        settle();
        const QRect seen = inScreen(scroll->viewport());
        const QRect bar = inScreen(m_shown->totalsBar());
        QStringList out;
        for (int row = 0; row < lines->rowCount(); ++row) {
            const QRect shown = inScreen(stepper(row));
            if (!stepper(row)->isVisibleTo(m_shown) || !seen.contains(shown) ||
                shown.intersects(bar)) {
                out << QString::number(row + 1);
            }
        }
        return out;
    }

    // Picks day with the header's date button; the picker must open on the fixed clock's day and
    // offer every day from 2000-01-01 to tomorrow.
    void pickDay(QDate day)
    {
        core::dateSeam().answerWith([day](const core::DateRequest &request) {
            EXPECT_EQ(request.first, QDate(2000, 1, 1));
            EXPECT_EQ(request.last, QDate(2025, 3, 8));
            EXPECT_EQ(request.initial, QDate(2025, 3, 7));
            return std::optional(day);
        });
        QTest::mouseClick(m_shown->headerCard()->dateButton(), Qt::LeftButton);
    }

    // Presses the header's button that adds a party, and waits for the list read again.
    void pressAddParty()
    {
        QTest::mouseClick(m_shown->headerCard()->addPartyButton(), Qt::LeftButton);
        waitForDatabase();
    }

    // Presses save and waits for the database; the saved dialog answers answer.
    void save(const QString &answer = vouchers::kAnswerNew)
    {
        vouchers::voucherSavedSeam().setNext(answer);
        QTest::mouseClick(m_shown->totalsBar()->saveButton(), Qt::LeftButton);
        waitForDatabase();
        waitForDatabase();
        settle();
    }

    // Types code then Enter into whatever has the keyboard focus, as a scanner does.
    static void scanIntoFocus(const QString &code)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
        QTest::keyClicks(focus, code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }

    // Runs act on the modal dialog of type Dialog as soon as one is shown (after a save, once the
    // database answered), as the user does; gives up after a few seconds without one.
    template <typename Dialog> static void whenShown(std::function<void(Dialog *)> act)
    {
        auto *poll = new QTimer(qApp);
        poll->setInterval(5);
        auto ticks = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act, ticks] {
            auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog && ++*ticks < 1000) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            if (dialog) {
                settle();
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

    // A voucher of one line of code saved with the save button, pressed with the mouse or with
    // Enter.
    void pressSave(const QString &code, bool byKeyboard)
    {
        scan(code);
        QPushButton *save = m_shown->totalsBar()->saveButton();
        if (byKeyboard) {
            save->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::mouseClick(save, Qt::LeftButton);
        }
        for (int i = 0; i < 4; ++i) {
            waitForDatabase();
            settle();
        }
    }

    // What the user may have just done when the next code is scanned.
    struct Moment
    {
        const char *moment;
        std::function<void()> act;
    };

    // The moments that both vouchers share: the screen just opened; a voucher of code saved (by
    // Enter or by a click), its saved dialog answered by the new voucher's or the print button
    // (by Enter or by a click); a line removed from the keyboard; the party form (client,
    // supplier) cancelled. beforeSave makes the voucher ready to save (its party); setPartyForm
    // is the area's seam of the party form.
    std::vector<Moment> sharedMoments(const QString &code, std::function<void()> beforeSave,
                                      void (*setPartyForm)(vouchers::NewPartyForm))
    {
        // The print button's tickets go to a file.
        core::setPrintServiceForTesting(&m_momentPrinter);
        const auto saved = [this, code, beforeSave](const char *button, bool byKeyboard) {
            return [this, code, beforeSave, button, byKeyboard] {
                beforeSave();
                answer<vouchers::VoucherSavedDialog>(button, byKeyboard);
                pressSave(code, byKeyboard);
            };
        };
        return {
            {"the screen just opened", [] {}},
            {"a voucher saved with Enter, then Enter on the new voucher's button",
             saved("newVoucherButton", true)},
            {"a voucher saved with a click, then the new voucher's button clicked",
             saved("newVoucherButton", false)},
            {"a voucher saved, then the ticket printed with a click", saved("printButton", false)},
            {"a voucher saved, then the ticket printed with Enter", saved("printButton", true)},
            {"a line removed",
             [this, code] {
                 scan(code);
                 scan(code);
                 auto *remove =
                     m_shown->linesPanel()->rowWidget(0)->template findChild<QToolButton *>(
                         QStringLiteral("removeLineButton"));
                 remove->setFocus(Qt::TabFocusReason);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
             }},
            {"the party form cancelled",
             [this, setPartyForm] {
                 setPartyForm([](QWidget *parent) -> std::optional<QString> {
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
                 setPartyForm({});
             }},
        };
    }

    // After each moment, on the screen that reopen shows afresh, code and Enter typed into
    // whatever has the keyboard focus add code's line from the scan field. lastCode is the code
    // of the voucher's last line.
    void expectScansLandAfter(const std::vector<Moment> &moments,
                              const std::function<void()> &reopen, const QString &code,
                              const std::function<QString()> &lastCode)
    {
        for (const Moment &m : moments) {
            SCOPED_TRACE(m.moment);
            reopen();
            m.act();
            settle();
            // A window system gives the window its activation back when a dialog over it closes;
            // the offscreen platform does not when a key closed it.
            if (!QApplication::activeWindow()) {
                m_shown->activateWindow();
                settle();
            }
            const int before = m_shown->linesPanel()->rowCount();
            scanIntoFocus(code);
            EXPECT_EQ(QApplication::focusWidget(), m_shown->searchField());
            ASSERT_EQ(m_shown->linesPanel()->rowCount(), before + 1)
                << "the scanned code added no line";
            EXPECT_EQ(lastCode(), code);
        }
    }

    // A voucher of code saved with Enter (beforeSave makes it ready to save), then next and Enter
    // typed while the saved dialog shows, as a scanner that does not wait for the dialog: the
    // dialog answers the new voucher, and next is its last line, with the keyboard in the scan
    // field. lines and lastCode read the voucher shown.
    void expectScanDuringSavedDialogLands(const QString &code, const QString &next,
                                          const std::function<void()> &beforeSave,
                                          const std::function<int()> &lines,
                                          const std::function<QString()> &lastCode)
    {
        beforeSave();
        bool typed = false;
        whenShown<vouchers::VoucherSavedDialog>([next, &typed](vouchers::VoucherSavedDialog *) {
            typed = true;
            scanIntoFocus(next);
        });
        pressSave(code, true);
        for (int i = 0; i < 4 && lines() == 0; ++i) {
            waitForDatabase();
            settle();
        }
        ASSERT_TRUE(typed) << "no saved dialog showed";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the saved dialog stayed open";
        ASSERT_GE(lines(), 1) << "the code scanned over the saved dialog was lost";
        EXPECT_EQ(lastCode(), next);
        // The offscreen platform gives the window no activation back when a key closed a dialog.
        if (!QApplication::activeWindow()) {
            m_shown->activateWindow();
            settle();
        }
        EXPECT_EQ(QApplication::focusWidget(), m_shown->searchField());
    }

    // Space on the saved dialog's focused print button prints the ticket, as Space presses any
    // focused button (it is no character of a scanned code); the dialog closes on its answer.
    // beforeSave makes the voucher ready to save.
    void expectSpaceOnPrintPrints(const QString &code, const std::function<void()> &beforeSave)
    {
        QTemporaryDir folder;
        PdfPrintService printer(folder.filePath(QStringLiteral("ticket.pdf")), 72);
        core::setPrintServiceForTesting(&printer);
        beforeSave();
        bool shown = false;
        whenShown<vouchers::VoucherSavedDialog>([&shown](vouchers::VoucherSavedDialog *dialog) {
            shown = true;
            auto *print = dialog->findChild<QPushButton *>(QStringLiteral("printButton"));
            print->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // A dialog that took Space for a character still waits: it is let go, and no ticket
            // was printed.
            QTimer::singleShot(200, dialog, [dialog] {
                dialog->findChild<QPushButton *>(QStringLiteral("newVoucherButton"))->click();
            });
        });
        pressSave(code, true);
        for (int i = 0; i < 4; ++i) {
            waitForDatabase();
            settle();
        }
        ASSERT_TRUE(shown) << "no saved dialog showed";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the saved dialog stayed open";
        EXPECT_TRUE(QFile::exists(printer.m_file)) << "no ticket was printed";
        core::setPrintServiceForTesting(nullptr);
    }

    // The page's message, "" when none shows.
    QString banner() const
    {
        return m_shown->messageBanner()->isVisibleTo(m_shown) ? m_shown->messageBanner()->text()
                                                              : QString();
    }

    qint64 count(const char *table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table))
            .toLongLong();
    }

    QString scalar(const QString &sql) { return db().queryScalar(sql).value_or(QString()); }

    // Every print from now on fails as an offline printer does (the failure is shown, and logged).
    void failPrinting()
    {
        m_failingPrinter.m_fail = true;
        core::setPrintServiceForTesting(&m_failingPrinter);
        expectQtWarning(QStringLiteral("Print failure"));
    }

    std::unique_ptr<Screen> m_screen; // the screen shown by show
    Screen *m_shown = nullptr;        // the screen the helpers act on
    QStringList m_printFailures;

private:
    QTemporaryDir m_printFolder;
    PdfPrintService m_failingPrinter{m_printFolder.filePath(QStringLiteral("t.pdf")), 72};
    PdfPrintService m_momentPrinter{m_printFolder.filePath(QStringLiteral("ticket.pdf")), 72};
};

// A walk through a voucher screen in the real window, its area's screens registered with the
// router: its pictures and printed tickets, named "<prefix>-<language>-<name>", go to the shots
// folder.
template <typename Screen> class VoucherWalkthrough : public VoucherScreenTest<Screen>
{
protected:
    VoucherWalkthrough(const char *prefix, void (*registerScreens)())
        : m_prefix(QLatin1String(prefix)), m_registerScreens(registerScreens)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(m_shots.isValid());
        VoucherScreenTest<Screen>::SetUp();
        core::setPrintServiceForTesting(&m_printer);
        m_registerScreens();
    }

    void TearDown() override
    {
        this->m_shown = nullptr;
        core::clearScreensForTesting();
        VoucherScreenTest<Screen>::TearDown();
    }

    // The screen the router shows now, when it is the voucher.
    Screen *routedScreen() { return qobject_cast<Screen *>(core::navigator().currentPage()); }

    // Goes to the route as the program does and waits for the voucher's load; the helpers act on
    // the voucher shown (none when the route shows another screen).
    Screen *goTo(const QString &route, const QVariant &argument = {})
    {
        this->m_shown = nullptr;
        core::navigateTo(route, argument);
        waitForDatabase();
        settle();
        this->m_shown = routedScreen();
        return this->m_shown;
    }

    QString path(const QString &name) const
    {
        return QDir(m_shots.path())
            .filePath(QStringLiteral("%1-%2-%3")
                          .arg(m_prefix, QString::fromLatin1(this->GetParam()), name));
    }

    void snap(QWidget &window, const QString &name)
    {
        QTest::qWait(30);
        EXPECT_TRUE(window.grab().save(path(name) + QStringLiteral(".png")));
    }

    // Pictures of the window as it is (wide), then 480 pixels wide; the window goes back to its
    // wide size.
    void snapWideAndNarrow(QWidget &window, const QString &wideName, const QString &narrowName)
    {
        const QSize wide = window.size();
        snap(window, wideName);
        // Twice: the side menu's room is given back once the window knows it is narrow.
        window.resize(480, 800);
        QTest::qWait(50);
        window.resize(480, 800);
        snap(window, narrowName);
        window.resize(wide);
        QTest::qWait(50);
    }

    // The next ticket printed goes to its own file.
    void printNextTo(const QString &name)
    {
        m_printer.m_file = path(name) + QStringLiteral(".pdf");
    }

    // The text of the ticket printed to name, its picture rendered beside it.
    QString printedTicket(const QString &name)
    {
        const QString pdf = path(name) + QStringLiteral(".pdf");
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        renderPdfPage(pdf, 150, path(name));
        return pdfText(pdf).simplified().replace(QChar(0x00A0), QLatin1Char(' '));
    }

private:
    QString m_prefix;
    void (*m_registerScreens)();
    ShotsFolder m_shots;
    PdfPrintService m_printer{QString(), 300};
};

// The forms a voucher's date was stored in by older files, how an edit form shows each, and what
// saving the voucher unchanged writes: the same moment in the stored form.
struct StoredDateForm
{
    const char *stored;
    const char *shown;
    const char *saved;
};
inline constexpr StoredDateForm kStoredDateForms[] = {
    {"2025-03-01 08:30:00", "01/03/2025 08:30", "2025-03-01 08:30:00"},
    {"2025-03-01", "01/03/2025 00:00", "2025-03-01 00:00:00"},
    {"2025-03-01T08:30:15", "01/03/2025 08:30", "2025-03-01 08:30:15"},
    {"20250301", "01/03/2025 00:00", "2025-03-01 00:00:00"},
    {"20250301T083015", "01/03/2025 08:30", "2025-03-01 08:30:15"},
    {"2025-03-01 08:30", "01/03/2025 08:30", "2025-03-01 08:30:00"},
};

} // namespace testsupport
