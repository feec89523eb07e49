/*
 * Sets up text fields and replaces their content in an interface that reads either left to right
 * or right to left. The language helpers hand onRetranslate a step that looks up the language when
 * it runs, while the typed direction also follows each change of the text. Enter is held in a
 * field by an event filter.
 */
#include "core/ui/FieldText.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/KeyRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace core {
namespace {

class EnterKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEnterPress(event)) {
            return false;
        }
        // The field handles its Enter itself (returnPressed); a field ignores the key afterwards,
        // which would hand it on to the dialog, so it is taken here.
        watched->event(event);
        // Qt passes a key on to the parent widget unless it is both handled and accepted, so this
        // and the true answer are needed together. Answering true also keeps the field from
        // getting the same press twice.
        event->accept();
        return true;
    }
};

} // namespace

void alignWithLanguage(QLineEdit *field)
{
    onRetranslate(field, [field] {
        // Without AlignAbsolute, Qt swaps left and right in a right-to-left widget, which would
        // put the text back at the left in Arabic.
        field->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                            (isArabic() ? Qt::AlignRight : Qt::AlignLeft));
    });
}

Qt::LayoutDirection typedTextDirection(const QString &text)
{
    if (text.isEmpty()) {
        return isArabic() ? Qt::RightToLeft : Qt::LeftToRight;
    }
    // Digits, spaces and signs have no strong direction and are passed over: "5 kg" is decided by
    // its k.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        case QChar::DirL:
            return Qt::LeftToRight;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

void followTypedDirection(QLineEdit *field)
{
    const auto follow = [field] { field->setLayoutDirection(typedTextDirection(field->text())); };
    // textChanged also fires for text set by the program, where textEdited would not.
    QObject::connect(field, &QLineEdit::textChanged, field, follow);
    onRetranslate(field, follow);
}

void alignWithLanguage(QPlainTextEdit *field)
{
    onRetranslate(field, [field] {
        QTextOption option = field->document()->defaultTextOption();
        option.setAlignment(Qt::AlignAbsolute | (isArabic() ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
        field->document()->setDefaultTextOption(option);
    });
}

void setFieldText(QLineEdit *field, const QString &text)
{
    // setText also ends a composition in progress and clears the selection.
    field->setText(text);
    field->deselect();
    field->setCursorPosition(static_cast<int>(text.size()));
}

void setFieldText(QPlainTextEdit *field, const QString &text)
{
    field->setPlainText(text);
    // textCursor answers a copy, so the move takes effect only once it is set back.
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(QTextCursor::End);
    field->setTextCursor(cursor);
}

void clearField(QLineEdit *field)
{
    field->clear();
    field->setCursorPosition(0);
}

void clearField(QPlainTextEdit *field)
{
    field->clear();
    field->moveCursor(QTextCursor::Start);
}

void keepEnterInField(QLineEdit *field)
{
    // The field is the filter's parent, so the filter is deleted with it.
    field->installEventFilter(new EnterKeeper(field));
}

} // namespace core
