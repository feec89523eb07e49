#include "core/shell/AppRoot.h"

#include "core/i18n/LanguageSwitch.h"
#include "core/shell/Router.h"
#include "core/ui/Theme.h"

#include <QPointer>
#include <QResizeEvent>
#include <QStackedLayout>

namespace core {
namespace {
QPointer<AppRoot> g_instance;
} // namespace

AppRoot::AppRoot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("VELMORAN"));
    g_instance = this;
    applyAppTheme();
    applyLanguage();

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_messageHost = this;
    navigator().attach(m_pages);
    navigator().replace(QStringLiteral("/"));
}

AppRoot *AppRoot::instance()
{
    return g_instance;
}

void AppRoot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    narrowInputTheme(this, event->size().width());
}

} // namespace core
