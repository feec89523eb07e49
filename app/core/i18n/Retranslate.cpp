/*
 * Keeps the texts of live widgets in step with the interface language. Binding a key stores it on
 * the widget as a dynamic property and shows its text at once; retranslateAll later walks the
 * application's widgets and shows each stored key again in the language then current. Actions and
 * free-form updates take another path: onRetranslate runs them once and connects them to
 * languageChanged. staleTexts is the check made after a switch: it searches the shown texts for
 * ones that still belong to the previous language.
 */
#include "core/i18n/Retranslate.h"

#include "core/i18n/Language.h"
#include "core/i18n/Translations.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <exception>

namespace core {
namespace {

// The keys live on the widget itself, so a binding disappears with its widget and binding again
// simply replaces the key.
constexpr char kTextKey[] = "velTextKey";
constexpr char kPlaceholderKey[] = "velPlaceholderKey";
constexpr char kToolTipKey[] = "velToolTipKey";
constexpr char kTitleKey[] = "velTitleKey";
constexpr char kAccessibleNameKey[] = "velAccessibleNameKey";
// The name a placeholder gave the field, so that the next language's placeholder replaces it.
constexpr char kPlaceholderName[] = "velPlaceholderName";
constexpr char kLanguageDirection[] = "velLanguageDirection";

bool followsLanguageDirection(const QObject *object)
{
    // A label that was never marked has no such property; the invalid variant reads as false.
    return object->property(kLanguageDirection).toBool();
}

// Must accept the same types as the branches of applyText: a type let through here but absent
// there would be bound without ever showing its text.
bool canShowText(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QMenu *>(widget);
}

// Goes with applyPlaceholder in the same way as canShowText goes with applyText.
bool canShowPlaceholder(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget);
}

void applyText(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(followsLanguageDirection(label) ? withLanguageDirection(text) : text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(text);
    } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
        menu->setTitle(text);
    }
}

void applyPlaceholder(QWidget *widget, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->setPlaceholderText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        plain->setPlaceholderText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        rich->setPlaceholderText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        combo->setPlaceholderText(text);
    }
}

// Shows again whatever is bound to the widget. A property that was never set gives an invalid
// variant, and that text is left as it is, so the function can run on any widget, bound or not.
void applyBound(QWidget *widget)
{
    const QVariant text = widget->property(kTextKey);
    if (text.isValid()) {
        applyText(widget, core::tr(text.toString()));
    }
    const QVariant placeholder = widget->property(kPlaceholderKey);
    if (placeholder.isValid()) {
        const QString shown = core::tr(placeholder.toString());
        applyPlaceholder(widget, shown);
        // A field that shows only its placeholder is read out by it.
        const QString name = widget->accessibleName();
        // The name follows the placeholder only while it is empty or still the one written here
        // last time. If "Saisie" was written as the name in French, it is found again at the
        // switch and replaced by the Arabic text; a name such as "Client" set by other code
        // matches neither test and stays.
        if (name.isEmpty() || name == widget->property(kPlaceholderName).toString()) {
            widget->setAccessibleName(shown);
            widget->setProperty(kPlaceholderName, shown);
        }
    }
    // Comes after the placeholder so that a name bound by its own key has the last word.
    const QVariant accessibleName = widget->property(kAccessibleNameKey);
    if (accessibleName.isValid()) {
        widget->setAccessibleName(core::tr(accessibleName.toString()));
    }
    const QVariant toolTip = widget->property(kToolTipKey);
    if (toolTip.isValid()) {
        widget->setToolTip(core::tr(toolTip.toString()));
    }
    const QVariant title = widget->property(kTitleKey);
    if (title.isValid()) {
        widget->setWindowTitle(core::tr(title.toString()));
    }
}

// Corrects the mark of labels whose text was set without a key, or set under the other language.
// Unmarked labels and other widgets are left alone, and setText is skipped when the mark is
// already right.
void applyDirection(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label || !followsLanguageDirection(label)) {
        return;
    }
    const QString directed = withLanguageDirection(label->text());
    if (directed != label->text()) {
        label->setText(directed);
    }
}

QString describe(const QObject *object)
{
    const QString name = object->objectName();
    return name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name;
}

