#include "ShopWindowFixture.h"

#include "support/AccessCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RoutedPages : public apptest::ShopWindowTest
{};

// A page opened in a narrow window fits it: no part of it asks for more width than the window
// has, which would widen the window by itself and leave the narrow layout.
TEST_P(RoutedPages, EveryPageFitsANarrowWindow)
{
    constexpr int kNarrow = 480;
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(kNarrow, 800);
    m_root->show();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        // Each page from a window of the narrow width.
        open({u"/home"_s, {}});
        m_root->resize(kNarrow, 800);
        open(route);
        EXPECT_EQ(m_root->width(), kNarrow);
        EXPECT_LE(m_root->minimumSizeHint().width(), kNarrow);
    }
}

// No figure is cut on any page at any width, the page beside the side menu included: every label
// that shows one has the room its text needs, and that room is on screen; and no page scrolls
// sideways.
TEST_P(RoutedPages, NoFigureIsCutAtAnyWidth)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        SCOPED_TRACE(width);
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            SCOPED_TRACE(route.name.toStdString());
            open(route);
            const auto labels = core::navigator().currentPage()->findChildren<QLabel *>();
            for (const QLabel *label : labels) {
                if (!label->isVisible() || label->wordWrap() ||
                    !label->text().contains(QRegularExpression(u"\\d"_s))) {
                    continue;
                }
                const int needed = label->minimumSizeHint().width();
                EXPECT_GE(label->visibleRegion().boundingRect().width() + 1, needed)
                    << label->objectName().toStdString() << " " << label->text().toStdString()
                    << ": " << label->visibleRegion().boundingRect().width() << " of " << needed;
            }
            // Nor does a page scroll sideways: what does not fit the width wraps or stacks.
            const auto areas =
                core::navigator().currentPage()->findChildren<QAbstractScrollArea *>();
            for (const QAbstractScrollArea *area : areas) {
                if (area->isVisible()) {
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                        << area->objectName().toStdString() << " "
                        << area->metaObject()->className() << " " << area->viewport()->width()
                        << " wide";
                }
            }
        }
    }
}

// Each page entered from the side menu, where the keyboard was: the focus goes straight into the
// page, where its work starts, never resting on the way on a control of the menu ("Réduire le
// menu" first of all) nor on one that is hidden; a screen reader speaks every stop it makes.
TEST_P(RoutedPages, TheFocusGoesStraightIntoEachPageOpenedFromTheMenu)
{
    m_root = std::make_unique<core::AppRoot>();
    m_root->resize(1280, 800);
    m_root->show();
    m_root->activateWindow();
    for (const Route &route : routes()) {
        SCOPED_TRACE(route.name.toStdString());
        open({u"/home"_s, {}});
        auto *tile = core::navigator().currentPage()->findChild<QAbstractButton *>(
            u"menuTile_historique_vente"_s);
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        QStringList stops;
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QApplication::focusChanged, m_root.get(), [&stops](QWidget *, QWidget *now) {
                if (!now) {
                    return;
                }
                bool inMenu = false;
                for (QWidget *part = now; part; part = part->parentWidget()) {
                    inMenu = inMenu || part->objectName() == u"sideMenu"_s;
                }
                if (inMenu || !now->isVisible()) {
                    stops.append(testsupport::describeControl(now) +
                                 (inMenu ? u" in the menu"_s : u" hidden"_s));
                }
            });
        open(route);
        QObject::disconnect(watch);
        EXPECT_TRUE(stops.isEmpty()) << stops.join(u'\n').toStdString();
        // Nor is it left in the menu it came from.
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(!focus || core::navigator().currentPage()->isAncestorOf(focus))
            << "the keyboard stayed on " << testsupport::describeControl(focus).toStdString();
    }
}

// Pictures of every page at four widths, for a person to look at; only with VELMORAN_SHOTS_DIR.
TEST_P(RoutedPages, Shots)
{
    const QString folder = qEnvironmentVariable("VELMORAN_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
    }
    QDir().mkpath(folder);
    m_root = std::make_unique<core::AppRoot>();
    m_root->show();
    for (const int width : {1500, 1000, 700, 480}) {
        m_root->resize(width, 800);
        for (const Route &route : routes()) {
            open(route);
            QString name = route.name.mid(1);
            if (route.argument.isValid()) {
                name += u"-"_s + route.argument.toString();
            }
            EXPECT_TRUE(testsupport::saveShot(
                *m_root, folder,
                u"page-%1-%2-%3"_s.arg(QString::fromLatin1(GetParam()), name).arg(width)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RoutedPages, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
