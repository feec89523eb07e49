#include "core/ui/ReaderEvents.h"
#include "core/i18n/Language.h"
#include "core/ui/AccessNames.h"
#include "core/ui/CardList.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One event as it reached the bus: its kind, its widget, its child, the text it carries.
struct Told
{
    QAccessible::Event type;
    QPointer<QObject> object;
    int child;
    QString text;
};

std::vector<Told> &told()
{
    static std::vector<Told> events;
    return events;
}

// The bus's stand-in: what the program's gate lets by.
void record(QAccessibleEvent *event)
{
    QString text;
    if (event->type() == QAccessible::TextInserted) {
        text = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        text = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        text = update->textRemoved() + update->textInserted();
    }
    told().push_back({event->type(), event->object(), event->child(), text});
}

// The handler Qt hands each event to on its way to the bus: the program's gate.
QAccessible::UpdateHandler &handler()
{
    static QAccessible::UpdateHandler installed = nullptr;
    return installed;
}

// Counts the times a widget shows.
class ShowCounter final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            ++count;
        }
        return false;
    }
};

// What a screen reader is told while a reader listens (Qt tells nothing otherwise), read where the
// accessibility bridge would read it: behind the program's gate.
class ReaderEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::expectQtWarning(QStringLiteral("does not support"));
        core::applyAppTheme();
        testsupport::setLanguage(QStringLiteral("fr"));
        core::installAccessNames();
        QAccessible::installUpdateHandler(&record);
        core::installReaderEvents();
        handler() = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(handler());
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        m_window->resize(600, 400);
    }
    void TearDown() override
    {
        m_window.reset();
        QAccessible::installUpdateHandler(nullptr);
        core::installReaderEvents();
        told().clear();
        testsupport::settle();
    }

    template <typename Widget> Widget *add(Widget *widget)
    {
        m_window->layout()->addWidget(widget);
        return widget;
    }
    void show()
    {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        testsupport::settle();
    }

    // The events told of object (or of a widget inside it) since the last clear.
    static std::vector<Told> of(const QObject *object)
    {
        std::vector<Told> events;
        for (const Told &event : told()) {
            auto *widget = qobject_cast<QWidget *>(event.object.data());
            if (event.object == object ||
                (widget && object->isWidgetType() &&
                 static_cast<const QWidget *>(object)->isAncestorOf(widget))) {
                events.push_back(event);
            }
        }
        return events;
    }

    std::unique_ptr<QWidget> m_window;
};

// Tells the reader event as a widget does on a desktop with a reader: Qt hands it to the gate.
// The tests' platform has no reader, so Qt's widgets tell nothing and Qt hands nothing on: the
// tests tell what the widgets tell on a desktop, in the order they tell it.
void tell(QAccessibleEvent &&event)
{
    handler()(&event);
}

std::vector<QAccessible::Event> kinds(const std::vector<Told> &events)
{
    std::vector<QAccessible::Event> types;
    for (const Told &event : events) {
        types.push_back(event.type);
    }
    return types;
}

// As Tab selects a field's text, Qt tells the field's selection and caret, then its focus: a
// reader moved to the field silently and dropped its focus as known. The field's focus is told
// first, once; a field without the keyboard tells nothing of its caret; the focus Qt tells for a
// field as it clears it is not told.
TEST_F(ReaderEventsTest, AFieldTakingTheKeyboardIsToldBeforeItsCaretAndSelection)
{
    auto *name = add(new QLineEdit);
    auto *price = add(new QLineEdit(QStringLiteral("12,50")));
    show();
    name->setFocus(Qt::OtherFocusReason);
    testsupport::settle();
    tell(QAccessibleEvent(name, QAccessible::Focus));
    told().clear();

    tell(QAccessibleTextCursorEvent(price, 5));
    EXPECT_TRUE(told().empty()) << "a field without the keyboard tells its caret";

    QTest::keyClick(name, Qt::Key_Tab);
    ASSERT_TRUE(price->hasFocus());
    tell(QAccessibleTextSelectionEvent(price, 0, 5));
    tell(QAccessibleTextCursorEvent(price, 5));
    tell(QAccessibleEvent(price, QAccessible::Focus));
    EXPECT_EQ(kinds(of(price)), (std::vector<QAccessible::Event>{QAccessible::Focus,
                                                                 QAccessible::TextSelectionChanged,
                                                                 QAccessible::TextCaretMoved}));

    told().clear();
    price->clearFocus();
    tell(QAccessibleEvent(price, QAccessible::Focus));
    EXPECT_TRUE(of(price).empty()) << "the focus of a field that lost it is told";

    // A field that takes the keyboard again is told again.
    price->setFocus(Qt::TabFocusReason);
    tell(QAccessibleEvent(price, QAccessible::Focus));
    EXPECT_EQ(kinds(of(price)), std::vector<QAccessible::Event>{QAccessible::Focus});
}

