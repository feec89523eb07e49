/*
 * Draws the navigation menu in two forms, wide with labels and compact with icons, and carries out
 * what its tiles ask for. SideMenu builds both headers and the tiles once, then setCompact
 * switches between the forms whenever resizeEvent sees the width cross kCompactMenuWidth. The
 * collapse button does not touch the menu's form directly: it flips the shared sidebarCollapsed
 * flag, and the form follows from the width the menu is then given. A tap on an entry goes through
 * openMenuRoute to the navigator. The tiles are filtered by the role held when the menu is built.
 */
#include "core/shell/SideMenu.h"

#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/Retranslate.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/Logout.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/RouteTable.h"
#include "core/shell/Router.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace core {
namespace {

const QString kProductName = QStringLiteral("VELMORAN");
constexpr int kCompactTileHeight = 44;
// Low enough that the administrator's whole menu, with the taller Arabic header, stands in the
// window the program opens with (1280 x 720 less the frame of Windows) without scrolling.
constexpr int kDenseTileHeight = 36;
constexpr int kTileIconSize = 24;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFixedHeight(1);
    return line;
}

QString roleText()
{
    return core::tr(QStringLiteral("role_") + currentRole());
}

// Message bars float over the main window, not over the page; a tap in the menu dismisses them.
void clearMessageBars()
{
    AppRoot *root = AppRoot::instance();
    QWidget *host = root ? root->messageHost() : nullptr;
    if (!host) {
        return;
    }
    // Direct children only, so a widget of the same name deeper inside the host is left alone.
    const auto bars =
        host->findChildren<QWidget *>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    for (QWidget *bar : bars) {
        // deleteLater waits for the event loop, so the bar is hidden first to vanish at once.
        bar->hide();
        bar->deleteLater();
    }
}

} // namespace

void SidebarCollapsed::set(bool collapsed)
{
    // Setting the same value again sends no signal, so listeners react to real changes only.
    if (collapsed == m_collapsed) {
        return;
    }
    // The value is stored before the signal goes out, so a listener that calls value() reads the
    // new state.
    m_collapsed = collapsed;
    Q_EMIT changed(m_collapsed);
}

SidebarCollapsed &sidebarCollapsed()
{
    // One flag serves the whole program and lives until it ends, so the choice outlasts any single
    // menu.
    static SidebarCollapsed flag;
    return flag;
}

void toggleSidebar()
{
    sidebarCollapsed().set(!sidebarCollapsed().value());
}

MenuTile::MenuTile(const QString &icon, const QString &labelKey, const QColor &colour,
                   bool selected, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_labelKey(labelKey), m_colour(colour),
      m_selected(selected)
{
    setFixedHeight(kDenseTileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves; paintEvent relies on that for
    // its hover fill.
    setAttribute(Qt::WA_Hover);
    onRetranslate(this, [this] { retranslate(); });
}

void MenuTile::setCompact(bool compact)
{
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    // Height, tooltip and size hint all depend on m_compact, so it is set before they are
    // refreshed, and updateGeometry makes the layout ask for the new hint.
    setFixedHeight(compact ? kCompactTileHeight : kDenseTileHeight);
    retranslate();
    updateGeometry();
    update();
}

void MenuTile::retranslate()
{
    const QString label = core::tr(m_labelKey);
    // The text is set in the compact form too, although it is not painted there: it remains the
    // button's text for assistive tools. The tooltip then shows the label; the wide form needs
    // none.
    setText(label);
    setToolTip(m_compact ? label : QString());
    update();
}

QSize MenuTile::sizeHint() const
{
    // Compact gives 48 x 44. A wide tile adds its margins, icon and gap to the label: a label 100
    // pixels wide gives 12 + 24 + 16 + 100 + 12 = 164. The font must be the one paintEvent uses,
    // or the label could be cut at its own hint.
    if (m_compact) {
        return {kCompactTileHeight + 4, kCompactTileHeight};
    }
    const QFont labelFont = sizedFont(font(), 15);
    return {12 + kTileIconSize + 16 + QFontMetrics(labelFont).horizontalAdvance(text()) + 12,
            kDenseTileHeight};
}

void MenuTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(layoutDirection());

    // The order of the tests is the priority: a selected tile keeps its fill when pressed or
    // hovered, and a pressed one shows the stronger light. Keyboard focus looks the same as hover.
    QColor fill = Qt::transparent;
    if (m_selected) {
        fill = kPrimary;
    } else if (isDown()) {
        fill = palette::light(31);
    } else if (underMouse() || hasFocus()) {
        fill = palette::light(20);
    }
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, fill);
    }

    const QColor ink = m_selected ? palette::kOnPrimary : m_colour;
    const QPixmap glyph = materialPixmap(m_icon, ink, kTileIconSize);
    if (m_compact) {
        const QRect iconRect(QPoint(0, 0), QSize(kTileIconSize, kTileIconSize));
        painter.drawPixmap(iconRect.translated(rect().center() - iconRect.center()), glyph);
        return;
    }
    // The icon's place is worked out from the left and mirrored by visualRect for right-to-left:
    // in a tile 200 pixels wide it starts at 12, or at 200 - 12 - 24 = 164 in Arabic.
    const int top = (height() - kTileIconSize) / 2;
    const QRect iconRect =
        QStyle::visualRect(layoutDirection(), rect(), QRect(12, top, kTileIconSize, kTileIconSize));
    painter.drawPixmap(iconRect, glyph);

    const int textStart = 12 + kTileIconSize + 16;
    // The label starts at 52 and stops 8 pixels before the far edge. A tile narrower than 60 would
    // give a negative width, so it is held at 0.
    const QRect textRect = QStyle::visualRect(
        layoutDirection(), rect(), QRect(textStart, 0, qMax(0, width() - textStart - 8), height()));
    const QFont labelFont = sizedFont(font(), 15);
    painter.setFont(labelFont);
    painter.setPen(ink);
    const QString shown =
        QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, textRect.width());
    // visualAlignment turns left into right for Arabic and marks the result as absolute, so the
    // painter, which has the same layout direction, does not mirror it a second time.
    painter.drawText(
        textRect, int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) | Qt::AlignVCenter,
        shown);
}