// A programming slip (a key typed wrong, a widget that cannot show the text) must not pass
// unnoticed: the text would silently stay empty or show its key.
bool checkKey(const char *helper, const QObject *object, const char *key)
{
    // The callers use the object right after this check, so null is the one case that stops them.
    if (!object) {
        qWarning("core::%s: no widget for the key \"%s\"", helper, key);
        return false;
    }
    // A key without text is reported but still accepted: the binding goes ahead and the widget
    // shows the key.
    if (!hasTranslation(QString::fromUtf8(key))) {
        qWarning("core::%s: the key \"%s\" of %s has no text", helper, key,
                 qUtf8Printable(describe(object)));
    }
    return true;
}

void bind(QWidget *widget, const char *property, const char *key)
{
    // The key is stored first because applyBound reads it back from the property. The other bound
    // texts of the widget are refreshed in the same pass.
    widget->setProperty(property, QString::fromUtf8(key));
    applyBound(widget);
}

// Texts of the table that differ between the two languages, by language and text.
struct TextOwners
{
    QHash<QString, QString> frenchKeys;
    QHash<QString, QString> arabicKeys;
};

// Built once, at the first call, by turning the tables around from key to text into text to key.
// When several keys share a text, the last one inserted is kept; it serves only to name the text
// in a report.
const TextOwners &textOwners()
{
    static const TextOwners owners = [] {
        TextOwners result;
        const auto add = [&result](const TranslationRow *rows, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const QString key = QString::fromUtf8(rows[i].key);
                const QString fr = QString::fromUtf8(rows[i].fr);
                const QString ar = QString::fromUtf8(rows[i].ar);
                // A text written alike in both languages cannot tell which one is shown, so it is
                // left out.
                if (fr == ar) {
                    continue;
                }
                // Blank texts are left out, otherwise every widget with an empty text could match
                // one.
                if (!fr.trimmed().isEmpty()) {
                    result.frenchKeys.insert(fr, key);
                }
                if (!ar.trimmed().isEmpty()) {
                    result.arabicKeys.insert(ar, key);
                }
            }
        };
        add(kTranslations, kTranslationCount);
        add(kControlTexts, kControlTextCount);
        return result;
    }();
    return owners;
}

} // namespace

void bindText(QWidget *widget, const char *key)
{
    if (!checkKey("bindText", widget, key)) {
        return;
    }
    if (!canShowText(widget)) {
        qWarning("core::bindText: %s cannot show the text of \"%s\"",
                 qUtf8Printable(describe(widget)), key);
        return;
    }
    bind(widget, kTextKey, key);
}

void bindText(QAction *action, const char *key)
{
    if (!checkKey("bindText", action, key)) {
        return;
    }
    action->setProperty(kTextKey, QString::fromUtf8(key));
    // An action is not a widget, so retranslateAll does not reach it; it follows the
    // languageChanged signal instead. Each call adds a connection, and since slots run in the
    // order they were connected, the key bound last is the one that remains shown.
    onRetranslate(action,
                  [action, text = QString::fromUtf8(key)] { action->setText(core::tr(text)); });
}

void bindPlaceholder(QWidget *field, const char *key)
{
    if (!checkKey("bindPlaceholder", field, key)) {
        return;
    }
    if (!canShowPlaceholder(field)) {
        qWarning("core::bindPlaceholder: %s has no placeholder for \"%s\"",
                 qUtf8Printable(describe(field)), key);
        return;
    }
    bind(field, kPlaceholderKey, key);
}

void bindToolTip(QWidget *widget, const char *key)
{
    if (checkKey("bindToolTip", widget, key)) {
        bind(widget, kToolTipKey, key);
    }
}

void bindAccessibleName(QWidget *widget, const char *key)
{
    if (checkKey("bindAccessibleName", widget, key)) {
        bind(widget, kAccessibleNameKey, key);
    }
}

void bindWindowTitle(QWidget *widget, const char *key)
{
    if (checkKey("bindWindowTitle", widget, key)) {
        bind(widget, kTitleKey, key);
    }
}

// Runs the update at once, then at each language change for as long as context lives, since its
// destruction breaks the connection. Anything else the update captures by pointer must live at
// least as long as context. An empty function throws when called, which ends as a warning here.
void onRetranslate(QObject *context, std::function<void()> update)
{
    // The update also runs from the language switch's signal: nothing may escape it.
    const auto guarded = [update = std::move(update)] {
        try {
            update();
        } catch (const std::exception &error) {
            qWarning("core::onRetranslate: %s", error.what());
        } catch (...) {
            qWarning("core::onRetranslate: unknown failure");
        }
    };
    guarded();
    QObject::connect(&languageNotifier(), &LanguageNotifier::languageChanged, context, guarded);
}