// A password field's characters reach no screen reader: its text changes carry a star for each
// character (nothing when it shows nothing), and its text interface gives none of them.
TEST_F(ReaderEventsTest, APasswordFieldGivesNoCharacterToAReader)
{
    const QString secret = QStringLiteral("Zq7wKx");
    struct Case
    {
        QLineEdit::EchoMode mode;
        QString shown; // what a change of the secret carries
    };
    for (const Case &c : {Case{QLineEdit::Password, QStringLiteral("******")},
                          Case{QLineEdit::NoEcho, QString()}, Case{QLineEdit::Normal, secret}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto *password = add(new QLineEdit);
        password->setEchoMode(c.mode);
        show();
        password->setFocus(Qt::TabFocusReason);
        tell(QAccessibleEvent(password, QAccessible::Focus));
        QTest::keyClicks(password, secret);
        told().clear();

        tell(QAccessibleTextInsertEvent(password, 0, secret));
        tell(QAccessibleTextRemoveEvent(password, 0, secret));
        tell(QAccessibleTextUpdateEvent(password, 0, secret, QString()));
        const std::vector<Told> events = of(password);
        ASSERT_EQ(events.size(), 3u);
        for (const Told &event : events) {
            EXPECT_EQ(event.text, c.shown) << event.type;
        }

        if (c.mode != QLineEdit::Normal) {
            password->selectAll();
            QAccessibleInterface *field = QAccessible::queryAccessibleInterface(password);
            QAccessibleTextInterface *text = field->textInterface();
            ASSERT_NE(text, nullptr);
            int start = 0;
            int end = 0;
            for (const QString &given :
                 {text->text(0, text->characterCount()), field->text(QAccessible::Value),
                  text->textAtOffset(1, QAccessible::LineBoundary, &start, &end)}) {
                EXPECT_FALSE(given.contains(QLatin1Char('q'))) << given.toStdString();
            }
        }
        delete password;
    }
}

// A list taking the keyboard makes a row current, the first when none is, and tells it after the
// list itself: told before, a reader said "list with 1 item" and never that row.
TEST_F(ReaderEventsTest, AListTakingTheKeyboardTellsItsCurrentRowAfterItself)
{
    auto *field = add(new QLineEdit);
    auto *list = add(new core::CardList);
    list->setItemBuilder([](int index) {
        core::RecordCard card;
        card.title = {core::cardText(QStringLiteral("Client %1").arg(index + 1))};
        return card;
    });
    show();
    for (const int rows : {1, 3}) {
        SCOPED_TRACE(rows);
        list->setItemCount(rows);
        list->view()->setCurrentIndex({});
        field->setFocus(Qt::OtherFocusReason);
        testsupport::settle();
        told().clear();

        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(list->view()->hasFocus());
        EXPECT_EQ(list->view()->currentIndex().row(), 0);
        tell(QAccessibleEvent(list->view(), QAccessible::Focus));
        const std::vector<Told> events = of(list->view());
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, QAccessible::Focus);
        EXPECT_EQ(events[0].child, -1);
        EXPECT_EQ(events[1].type, QAccessible::Focus);
        EXPECT_EQ(events[1].child, 0);
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(list->view())->child(events[1].child);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Client 1"));
        EXPECT_TRUE(row->state().focused);
    }

    // A click makes current the row it lands on, not the first.
    list->view()->setCurrentIndex({});
    field->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                      list->view()->visualRect(list->view()->model()->index(2, 0)).center());
    EXPECT_EQ(list->view()->currentIndex().row(), 2);
}

// A closed drop-down's new choice is said as the arrows change it: a reader takes the change of
// its name (which stays its label) for a repeat and said nothing. Qt tells the change twice.
TEST_F(ReaderEventsTest, AClosedDropDownSaysItsNewChoice)
{
    auto *box = add(new QComboBox);
    box->setAccessibleName(QStringLiteral("Client"));
    box->addItems(
        {QStringLiteral("Client de passage"), QStringLiteral("Karim"), QStringLiteral("Samia")});
    show();
    box->setFocus(Qt::TabFocusReason);
    testsupport::settle();

    for (const char *choice : {"Karim", "Samia"}) {
        QTest::keyClick(box, Qt::Key_Down);
        tell(QAccessibleEvent(box, QAccessible::NameChanged));
        auto *status = m_window->findChild<QWidget *>(QStringLiteral("spokenStatus"));
        ASSERT_NE(status, nullptr);
        ShowCounter shows;
        status->installEventFilter(&shows);
        tell(QAccessibleValueChangeEvent(box, box->currentText()));
        EXPECT_EQ(shows.count, 0) << "the same change said twice";
        status->removeEventFilter(&shows);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name),
                  QString::fromUtf8(choice));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
              QStringLiteral("Client"));
}

} // namespace
