/*
 * Keeps widget texts in step with the interface language in two ways. The bind helpers store a
 * translation key as a dynamic property of the widget and apply it at once; retranslateAll later
 * walks the live widgets and applies the stored keys again. onRetranslate instead ties a callback
 * to the languageChanged signal, for texts that one key cannot give.
 */
#include "core/Retranslate.h"

#include "core/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace core {
namespace {

// Each kind of text has its own property, so one widget can carry several, such as a text and a
// tool tip.
constexpr char kTextKey[] = "velTextKey";
constexpr char kPlaceholderKey[] = "velPlaceholderKey";
constexpr char kToolTipKey[] = "velToolTipKey";
constexpr char kTitleKey[] = "velTitleKey";

void applyText(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(text);
    } else {
        // Reached by a widget of another class given to bindText: it stops a debug build, while a
        // release build leaves the widget as it is.
        Q_ASSERT_X(false, "bindText", "widget kind without a text");
    }
}

void applyBound(QWidget *widget)
{
    const QVariant text = widget->property(kTextKey);
    // An unset property reads as an invalid QVariant, so widgets without a key keep the text they
    // have.
    if (text.isValid()) {
        applyText(widget, tr(text.toString()));
    }
    const QVariant placeholder = widget->property(kPlaceholderKey);
    if (placeholder.isValid()) {
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            field->setPlaceholderText(tr(placeholder.toString()));
        }
    }
    const QVariant toolTip = widget->property(kToolTipKey);
    if (toolTip.isValid()) {
        widget->setToolTip(tr(toolTip.toString()));
    }
    const QVariant title = widget->property(kTitleKey);
    if (title.isValid()) {
        widget->setWindowTitle(tr(title.toString()));
    }
}

void bind(QWidget *widget, const char *property, const char *key)
{
    // The key must be stored before applyBound, which reads it back from the widget. Binding again
    // with another key replaces the first.
    widget->setProperty(property, QString::fromUtf8(key));
    applyBound(widget);
}

} // namespace

void bindText(QWidget *widget, const char *key)
{
    bind(widget, kTextKey, key);
}

void bindPlaceholder(QLineEdit *field, const char *key)
{
    bind(field, kPlaceholderKey, key);
}

void bindToolTip(QWidget *widget, const char *key)
{
    bind(widget, kToolTipKey, key);
}

void bindWindowTitle(QWidget *widget, const char *key)
{
    bind(widget, kTitleKey, key);
}

void onRetranslate(QObject *context, std::function<void()> update)
{
    // Runs before the connection, which moves update away and leaves nothing to call here.
    update();
    QObject::connect(&languageNotifier(), &LanguageNotifier::languageChanged, context,
                     [update = std::move(update)] { update(); });
}

void retranslateAll()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        applyBound(widget);
    }
}

} // namespace core
