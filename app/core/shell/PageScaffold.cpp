/*
 * Lays out a screen as a side menu beside a column of app bar and body, and moves the menu into a
 * sliding overlay when the window is narrow. Resizing, showing and reparenting all lead to
 * updateLayoutForWidth(), which switches form only when the answer changes. The collapsed flag
 * comes from sidebarCollapsed(), outside the page, and followSidebarFlag() turns its changes into
 * a width animation. The floating button belongs to no layout, so placeFloatingButton() puts it in
 * its corner after each change of page size, direction or look.
 */
#include "core/shell/PageScaffold.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/SideMenu.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/Theme.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace core {
namespace {

constexpr int kAppBarHeight = 56;
constexpr int kFloatingMargin = 16;
constexpr int kDrawerSlideMs = 250;

// The ease-in-out curve of the sidebar's width: control points (0.42, 0) and (0.58, 1).
QEasingCurve sidebarCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment has to end at (1, 1), where an easing curve finishes; the first two points are
    // its control points.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

int sidebarTarget()
{
    return sidebarCollapsed().value() ? kSidebarCollapsedWidth : kSidebarExpandedWidth;
}

// The white bar over the page with a faint shadow under it.
class AppBar final : public QWidget
{
public:
    explicit AppBar(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("appBar"));
        setFixedHeight(kAppBarHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::kSurface);
        // Painted after the white fill, which would otherwise cover this one-pixel line on the
        // bottom row.
        painter.fillRect(QRect(0, height() - 1, width(), 1), palette::shade(31));
    }
};

} // namespace

