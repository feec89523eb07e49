#pragma once

#include "core/ui/Breakpoints.h"
#include "core/ui/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace core {

struct MenuEntry;
class ElidedLabel;

// Widths in logical pixels; the window width from which the menu stands beside the page is
// kWideWindowWidth (Breakpoints.h).
inline constexpr int kDrawerWidth = 280; // below it, the menu is the content of a drawer
inline constexpr int kSidebarExpandedWidth = 250;
inline constexpr int kSidebarCollapsedWidth = 64;
inline constexpr int kCompactMenuWidth = 180; // a menu narrower than this shows icons only
inline constexpr int kSidebarAnimationMs = 200;

inline const QColor &kMenuBackground = palette::kSideMenu;
inline const QColor kMenuTextColour = palette::light(179);
inline const QColor &kLogoutColour = palette::kDangerOnDark;

// Whether the side menu of wide windows is narrowed to its icons. One flag for the whole process,
// shared by every page and kept across logouts; never stored.
class SidebarCollapsed final : public QObject
{
    Q_OBJECT
public:
    bool value() const { return m_collapsed; }
    void set(bool collapsed);

Q_SIGNALS:
    void changed(bool collapsed);

private:
    bool m_collapsed = false;
};

SidebarCollapsed &sidebarCollapsed();
void toggleSidebar();

// One row of the side menu: icon and label, or the icon alone with the label as tooltip when
// compact. The label is a translation key and follows language switches.
class MenuTile final : public QAbstractButton
{
    Q_OBJECT
public:
    MenuTile(const QString &icon, const QString &labelKey, const QColor &colour, bool selected,
             QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    bool isSelected() const { return m_selected; }
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QString m_icon;
    QString m_labelKey;
    QColor m_colour;
    bool m_selected = false;
    bool m_compact = false;
};

// The tile factory every menu row goes through; a tap runs onTap (its failures are caught).
MenuTile *buildMenuTile(const QString &icon, const QString &labelKey, std::function<void()> onTap,
                        bool compact, const QColor &colour = kMenuTextColour, bool selected = false,
                        QWidget *parent = nullptr);

// The side menu: header with the user, the entries the user's role may open (the entry whose key
// is currentKey highlighted), the language row and the logout row. It draws itself compact when
// it is given less than kCompactMenuWidth, whatever its place.
class SideMenu final : public QWidget
{
    Q_OBJECT
public:
    SideMenu(const QString &currentKey, bool inDrawer, QWidget *parent = nullptr);

    QString currentKey() const { return m_currentKey; }
    bool inDrawer() const { return m_inDrawer; }
    bool isCompact() const { return m_compact; }
    // The entry rows, in menu order.
    const QList<MenuTile *> &entryTiles() const { return m_entryTiles; }
    // Shows the logged-in user's name and role again, after an edit of one's own account.
    void showSessionUser();

Q_SIGNALS:
    // A tap in the drawer asks its page to close the drawer.
    void closeDrawerRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildExpandedHeader();
    QWidget *buildCompactHeader();
    void setCompact(bool compact);
    void updateCollapseButton();

    QString m_currentKey;
    bool m_inDrawer = false;
    bool m_compact = false;
    QWidget *m_expandedHeader = nullptr;
    QWidget *m_compactHeader = nullptr;
    QVBoxLayout *m_expandedTitleSlot = nullptr;
    QVBoxLayout *m_compactButtonSlot = nullptr;
    QToolButton *m_collapseButton = nullptr;
    ElidedLabel *m_userName = nullptr;
    QLabel *m_roleChip = nullptr;
    QLabel *m_compactIcon = nullptr;
    QScrollArea *m_entries = nullptr;
    QList<MenuTile *> m_entryTiles;
    QList<MenuTile *> m_tiles;
};

QString menuLabel(const MenuEntry &entry);
bool roleAllows(const MenuEntry &entry);
// A tap on an entry: clears the message bars, closes the drawer, and opens the entry's route
// unless it is the route already shown (whose screen then keeps what is typed in it).
void openMenuRoute(SideMenu *menu, const MenuEntry &entry);
// A tap on the language row: closes the drawer, then switches to the other language.
void toggleLanguageFromMenu(SideMenu *menu);

} // namespace core