// The mark stays on the label, so later passes of retranslateAll keep its direction right even
// when its text has no key.
void setLanguageDirection(QLabel *label)
{
    label->setProperty(kLanguageDirection, true);
    applyDirection(label);
}

// Only the direction follows the language afterwards: the words stay until the caller sets them
// again. On a label that also has a text key, the next retranslateAll puts the bound text back.
void setDirectedText(QLabel *label, const QString &text)
{
    label->setProperty(kLanguageDirection, true);
    label->setText(withLanguageDirection(text));
}

void retranslateAll()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        // Texts come before directions, so that applyDirection works on the text the label will
        // really show.
        applyBound(widget);
        applyDirection(widget);
    }
}

// Meant to be called once the language has changed, with the one it had before; when both are the
// same there is nothing to compare. Only whole texts are recognised: a table text joined to a
// value is not found. From French to Arabic, a button named ok that still reads "Valider" gives:
// ok: "Valider" (ctl_valider).
QStringList staleTexts(const QString &previousLanguage)
{
    const QString current = languageNotifier().language();
    if (previousLanguage == current) {
        return {};
    }
    const TextOwners &owners = textOwners();
    const bool wasArabic = previousLanguage == QLatin1String("ar");
    const QHash<QString, QString> &oldTexts = wasArabic ? owners.arabicKeys : owners.frenchKeys;
    const QHash<QString, QString> &newTexts = wasArabic ? owners.frenchKeys : owners.arabicKeys;

    QStringList problems;
    const auto check = [&](const QObject *owner, const QString &shown) {
        // Directed labels carry an invisible mark that the table texts do not have; with it the
        // lookup would miss them.
        const QString text = withoutDirectionMark(shown);
        const auto found = oldTexts.constFind(text);
        // A text that is also a valid text of the new language, even under another key, is not
        // reported.
        if (found != oldTexts.constEnd() && !newTexts.contains(text)) {
            problems.append(describe(owner) + QStringLiteral(": \"") + text +
                            QStringLiteral("\" (") + found.value() + QLatin1Char(')'));
        }
    };

    // One action can belong to several widgets, such as a menu and a tool bar; it is checked once
    // so that it is not reported for each of them.
    QSet<const QAction *> actionsSeen;
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget *widget : widgets) {
        check(widget, widget->toolTip());
        check(widget, widget->accessibleName());
        if (widget->isWindow()) {
            check(widget, widget->windowTitle());
        }
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            check(widget, label->text());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            check(widget, button->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            check(widget, group->title());
        } else if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
            // For entry fields only the placeholder is checked, as the contents belong to the
            // user.
            check(widget, line->placeholderText());
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
            check(widget, plain->placeholderText());
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(widget)) {
            check(widget, rich->placeholderText());
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            check(widget, combo->placeholderText());
            for (int i = 0; i < combo->count(); ++i) {
                check(widget, combo->itemText(i));
            }
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                check(widget, tabs->tabText(i));
                check(widget, tabs->tabToolTip(i));
            }
        } else if (const auto *header = qobject_cast<const QHeaderView *>(widget)) {
            // A header may have no model yet. Its sections are the model's columns when it is
            // horizontal and its rows when it is vertical.
            if (const QAbstractItemModel *model = header->model()) {
                const int sections = header->orientation() == Qt::Horizontal ? model->columnCount()
                                                                             : model->rowCount();
                for (int i = 0; i < sections; ++i) {
                    check(widget, model->headerData(i, header->orientation()).toString());
                }
            }
        } else if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
            check(widget, menu->title());
        }
        // Outside the chain of types above, because a widget of any type can carry actions.
        const QList<QAction *> actions = widget->actions();
        for (const QAction *action : actions) {
            if (!actionsSeen.contains(action)) {
                actionsSeen.insert(action);
                check(action, action->text());
                // An action without a tool tip of its own answers with one made from its text;
                // skipping the equal case avoids reporting the same text twice.
                if (action->toolTip() != action->text()) {
                    check(action, action->toolTip());
                }
            }
        }
    }
    return problems;
}

} // namespace core
