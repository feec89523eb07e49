#include "core/ui/Theme.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A notch of the wheel over a control as a mouse sends it (down or up), through the application's
// delivery, which hands an event that a widget ignores to its parent.
void wheelOver(QWidget *control, bool down)
{
    const QPoint at = control->rect().center();
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered as the window system delivers it (sendEvent would make it the program's own).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(control, &wheel);
}

// A closed drop-down and the number boxes keep their value under the wheel unless they hold the
// keyboard; the wheel scrolls the area around them.
TEST(WheelTest, AChoiceChangesUnderTheWheelOnlyWithTheKeyboard)
{
    core::applyAppTheme();
    QScrollArea area;
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    auto *combo = new QComboBox;
    combo->addItems(
        {QStringLiteral("Détail"), QStringLiteral("Demi-gros"), QStringLiteral("Gros")});
    combo->setCurrentIndex(1);
    auto *spin = new QSpinBox;
    spin->setValue(5);
    auto *decimal = new QDoubleSpinBox;
    decimal->setValue(2.5);
    auto *elsewhere = new QLineEdit;
    column->addWidget(elsewhere);
    for (QWidget *control : std::initializer_list<QWidget *>{combo, spin, decimal}) {
        column->addWidget(control);
        column->addSpacing(400);
    }
    area.setWidget(inner);
    area.setWidgetResizable(true);
    area.resize(300, 200);
    area.show();
    testsupport::settle();

    const struct
    {
        const char *control;
        QWidget *widget;
        std::function<QString()> value;
    } controls[] = {
        {"drop-down", combo, [combo] { return combo->currentText(); }},
        {"number box", spin, [spin] { return spin->text(); }},
        {"decimal box", decimal, [decimal] { return decimal->text(); }},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.control);
        elsewhere->setFocus();
        area.ensureWidgetVisible(c.widget);
        testsupport::settle();
        const QString before = c.value();
        const int scrolled = area.verticalScrollBar()->value();
        const bool down = scrolled < area.verticalScrollBar()->maximum();
        wheelOver(c.widget, down);
        EXPECT_EQ(c.value(), before);
        EXPECT_FALSE(c.widget->hasFocus()) << "the wheel gave it the keyboard";
        EXPECT_NE(area.verticalScrollBar()->value(), scrolled) << "the area did not scroll";

        c.widget->setFocus();
        wheelOver(c.widget, false);
        EXPECT_NE(c.value(), before) << "with the keyboard, the wheel changes it as ever";
    }
}

} // namespace
