#include "core/dialogs/ClickOutside.h"

#include <QDialog>

namespace core {

void closeOnClickOutside(QDialog *dialog)
{
    // A modal dialog leaves the window under it deaf to the mouse; a pop-up hears every click and
    // closes at one outside it.
    dialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_NoMouseReplay);
}

} // namespace core