// The drawer of narrow windows: a scrim over the whole page and the side menu sliding in from the
// start side (the right in Arabic). A tap on the scrim or Escape closes it.
class DrawerOverlay final : public QWidget
{
public:
    DrawerOverlay(const QString &routeKey, PageScaffold *page) : QWidget(page), m_routeKey(routeKey)
    {
        setObjectName(QStringLiteral("drawerOverlay"));
        setFocusPolicy(Qt::StrongFocus);
        hide();
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(kDrawerSlideMs);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        // m_progress runs from 0 (closed) to 1 (open) and drives both the menu's position and the
        // strength of the scrim, so the two stay in step.
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_progress = value.toReal();
            placeMenu();
            update();
        });
        // This signal also comes at the end of an opening slide, hence the test of m_open: the
        // overlay hides only once a closing slide has run out.
        connect(m_slide, &QVariantAnimation::finished, this, [this] {
            if (!m_open) {
                hide();
            }
        });
    }

    SideMenu *menu() const { return m_menu; }
    bool isOpen() const { return m_open; }

    void open()
    {
        // The menu is built on the first opening and kept for later ones, so drawerMenu() is null
        // until then.
        if (!m_menu) {
            m_menu = new SideMenu(m_routeKey, true, this);
            m_menu->setFixedWidth(kDrawerWidth);
            connect(m_menu, &SideMenu::closeDrawerRequested, this, [this] { close(true); });
        }
        // Set before the slide starts: if a closing slide is still running, it is turned round and
        // the finished handler no longer hides the overlay.
        m_open = true;
        setGeometry(parentWidget()->rect());
        show();
        raise();
        // Without the focus, Escape would not reach keyPressEvent().
        setFocus(Qt::PopupFocusReason);
        animateTo(1.0);
    }

    void close(bool animated)
    {
        if (!m_open) {
            return;
        }
        // isOpen() answers false from here on, while the menu may still be sliding out. A second
        // close() during that slide does nothing.
        m_open = false;
        if (animated && isVisible()) {
            animateTo(0.0);
        } else {
            // stop() does not emit finished, so this path has to reset the progress and hide the
            // overlay itself.
            m_slide->stop();
            m_progress = 0.0;
            hide();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The scrim deepens with the slide: half open gives shade(69), fully open shade(138).
        painter.fillRect(rect(), palette::shade(qRound(138 * m_progress)));
    }

    void resizeEvent(QResizeEvent *) override { placeMenu(); }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A language switch from the drawer closes it: it leaves at once rather than crossing
        // the window to the other side.
        if (event->type() == QEvent::LayoutDirectionChange && !m_open) {
            // m_open is already false while the closing slide runs, so this cuts that slide short.
            // A drawer that is still open stays.
            m_slide->stop();
            m_progress = 0.0;
            hide();
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press that the menu's own widgets leave unhandled travels up to this parent, so the
        // position is checked before it counts as a tap on the scrim.
        if (!m_menu || !m_menu->geometry().contains(event->position().toPoint())) {
            close(true);
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close(true);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Starts from the current progress, not from 0 or 1, so a drawer reversed halfway continues
    // from where it is without a jump. The slide takes the full duration even over a shorter way.
    void animateTo(qreal end)
    {
        m_slide->stop();
        m_slide->setStartValue(m_progress);
        m_slide->setEndValue(end);
        m_slide->start();
    }

    void placeMenu()
    {
        if (!m_menu) {
            return;
        }
        const int shown = qRound(kDrawerWidth * m_progress);
        // The menu keeps its full width and is moved partly outside the overlay. For a drawer 300
        // wide in a window of 800, half open, shown is 150: x is -150 from left to right and 650
        // from right to left.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - shown : shown - kDrawerWidth;
        m_menu->setGeometry(x, 0, kDrawerWidth, height());
    }

    QString m_routeKey;
    SideMenu *m_menu = nullptr;
    QVariantAnimation *m_slide = nullptr;
    qreal m_progress = 0.0;
    bool m_open = false;
};

PageScaffold::PageScaffold(const QString &routeKey, QWidget *parent)
    : QWidget(parent), m_routeKey(routeKey)
{
    setObjectName(QStringLiteral("pageScaffold"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_sideMenu = new SideMenu(routeKey, false, this);
    m_sideMenu->setFixedWidth(sidebarTarget());
    row->addWidget(m_sideMenu);

    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("pageArea"));
    m_page->setAutoFillBackground(true);
    // The page's size and layout requests are watched because the floating button has to follow
    // them.
    m_page->installEventFilter(this);
    row->addWidget(m_page, 1);

    m_pageColumn = new QVBoxLayout(m_page);
    m_pageColumn->setContentsMargins(0, 0, 0, 0);
    m_pageColumn->setSpacing(0);

    m_appBar = new AppBar(m_page);
    auto *bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(8, 0, 12, 0);
    bar->setSpacing(8);
    m_drawerButton = new QToolButton(m_appBar);
    m_drawerButton->setObjectName(QStringLiteral("drawerButton"));
    m_drawerButton->setIcon(materialIcon(QStringLiteral("menu"), palette::kInk, 24));
    m_drawerButton->setIconSize(QSize(24, 24));
    m_drawerButton->setFixedSize(40, 40);
    m_drawerButton->setCursor(Qt::PointingHandCursor);
    bindToolTip(m_drawerButton, "ctl_menu");
    // Hidden to match m_wide, which starts as true. updateLayoutForWidth() acts only on a change,
    // so the initial widgets must already have the wide form.
    m_drawerButton->hide();
    connect(m_drawerButton, &QToolButton::clicked, this, &PageScaffold::openDrawer);
    bar->addWidget(m_drawerButton);
    bar->addSpacing(8);
    m_title = new QLabel(m_appBar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setProperty("look", QStringLiteral("heading"));
    // With the Ignored policy a long title does not widen the window; the label takes the room
    // left by the buttons.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_title, 1);
    onRetranslate(m_title, [this] {
        // An empty key means that setTitle() supplied the text, which a language switch must leave
        // alone here.
        if (!m_titleKey.isEmpty()) {
            m_title->setText(core::tr(m_titleKey));
            Q_EMIT titleChanged();
        }
    });
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    bar->addLayout(m_actions);
    m_pageColumn->addWidget(m_appBar);

    // A child of the scaffold outside the row layout, so that it can cover both the menu and the
    // page; resizeEvent() gives it its size.
    m_drawer = new DrawerOverlay(routeKey, this);

    m_sidebarAnimation = new QVariantAnimation(this);
    m_sidebarAnimation->setDuration(kSidebarAnimationMs);
    m_sidebarAnimation->setEasingCurve(sidebarCurve());
    connect(m_sidebarAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setSidebarWidth(value.toInt()); });
    connect(&sidebarCollapsed(), &SidebarCollapsed::changed, this,
            &PageScaffold::followSidebarFlag);
    onNarrowChanged(this, [this](bool narrow) {
        // Only a real change is passed on, so a repeated report of the same form emits nothing.
        if (narrow != m_narrow) {
            m_narrow = narrow;
            Q_EMIT narrowChanged(narrow);
        }
    });
}

PageScaffold::~PageScaffold() = default;

void PageScaffold::setTitleKey(const QString &key)
{
    m_titleKey = key;
    m_title->setText(core::tr(m_titleKey));
    Q_EMIT titleChanged();
}

void PageScaffold::setTitle(const QString &title)
{
    // Forgetting the key keeps the next language switch from overwriting this title with the
    // earlier translated one.
    m_titleKey.clear();
    m_title->setText(title);
    Q_EMIT titleChanged();
}

QString PageScaffold::title() const
{
    return m_title->text();
}

void PageScaffold::setBody(QWidget *body)
{
    // Setting the same body again must stop here, or the code below would schedule the deletion of
    // the widget it then keeps.
    if (m_body == body) {
        return;
    }
    if (m_body) {
        m_pageColumn->removeWidget(m_body);
        // The scaffold owns its body. Deletion is deferred so that a handler inside the old body
        // can itself set the new one. A null body leaves the area empty.
        m_body->deleteLater();
    }
    m_body = body;
    if (m_body) {
        m_pageColumn->addWidget(m_body, 1);
    }
    // A body newly added to the page is stacked above its older siblings and would cover the
    // button.
    if (m_floatingButton) {
        m_floatingButton->raise();
    }
}

void PageScaffold::addBarAction(QWidget *action)
{
    m_actions->addWidget(action);
    // Tab reads the bar's actions in the order they stand, whichever was added first.
    orderTabStops(m_appBar);
}

void PageScaffold::addLeadingBarAction(QWidget *action)
{
    m_actions->insertWidget(0, action);
    orderTabStops(m_appBar);
}

void PageScaffold::addRefreshButton(std::function<void()> refresh)
{
    // Created without a parent; adding it to the bar's layout gives it one.
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setIcon(materialIcon(QStringLiteral("refresh")));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    bindToolTip(button, "ctl_actualiser");
    connect(button, &QToolButton::clicked, this, std::move(refresh));
    addBarAction(button);
}

void PageScaffold::setFloatingButton(QAbstractButton *button)
{
    // The previous button is deleted unless the same one is passed again. Null just removes it.
    if (m_floatingButton && m_floatingButton != button) {
        m_floatingButton->deleteLater();
    }
    m_floatingButton = button;
    if (!button) {
        return;
    }
    // The button becomes a child of the page area, the widget whose coordinates
    // placeFloatingButton() uses. Changing the parent hides a widget, hence the show() further
    // down.
    button->setParent(m_page);
    button->setProperty("look", QStringLiteral("floating"));
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(palette::shade(70));
    button->setGraphicsEffect(shadow);
    // Its text, font and look change with the language: it is measured again each time.
    button->installEventFilter(this);
    button->show();
    placeFloatingButton();
}

SideMenu *PageScaffold::drawerMenu() const
{
    return m_drawer->menu();
}

bool PageScaffold::isDrawerOpen() const
{
    return m_drawer->isOpen();
}

void PageScaffold::openDrawer()
{
    // A wide page already has its menu beside it, so the request is ignored.
    if (!m_wide) {
        m_drawer->open();
    }
}

void PageScaffold::closeDrawer()
{
    m_drawer->close(true);
}

void PageScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Done even while the drawer is hidden. If it is open, its own resizeEvent() then puts the
    // menu back in place.
    m_drawer->setGeometry(rect());
    updateLayoutForWidth();
}

void PageScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLayoutForWidth();
}

void PageScaffold::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeFloatingButton();
    }
    // A page placed into a window takes that window's form before it is shown: the window lays
    // out its new page before the page sees itself shown, and a side menu still standing beside a
    // page of a narrow window would widen the window by the menu's width.
    if (event->type() == QEvent::ParentChange) {
        updateLayoutForWidth();
    }
}

