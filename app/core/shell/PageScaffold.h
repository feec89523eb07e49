#pragma once

#include "core/ui/NarrowLayout.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace core {

class SideMenu;
class DrawerOverlay;

// The frame of every screen: an app bar with the title and the actions, the body, an optional
// floating button, and the side menu, beside the page on wide windows and in a drawer (an overlay
// that slides in from the start side over a scrim) on narrow ones. A screen derives from it and
// fills it in its constructor:
//
//     ProductsScreen::ProductsScreen(QWidget *parent)
//         : core::PageScaffold(QStringLiteral("produits"), parent)
//     {
//         setTitleKey("menu_produits");
//         setBody(list);                 // the scaffold takes it
//         addBarAction(refreshButton);   // at the end side of the app bar
//         setFloatingButton(addButton);  // bottom corner at the end side
//     }
//
// routeKey is the key of the screen's menu entry (a detail screen names its list's key), so that
// the entry shows as selected.
class PageScaffold : public QWidget
{
    Q_OBJECT
public:
    explicit PageScaffold(const QString &routeKey, QWidget *parent = nullptr);
    ~PageScaffold() override;

    QString routeKey() const { return m_routeKey; }

    // A title from a key, re-translated on every language switch.
    void setTitleKey(const QString &key);
    void setTitleKey(const char *key) { setTitleKey(QString::fromUtf8(key)); }
    // A title built by the screen (it re-sets it from onRetranslate when it holds fixed texts).
    void setTitle(const QString &title);
    QString title() const;

    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    void addBarAction(QWidget *action);
    // An action before those the app bar already holds (a list screen's own action before the
    // refresh button of the list base).
    void addLeadingBarAction(QWidget *action);
    // The app bar's refresh button ("refreshButton", tooltip "Actualiser"), running refresh.
    void addRefreshButton(std::function<void()> refresh);
    void setFloatingButton(QAbstractButton *button);
    QAbstractButton *floatingButton() const { return m_floatingButton; }

    // True while the side menu stands beside the page (the window is at least kWideWindowWidth
    // wide).
    bool isWide() const { return m_wide; }
    // The menu beside the page (hidden while the window is narrow).
    SideMenu *sideMenu() const { return m_sideMenu; }
    // The drawer's menu; null until the drawer first opens.
    SideMenu *drawerMenu() const;
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

Q_SIGNALS:
    // The window crossed kNarrowWidth: screens switch between compact and full layouts.
    void narrowChanged(bool narrow);
    // The title shown changed (set, or re-translated by a language switch).
    void titleChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateLayoutForWidth();
    void setSidebarWidth(int width);
    void followSidebarFlag(bool collapsed);
    void placeFloatingButton();

    QString m_routeKey;
    QString m_titleKey;
    bool m_wide = true;
    bool m_narrow = false;
    SideMenu *m_sideMenu = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_appBar = nullptr;
    QToolButton *m_drawerButton = nullptr;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QVBoxLayout *m_pageColumn = nullptr;
    QWidget *m_body = nullptr;
    QAbstractButton *m_floatingButton = nullptr;
    DrawerOverlay *m_drawer = nullptr;
    QVariantAnimation *m_sidebarAnimation = nullptr;
};

} // namespace core
