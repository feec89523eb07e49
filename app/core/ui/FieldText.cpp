#include "core/ui/FieldText.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace core {

void alignWithLanguage(QLineEdit *field)
{
    onRetranslate(field, [field] {
        field->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                            (isArabic() ? Qt::AlignRight : Qt::AlignLeft));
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

} // namespace core