bool PageScaffold::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A new text asks the page's layout for a new pass (LayoutRequest); a new font or style sheet
    // reaches the button itself.
    if ((watched == m_page && (type == QEvent::Resize || type == QEvent::LayoutRequest)) ||
        (watched == m_floatingButton && m_floatingButton &&
         (type == QEvent::FontChange || type == QEvent::StyleChange))) {
        placeFloatingButton();
    }
    return QWidget::eventFilter(watched, event);
}

void PageScaffold::updateLayoutForWidth()
{
    const QWidget *frame = window();
    // A window neither shown nor explicitly resized has only a default width, which says nothing
    // about its final form; the page stays wide until the width means something.
    const bool known = frame->isVisible() || frame->testAttribute(Qt::WA_Resized);
    const int width = frame->width();
    const bool wide = !known || isWideWidth(width);
    if (wide != m_wide) {
        m_wide = wide;
        // A width animation may be halfway, so it is stopped and the menu gets its final width
        // before it is shown or hidden.
        m_sidebarAnimation->stop();
        setSidebarWidth(sidebarTarget());
        m_sideMenu->setVisible(wide);
        m_drawerButton->setVisible(!wide);
        if (wide) {
            // No slide here: the same menu has just appeared beside the page, and the overlay must
            // not linger over it.
            m_drawer->close(false);
        }
    }
}