MenuTile *buildMenuTile(const QString &icon, const QString &labelKey, std::function<void()> onTap,
                        bool compact, const QColor &colour, bool selected, QWidget *parent)
{
    auto *tile = new MenuTile(icon, labelKey, colour, selected, parent);
    tile->setCompact(compact);
    QObject::connect(tile, &QAbstractButton::clicked, tile, [onTap = std::move(onTap)] {
        // An exception must not pass from a slot into Qt's event loop, so a failed action is
        // logged and the menu goes on working.
        try {
            onTap();
        } catch (const std::exception &error) {
            qWarning("menu action failed: %s", error.what());
        } catch (...) {
            qWarning("menu action failed");
        }
    });
    return tile;
}

SideMenu::SideMenu(const QString &currentKey, bool inDrawer, QWidget *parent)
    : QWidget(parent), m_currentKey(currentKey), m_inDrawer(inDrawer)
{
    setObjectName(inDrawer ? QStringLiteral("drawerMenu") : QStringLiteral("sideMenu"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // A drawer gets no collapse button, which is why setCompact and updateCollapseButton test the
    // pointer. The button is made before the headers and is placed in one of their slots by the
    // setCompact call at the end.
    if (!inDrawer) {
        m_collapseButton = new QToolButton(this);
        m_collapseButton->setObjectName(QStringLiteral("collapseButton"));
        m_collapseButton->setFixedSize(36, 36);
        m_collapseButton->setIconSize(QSize(22, 22));
        m_collapseButton->setCursor(Qt::PointingHandCursor);
        connect(m_collapseButton, &QToolButton::clicked, this, [] { toggleSidebar(); });
        onRetranslate(m_collapseButton, [this] { updateCollapseButton(); });
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both headers exist for the life of the menu; setCompact shows one and hides the other.
    m_expandedHeader = buildExpandedHeader();
    m_compactHeader = buildCompactHeader();
    column->addWidget(m_expandedHeader);
    column->addWidget(m_compactHeader);
    column->addWidget(divider(this));

    // Made without a parent because the scroll area takes ownership in setWidget below.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("menuEntryList"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(8, 6, 8, 6);
    entries->setSpacing(2);
    // An "agent" gets four tiles here (home, clients, bon_vente, historique_vente) and a "livreur"
    // just home.
    for (const MenuEntry &entry : kMenuEntries) {
        if (!roleAllows(entry)) {
            continue;
        }
        // The lambda may keep a reference to entry, since it is an element of the static
        // kMenuEntries and not a copy local to the loop.
        MenuTile *tile = buildMenuTile(
            QString::fromLatin1(entry.icon), QStringLiteral("menu_") + entry.keyText(),
            [this, &entry] { openMenuRoute(this, entry); }, false, kMenuTextColour,
            entry.keyText() == currentKey, list);
        tile->setObjectName(QStringLiteral("menuTile_") + entry.keyText());
        entries->addWidget(tile);
        m_entryTiles.append(tile);
    }
    entries->addStretch();
    auto *scroll = new QScrollArea(this);
    m_entries = scroll;
    scroll->setObjectName(QStringLiteral("menuEntries"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the viewport unfilled, the background painted by SideMenu can show behind the tiles.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    column->addWidget(divider(this));
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 8);
    bottom->setSpacing(4);
    // The language and logout tiles stand below the scroll area, so they stay in reach however
    // long the entry list is.
    MenuTile *language = buildMenuTile(
        QStringLiteral("translate"), QStringLiteral("autre_langue"),
        [this] { toggleLanguageFromMenu(this); }, false, kMenuTextColour, false, this);
    language->setObjectName(QStringLiteral("languageTile"));
    // The tile shows the other language's name; a screen reader says what it does.
    bindAccessibleName(language, "autre_langue_nom");
    MenuTile *exit = buildMenuTile(
        QStringLiteral("logout"), QStringLiteral("menu_logout"), [] { logout(); }, false,
        kLogoutColour, false, this);
    exit->setObjectName(QStringLiteral("logoutTile"));
    bottom->addWidget(language);
    bottom->addWidget(exit);
    column->addLayout(bottom);

    // setCompact walks m_tiles, so a tile left out of this list would keep its wide form in the
    // compact menu.
    m_tiles = m_entryTiles;
    m_tiles << language << exit;
    m_compact = true; // forces the first setCompact to lay out the expanded form
    setCompact(false);
}

QWidget *SideMenu::buildExpandedHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("menuHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(iconLabel(QStringLiteral("storefront"), palette::kOnPrimary, 28, header));
    auto *name = new QLabel(kProductName, header);
    name->setObjectName(QStringLiteral("menuProductName"));
    // Ignored keeps the name's own width out of the layout's minimum, so it cannot widen the menu.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(name, 1);
    // Holds the collapse button while the menu is wide; in a drawer it stays empty.
    m_expandedTitleSlot = new QVBoxLayout;
    m_expandedTitleSlot->setContentsMargins(0, 0, 0, 0);
    titleRow->addLayout(m_expandedTitleSlot);
    column->addLayout(titleRow);

    auto *userRow = new QHBoxLayout;
    userRow->setSpacing(6);
    userRow->addWidget(iconLabel(QStringLiteral("account_circle"), kMenuTextColour, 20, header));
    // A long name is cut rather than widening the menu; its direction comes from the language, so
    // a Latin name stays at the start side in Arabic.
    m_userName = new ElidedLabel(header);
    m_userName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette ink = m_userName->palette();
    ink.setColor(QPalette::WindowText, kMenuTextColour);
    m_userName->setPalette(ink);
    m_userName->setParts(QString(), session().userName);
    m_userName->setObjectName(QStringLiteral("menuUserName"));
    userRow->addWidget(m_userName, 1);
    m_roleChip = new QLabel(header);
    m_roleChip->setObjectName(QStringLiteral("menuRoleChip"));
    onRetranslate(m_roleChip, [this] { m_roleChip->setText(roleText()); });
    userRow->addWidget(m_roleChip);
    column->addLayout(userRow);
    return header;
}

QWidget *SideMenu::buildCompactHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("menuCompactHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 16, 0, 4);
    column->setSpacing(4);
    m_compactIcon = iconLabel(QStringLiteral("storefront"), palette::kOnPrimary, 28, header);
    m_compactIcon->setObjectName(QStringLiteral("menuCompactIcon"));
    // The compact header has no room for the user's name and role, so the icon's tooltip carries
    // them.
    onRetranslate(m_compactIcon, [this] {
        m_compactIcon->setToolTip(session().userName + QStringLiteral(" - ") + roleText());
    });
    column->addWidget(m_compactIcon, 0, Qt::AlignHCenter);
    m_compactButtonSlot = new QVBoxLayout;
    m_compactButtonSlot->setContentsMargins(0, 0, 0, 0);
    m_compactButtonSlot->setAlignment(Qt::AlignHCenter);
    column->addLayout(m_compactButtonSlot);
    return header;
}

// Brings the header in line with the session after it changes. The entry tiles are not rebuilt by
// it.
void SideMenu::showSessionUser()
{
    m_userName->setParts(QString(), session().userName);
    m_roleChip->setText(roleText());
    m_compactIcon->setToolTip(session().userName + QStringLiteral(" - ") + roleText());
}

void SideMenu::setCompact(bool compact)
{
    // resizeEvent calls this at every change of size, so the work is skipped unless the form
    // really changes.
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    m_expandedHeader->setVisible(!compact);
    m_compactHeader->setVisible(compact);
    // One button serves both headers: addWidget takes it out of the layout it was in and gives it
    // to the other header. Its arrow and tooltip depend on m_compact, so they are refreshed after
    // the move.
    if (m_collapseButton) {
        (compact ? m_compactButtonSlot : m_expandedTitleSlot)->addWidget(m_collapseButton);
        updateCollapseButton();
    }
    for (MenuTile *tile : std::as_const(m_tiles)) {
        tile->setCompact(compact);
    }
    // Icons only: a scroll bar would push them off centre; the wheel still scrolls.
    m_entries->setVerticalScrollBarPolicy(compact ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// In French the arrow points left while the menu is wide and right while it is compact; in Arabic,
// where the menu stands on the other side, the two are swapped. It must run after a change of form
// or of language.
void SideMenu::updateCollapseButton()
{
    if (!m_collapseButton) {
        return;
    }
    // Icons are not mirrored by the layout: the arrows point where the menu will go.
    const bool pointsRight = m_compact != isArabic();
    m_collapseButton->setIcon(materialIcon(pointsRight
                                               ? QStringLiteral("keyboard_double_arrow_right")
                                               : QStringLiteral("keyboard_double_arrow_left"),
                                           kMenuTextColour, 22));
    m_collapseButton->setToolTip(core::tr(m_compact ? "menu_agrandir" : "menu_reduire"));
}

void SideMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form follows the width actually given, not the collapsed flag, so the labels go as soon
    // as the menu becomes narrower than kCompactMenuWidth, whatever made it so.
    setCompact(event->size().width() < kCompactMenuWidth);
}

void SideMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kMenuBackground);
}

QString menuLabel(const MenuEntry &entry)
{
    // The key is put together as for the entry's tile, so both show the same text.
    return core::tr(QStringLiteral("menu_") + entry.keyText());
}

bool roleAllows(const MenuEntry &entry)
{
    return entry.allows(currentRole());
}

// Runs a tap on an entry. The message bars go and the drawer is asked to close in either case;
// then the route is opened, or, if it is already the current one, the focus returns to the page. A
// null menu is accepted and skips the drawer step.
void openMenuRoute(SideMenu *menu, const MenuEntry &entry)
{
    clearMessageBars();
    const QString current = navigator().currentRouteName();
    if (menu && menu->inDrawer()) {
        Q_EMIT menu->closeDrawerRequested();
    }
    // The full route name is compared, so from "/historique_vente_detail" a tap on
    // historique_vente does open the list.
    if (current == entry.routeText()) {
        // The page stays as it is, and the keyboard goes back into it, where its work starts: a
        // screen that starts elsewhere than its first control (a voucher, in its scan field) has
        // focusStart(). Left in the menu, a scanner's next code would be lost.
        QWidget *page = navigator().currentPage();
        // The method is looked up by name at run time, so the menu needs no knowledge of the
        // screen's class. It is found only if declared to Qt's meta-object system, as a slot or
        // Q_INVOKABLE; otherwise the first stop of the page body is used.
        if (page && page->metaObject()->indexOfMethod("focusStart()") >= 0) {
            QMetaObject::invokeMethod(page, "focusStart");
        } else if (auto *scaffold = qobject_cast<PageScaffold *>(page);
                   scaffold && scaffold->body()) {
            focusFirstStop(scaffold->body());
        }
        return;
    }
    navigateTo(entry.routeText());
}

void toggleLanguageFromMenu(SideMenu *menu)
{
    // The drawer is asked to close before the language changes.
    if (menu && menu->inDrawer()) {
        Q_EMIT menu->closeDrawerRequested();
    }
    toggleLanguage();
}

} // namespace core
