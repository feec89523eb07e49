#pragma once

#include "core/dialogs/FormDialog.h"
#include "core/dialogs/PromptSeam.h"

#include <QString>

#include <optional>

class QLineEdit;

namespace catalogue {

// Asks the name of a new category: the text as typed, none when cancelled. Tests answer it here.
core::PromptSeam<std::optional<QString>> &categoryNameSeam();

// One field for the name of a new category; Enter or the save button closes it with the text as
// typed (addCategory trims it and judges it).
class NewCategoryDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit NewCategoryDialog(QWidget *parent = nullptr);
    QString text() const;
    // Shows it modally (or asks the test prompt): the typed text, none when cancelled.
    static std::optional<QString> ask(QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_name = nullptr;
};

} // namespace catalogue
