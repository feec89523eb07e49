/*
 * Asks for the name of a new category in a one-field modal form. Enter and the save request both
 * finish the dialog with the raw text, so callers must judge an empty or blank name themselves.
 */
#include "catalogue/NewCategoryDialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace catalogue {
namespace {

constexpr int kTextLimit = 255;

} // namespace

core::PromptSeam<std::optional<QString>> &categoryNameSeam()
{
    static core::PromptSeam<std::optional<QString>> seam;
    return seam;
}

NewCategoryDialog::NewCategoryDialog(QWidget *parent) : core::FormDialog(false, parent)
{
    setObjectName(QStringLiteral("newCategoryDialog"));
    setTitleKeys("prod_nouvelle_categorie", "prod_nouvelle_categorie");
    setFormWidth(360);
    m_name = core::textField("categoryNameEdit", kTextLimit);
    fieldsLayout()->addWidget(core::labelledField("prod_categorie", m_name));
    const auto answerName = [this] { finish(m_name->text()); };
    connect(this, &core::FormDialog::saveRequested, this, answerName);
    connect(m_name, &QLineEdit::returnPressed, this, answerName);
}

QString NewCategoryDialog::text() const
{
    return m_name->text();
}

std::optional<QString> NewCategoryDialog::ask(QWidget *parent)
{
    // The outer optional tells whether an answer was prepared; the inner one is that answer, so a
    // prepared none is returned as a cancelled dialog.
    if (auto answer = categoryNameSeam().take(parent)) {
        return *answer;
    }
    return FormDialog::ask(new NewCategoryDialog(parent));
}

void NewCategoryDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace catalogue
