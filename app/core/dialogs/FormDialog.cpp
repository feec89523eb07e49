#include "core/dialogs/FormDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

FormDialog::FormDialog(bool edit, QWidget *parent) : QDialog(parent), m_edit(edit)
{
    setObjectName(QStringLiteral("formDialog"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorBanner"));
    m_error->setProperty("look", QStringLiteral("errorBanner"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    onRetranslate(m_error, [this] {
        m_error->setText(m_errorKey.isEmpty() ? QString() : core::tr(m_errorKey));
    });
    layout->addWidget(m_error);

    m_fields = new QVBoxLayout;
    m_fields->setSpacing(12);
    layout->addLayout(m_fields);

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("look", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    bindText(m_cancel, "annuler");
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setProperty("look", QStringLiteral("primary"));
    m_save->setDefault(true);
    bindText(m_save, edit ? "enregistrer_modifs" : "enregistrer");
    connect(m_cancel, &QPushButton::clicked, this, &FormDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &FormDialog::saveRequested);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addStretch();
    layout->addLayout(buttons);
}

void FormDialog::reject()
{
    if (!m_saving) {
        QDialog::reject();
    }
}

void FormDialog::setTitleKeys(const char *addKey, const char *editKey)
{
    bindWindowTitle(this, m_edit ? editKey : addKey);
}

void FormDialog::showErrorKey(const QString &key)
{
    m_errorKey = key;
    m_error->setText(key.isEmpty() ? QString() : core::tr(key));
    m_error->setVisible(!key.isEmpty());
}

void FormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

} // namespace core