void PageScaffold::setSidebarWidth(int width)
{
    m_sideMenu->setFixedWidth(width);
}

void PageScaffold::followSidebarFlag(bool collapsed)
{
    const int target = collapsed ? kSidebarCollapsedWidth : kSidebarExpandedWidth;
    m_sidebarAnimation->stop();
    // Nobody would see the animation, but the width is still set so that the menu is right when it
    // next appears.
    if (!m_wide || !isVisible()) {
        setSidebarWidth(target);
        return;
    }
    // Starting from the present width lets a second toggle during the animation turn back without
    // a jump.
    m_sidebarAnimation->setStartValue(m_sideMenu->width());
    m_sidebarAnimation->setEndValue(target);
    m_sidebarAnimation->start();
}

void PageScaffold::placeFloatingButton()
{
    if (!m_floatingButton) {
        return;
    }
    // The button is at least 56 by 56. In a page of 1000 by 700 that smallest size gives x = 1000
    // - 56 - 16 = 928 and y = 628; visualRect() mirrors x to 16 from right to left.
    const QSize size = m_floatingButton->sizeHint().expandedTo(QSize(56, 56));
    m_floatingButton->resize(size);
    const QRect logical(m_page->width() - size.width() - kFloatingMargin,
                        m_page->height() - size.height() - kFloatingMargin, size.width(),
                        size.height());
    m_floatingButton->setGeometry(QStyle::visualRect(layoutDirection(), m_page->rect(), logical));
    // Raised so that page content added or raised since the last placement does not cover it.
    m_floatingButton->raise();
}

} // namespace core
