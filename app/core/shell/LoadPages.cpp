#include "core/shell/LoadPages.h"

#include "core/i18n/Language.h"
#include "core/ui/BusyIndicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace core {
namespace {

enum Page { LoadingPage = 0, ErrorPage = 1, ContentPage = 2 };

// A page with its content in the middle; a text that wraps takes the whole width.
QWidget *centred(const QList<QWidget *> &content, int spacing)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(spacing);
    column->addStretch();
    for (QWidget *widget : content) {
        const auto *text = qobject_cast<QLabel *>(widget);
        column->addWidget(widget, 0, text && text->wordWrap() ? Qt::Alignment() : Qt::AlignHCenter);
    }
    column->addStretch();
    return page;
}

} // namespace

LoadPages::LoadPages(QWidget *content, const QList<QWidget *> &underError, QWidget *parent)
    : QStackedWidget(parent)
{
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setTextFormat(Qt::PlainText);
    insertWidget(LoadingPage, centred({new BusyIndicator}, 0));
    insertWidget(ErrorPage, centred(QList<QWidget *>{m_errorText} + underError, 12));
    insertWidget(ContentPage, content);
}

void LoadPages::showLoad(bool loading, const std::optional<QString> &loadError)
{
    if (loading) {
        setCurrentIndex(LoadingPage);
    } else if (loadError) {
        m_errorText->setText(core::tr("erreur_db") + *loadError);
        setCurrentIndex(ErrorPage);
    } else {
        setCurrentIndex(ContentPage);
    }
}

} // namespace core
