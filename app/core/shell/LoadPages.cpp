#include "core/shell/LoadPages.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/Palette.h"
#include "core/ui/WrappedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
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
    m_errorText = new core::WrappedLabel;
    m_errorText->setObjectName(QStringLiteral("loadErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setTextFormat(Qt::PlainText);
    insertWidget(LoadingPage, centred({new BusyIndicator}, 0));
    insertWidget(ErrorPage, centred(QList<QWidget *>{m_errorText} + underError, 12));
    insertWidget(ContentPage, content);
    onRetranslate(m_errorText, [this] { showErrorText(); });
}

void LoadPages::showLoad(bool loading, const std::optional<QString> &loadError)
{
    m_loadError = loadError;
    m_textKey.clear();
    if (loading) {
        setCurrentIndex(LoadingPage);
    } else if (loadError) {
        showErrorText();
        setCurrentIndex(ErrorPage);
    } else {
        setCurrentIndex(ContentPage);
    }
    // A page that opened while its data loaded had no control to take the keyboard: once loaded,
    // it takes it where nothing else has it (after logging in, the login's fields are gone).
    if (!loading && isVisible() && !QApplication::focusWidget()) {
        focusFirstStop(currentWidget());
    }
}

void LoadPages::showText(const QString &key)
{
    m_loadError.reset();
    m_textKey = key;
    showErrorText();
    setCurrentIndex(ErrorPage);
}

void LoadPages::putAboveError(QWidget *widget)
{
    // After the stretch that centres the page.
    static_cast<QVBoxLayout *>(errorPage()->layout())->insertWidget(1, widget, 0, Qt::AlignHCenter);
}

QWidget *LoadPages::errorPage() const
{
    return widget(ErrorPage);
}

void LoadPages::showErrorText()
{
    if (!m_textKey.isEmpty()) {
        m_errorText->setText(core::tr(m_textKey));
    } else if (m_loadError) {
        m_errorText->setText(core::tr("erreur_db") + *m_loadError);
    }
}

QPushButton *retryButton()
{
    auto *retry = new QPushButton;
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setProperty("look", QStringLiteral("primary"));
    retry->setIcon(materialIcon(QStringLiteral("refresh"), palette::kOnPrimary));
    bindText(retry, "reessayer");
    return retry;
}

} // namespace core
