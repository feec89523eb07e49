#include "core/shell/AppRoot.h"

#include "core/i18n/LanguageSwitch.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/Breakpoints.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/Theme.h"

#include <QPointer>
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

    // One least size for every page, rather than the page's own: a window manager lets the window
    // go down to it on any page, and a page that opens never resizes the window.
    setMinimumSize(kLeastWindowWidth, kLeastWindowHeight);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_messageHost = this;
    navigator().attach(m_pages);
    navigator().replace(QStringLiteral("/"));
    // Below the narrow limit every input field gets more room around its text.
    onNarrowChanged(this,
                    [this](bool narrow) { setStyleProperty(this, "narrowInputs", narrow, true); });
    // A code scanned into an amount that no screen takes is at least never stored unsaid.
    onCodeInAmount(this, [this](const QString &) { showMessage(this, kCodeInAmountKey, false); });
}

AppRoot *AppRoot::instance()
{
    return g_instance;
}

} // namespace core
