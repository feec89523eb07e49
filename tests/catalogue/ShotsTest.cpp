/*
 * Draws the catalogue's labels, list screens, forms and dialogs and writes them out as pictures.
 * The label test needs no shop; the others share a fixture that fills one, then build a widget,
 * show it, wait for the database and the layout, and grab it. Some pictures are taken ahead of the
 * wait on purpose, to catch a loading or saving state. The pictures are not compared with
 * anything, so a passing run says that they were written, not that they look right.
 */
#include "catalogue/CatalogueScreens.h"
#include "catalogue/ClientRankFormDialog.h"
#include "catalogue/ClientRanksScreen.h"
#include "catalogue/NewCategoryDialog.h"
#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductLabel.h"
#include "catalogue/ProductStore.h"
#include "catalogue/ProductsScreen.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/Router.h"
#include "core/ui/Theme.h"
#include "support/Fixtures.h"
#include "support/PrintReading.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Pictures of the catalogue's screens and labels for a person to look at, written only when
// VELMORAN_SHOTS_DIR names a folder.
namespace {

// An unset variable and an empty one both give an empty string, which the callers take as the sign
// to skip.
QString shotsFolder()
{
    return qEnvironmentVariable("VELMORAN_SHOTS_DIR");
}

TEST(Shots, Labels)
{
    if (shotsFolder().isEmpty()) {
        GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
    }
    const QDir dir(shotsFolder());
    // Creates the folder itself with its missing parents, and succeeds when it is already there.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    struct Shot
    {
        // Has no extension: it names both the PDF and the picture made from it.
        const char *file;
        QString nom;
        QString code;
        double price;
        bool isArabic;
    };
    // The cases vary what puts a label's layout to the test: a code of digits, codes with accented
    // or Arabic letters, a very long name and no code at all, in both reading directions.
    const Shot shots[] = {
        {"label-fr-barcode", QStringLiteral("Huile de tournesol Elio 5 L"),
         QStringLiteral("6130000012345"), 1250, false},
        {"label-fr-text-code", QStringLiteral("Café moulu 250 g"), QStringLiteral("café-250"),
         420.5, false},
        {"label-fr-long-name",
         QStringLiteral("Lessive en poudre concentrée parfum lavande et fleurs blanches, grand "
                        "format familial économique, sac de 10 kg avec doseur"),
         QStringLiteral("LES-10KG"), 2399.99, false},
        {"label-ar-barcode", QStringLiteral("زيت عباد الشمس 5 لتر"),
         QStringLiteral("6130000012345"), 1250, true},
        {"label-ar-text-code", QStringLiteral("سكر أبيض 1 كغ"), QStringLiteral("سكر-1"), 135, true},
        {"label-ar-no-code", QStringLiteral("خبز"), QString(), 15, true},
    };
    for (const Shot &shot : shots) {
        const auto label =
            catalogue::buildProductLabel(shot.nom, shot.code, shot.price, shot.isArabic);
        const QString pdf = dir.filePath(QString::fromLatin1(shot.file) + QStringLiteral(".pdf"));
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(label.pdf);
        // Closed before the rendering below, which opens the PDF by its path and would otherwise
        // risk finding bytes still in the buffer.
        out.close();
        // An empty answer counts as a page that could not be drawn.
        EXPECT_FALSE(
            testsupport::renderPdfPage(pdf, 150, dir.filePath(QString::fromLatin1(shot.file)))
                .isEmpty());
    }
}

class ScreenShots : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp before the base class is set up, and GoogleTest then passes over
        // the test's body. It still calls TearDown, which therefore has to cope with a set-up that
        // did not run.
        if (shotsFolder().isEmpty()) {
            GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
        }
        ScreenTest::SetUp();
        // Has to come before fillShop, which stores a product picture for this test's shop.
        catalogue::forgetImagesFolderForTesting();
        core::applyAppTheme();
        fillShop();
    }

    // A small shop: three categories, products in every stock state, one with a picture.
    void fillShop()
    {
        const qint64 epicerie = shop().addCategory(QStringLiteral("Épicerie"));
        const qint64 boissons = shop().addCategory(QStringLiteral("Boissons"));
        const qint64 entretien = shop().addCategory(QStringLiteral("Entretien"));
        // The picture is drawn here, a green disc on yellow, so the tests need no image file of
        // their own.
        QImage picture(96, 96, QImage::Format_RGB32);
        picture.fill(QColor(0xF4, 0xC4, 0x30));
        QPainter painter(&picture);
        painter.setBrush(QColor(0x2E, 0x7D, 0x32));
        painter.drawEllipse(QRect(18, 18, 60, 60));
        // Ends the painting before the image is saved, as a painter should not be active on it by
        // then.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The picture is encoded in memory because the store takes the bytes of an image file and
        // its extension.
        const QString image = catalogue::saveProductImage(db(), png, QStringLiteral("png"));

        m_huile = shop().addProduct({.code = QStringLiteral("6130000012345"),
                                     .nom = QStringLiteral("Huile de tournesol 5 L"),
                                     .categorie = epicerie,
                                     .prixVente = 1250,
                                     .image = image,
                                     .stockMin = 10});
        // 40 bought and 34 sold leave 6, under the threshold of 10: a product running low.
        shop().buy(m_huile, 40);
        shop().sell(m_huile, 34);
        const qint64 sucre = shop().addProduct({.code = QStringLiteral("SUC-1KG"),
                                                .nom = QStringLiteral("Sucre blanc 1 kg"),
                                                .categorie = epicerie,
                                                .prixVente = 135,
                                                .stockMin = 20});
        // 120 bought and 45 sold leave 75, well above the threshold of 20.
        shop().buy(sucre, 120);
        shop().sell(sucre, 45);
        // Sucre alone gets prices 2 and 3, so the pictures show products with and without them.
        db().executeSql(QStringLiteral("UPDATE produits SET prix_vente2 = 130, prix_vente3 = 125, "
                                       "delais = '7 jours', id_rank_produit = 1 WHERE id = :id"),
                        {{QStringLiteral("id"), sucre}});
        const qint64 eau = shop().addProduct({.code = QStringLiteral("EAU-15"),
                                              .nom = QStringLiteral("Eau minérale 1,5 L"),
                                              .categorie = boissons,
                                              .prixVente = 45,
                                              .stockMin = 24});
        // 12 bought and 12 sold leave nothing, with a threshold of 24.
        shop().buy(eau, 12);
        shop().sell(eau, 12);
        const qint64 lessive = shop().addProduct({.code = QStringLiteral("LES-10KG"),
                                                  .nom = QStringLiteral("Lessive en poudre 10 kg"),
                                                  .categorie = entretien,
                                                  .prixVente = 2399.99});
        // A fractional quantity and no threshold, so there is no minimum to fall below. The update
        // after it sets the unit to kg, which suits the fraction.
        shop().buy(lessive, 8.5);
        db().executeSql(QStringLiteral("UPDATE produits SET id_rank_produit = 3, unite = 'kg' "
                                       "WHERE id = :id"),
                        {{QStringLiteral("id"), lessive}});
        // Never bought or sold: it has no movements at all, unlike Eau, whose movements add up to
        // 0.
        shop().addProduct({.code = QStringLiteral("JUS-1L"),
                           .nom = QStringLiteral("Jus d'orange 1 L"),
                           .categorie = boissons,
                           .prixVente = 180,
                           .stockMin = 6});
    }

    // Draws the widget itself instead of reading the screen, so it also works on the offscreen
    // platform. The folder must exist already, because saving creates the file and not its folder.
    void save(QWidget &widget, const QString &name)
    {
        const QString file = QDir(shotsFolder()).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    }

    // The screen at its size once loaded and laid out.
    void settleShown(QWidget &screen, const QSize &size)
    {
        screen.resize(size);
        screen.show();
        testsupport::waitForDatabase();
        // Keeps the event loop running for a moment so that the layout settles before the picture
        // is taken.
        QTest::qWait(50);
        // The side menu's room is given back once the window knows it is narrow.
        screen.resize(size);
        QTest::qWait(50);
    }

    // The limit of 600 falls between the two widths in kSizes: 1280 is wide and 480 is narrow.
    static QString widthName(const QSize &size)
    {
        return size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("narrow");
    }

    // The first size also serves ListStates, and LiveSwitch goes through both in this order.
    static constexpr QSize kSizes[] = {QSize(1280, 720), QSize(480, 800)};

    // The product with a picture; the form tests look it up by this id.
    qint64 m_huile = 0;
};

TEST_P(ScreenShots, ListScreensWideAndNarrow)
{
    const QString language = QString::fromLatin1(GetParam());
    for (const int width : {1500, 1000, 700, 480}) {
        const QSize size(width, 800);
        // Gives names such as "products-fr-1500", so the languages and widths do not overwrite one
        // another.
        const QString suffix = language + QLatin1Char('-') + QString::number(width);
        {
            // The inner block destroys the products screen before the ranks screen is built.
            catalogue::ProductsScreen screen;
            settleShown(screen, size);
            save(screen, QStringLiteral("products-") + suffix);
            if (width == 1500) {
                // The alerts are pictured at the greatest width only. The chip is found by object
                // name and used unchecked, so renaming it would crash here.
                screen.findChild<QPushButton *>(QStringLiteral("alertChip"))->click();
                QTest::qWait(20);
                save(screen, QStringLiteral("products-%1-alerts").arg(language));
            }
        }
        catalogue::ClientRanksScreen screen;
        settleShown(screen, size);
        save(screen, QStringLiteral("ranks-") + suffix);
    }
}

// The loading page (drawn before the list arrives) and the error page of both list screens.
TEST_P(ScreenShots, ListStates)
{
    const QString language = QString::fromLatin1(GetParam());
    // Takes two pictures of one screen. The first follows show() directly, before the event loop
    // can deliver the database's answer; the second comes after that answer, which is an error
    // because the tables are renamed below.
    const auto shoot = [&](QWidget &screen, const QString &name) {
        screen.resize(kSizes[0]);
        screen.show();
        save(screen, name + QStringLiteral("-loading-") + language);
        settleShown(screen, kSizes[0]);
        save(screen, name + QStringLiteral("-error-") + language);
    };
    // Renaming the tables makes the screens' queries fail without losing the data, and has to
    // happen before the screens are built.
    db().executeSql(QStringLiteral("ALTER TABLE produits RENAME TO produits_cache"));
    db().executeSql(QStringLiteral("ALTER TABLE rangs RENAME TO rangs_cache"));
    {
        catalogue::ProductsScreen products;
        shoot(products, QStringLiteral("products"));
    }
    {
        catalogue::ClientRanksScreen ranks;
        shoot(ranks, QStringLiteral("ranks"));
    }
    // Both screens are destroyed by now, so neither can load again while the names are put back.
    db().executeSql(QStringLiteral("ALTER TABLE produits_cache RENAME TO produits"));
    db().executeSql(QStringLiteral("ALTER TABLE rangs_cache RENAME TO rangs"));
}

TEST_P(ScreenShots, ProductForm)
{
    const QString language = QString::fromLatin1(GetParam());
    // The form takes a whole Product, so the list is read and the one with a picture is copied out
    // of it.
    catalogue::Product edited;
    for (const catalogue::Product &p : catalogue::listProducts(db())) {
        if (p.id == m_huile) {
            edited = p;
        }
    }
    struct Shot
    {
        // The %1 is replaced by the language when the picture is saved.
        const char *name;
        QSize window;
        bool edit;
    };
    const Shot shots[] = {
        {"form-new-%1-wide", QSize(1280, 720), false},
        {"form-edit-%1-wide", QSize(1280, 720), true},
        {"form-edit-%1-narrow", QSize(500, 800), true},
    };
    for (const Shot &shot : shots) {
        QWidget window;
        window.resize(shot.window);
        window.show();
        // An empty optional opens the form for a new product. Wrapping edited in std::optional
        // gives the two branches of the condition a common type.
        catalogue::ProductFormDialog dialog(shot.edit ? std::optional(edited) : std::nullopt,
                                            &window);
        dialog.show();
        testsupport::waitForDatabase();
        // The new form is submitted as it opens, with nothing typed in. The edit form is left
        // alone, because submitting it starts a save, as ProductFormSaving shows.
        if (!shot.edit) {
            dialog.submitProductForm(); // shows the banner
        }
        // Takes the window's height up to a limit of 900. The heights used here are 720 and 800,
        // so the limit is not reached.
        dialog.resize(dialog.width(), std::min(shot.window.height(), 900));
        QTest::qWait(50);
        save(dialog, QString::fromLatin1(shot.name).arg(language));
    }
}

TEST_P(ScreenShots, ProductFormSaving)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    // Looks for the product with a picture; the dialog is built for that one alone.
    for (const catalogue::Product &edited : catalogue::listProducts(db())) {
        if (edited.id != m_huile) {
            continue;
        }
        catalogue::ProductFormDialog dialog(edited, &window);
        dialog.show();
        testsupport::waitForDatabase();
        dialog.resize(dialog.width(), 720);
        QTest::qWait(50);
        // Pictured before the database thread answers: the save button turns.
        dialog.submitProductForm();
        save(dialog, QStringLiteral("form-saving-%1").arg(QString::fromLatin1(GetParam())));
        // Lets the save finish before the dialog goes out of scope at the end of this pass.
        testsupport::waitForDatabase();
    }
}

TEST_P(ScreenShots, NewCategoryDialog)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    catalogue::NewCategoryDialog dialog(&window);
    dialog.show();
    QTest::qWait(50);
    // Pictured as it first opens, with nothing typed or submitted.
    save(dialog, QStringLiteral("category-%1").arg(QString::fromLatin1(GetParam())));
}

TEST_P(ScreenShots, RankForm)
{
    const QString language = QString::fromLatin1(GetParam());
    QWidget window;
    window.resize(1280, 720);
    window.show();
    {
        // Saved with no name: the banner says why.
        catalogue::ClientRankFormDialog dialog(std::nullopt, &window);
        dialog.show();
        dialog.submitClientRankForm();
        // Run before the picture so that an answer from the database, if one is due, is on show.
        testsupport::waitForDatabase();
        QTest::qWait(50);
        save(dialog, QStringLiteral("rank-new-%1").arg(language));
    }
    {
        // This rank is made by hand and not read from the table. The pictures need its name and
        // level, and the answer to its save is not checked.
        catalogue::ClientRankFormDialog dialog(catalogue::ClientRank{1, QStringLiteral("Gros"), 3},
                                               &window);
        dialog.show();
        QTest::qWait(50);
        save(dialog, QStringLiteral("rank-edit-%1").arg(language));
        dialog.submitClientRankForm();
        // Grabbed before the event loop runs again, so the dialog still shows that it is saving.
        save(dialog, QStringLiteral("rank-saving-%1").arg(language));
        // The save has to end before the dialog and the window are destroyed.
        testsupport::waitForDatabase();
    }
}

// The real window on the products screen, wide and narrow, before and after a live language switch;
// then the product form opened after the switch, with its importance list open.
TEST_P(ScreenShots, LiveSwitch)
{
    const QString language = QString::fromLatin1(GetParam());
    // Expected here so that these two messages from the offscreen platform, about raising and
    // grabbing a window, do not count against the test.
    for (const char *fragment : {"does not support raise", "does not support grabbing"}) {
        testsupport::expectQtWarning(QLatin1String(fragment));
    }
    // The screens have to be registered and the session filled before the window is built and sent
    // to a route. Both outlive the window, so they are cleared at the end of the test.
    catalogue::registerScreens();
    core::session() = {1, QStringLiteral("admin"), QStringLiteral("admin")};
    {
        // The block destroys the window before the session and the screens are cleared below.
        core::AppRoot root;
        // One window is resized from wide to narrow, not built again, so the second pass also
        // shows how it adapts.
        for (const QSize size : kSizes) {
            // For the parameter "fr" this gives "fr-wide", hence "live-fr-wide-1-before". The name
            // keeps the starting language even for the pictures taken after the switch.
            const QString suffix = language + QLatin1Char('-') + widthName(size);
            root.resize(size);
            root.show();
            core::navigateTo(QStringLiteral("/produits"));
            testsupport::waitForDatabase();
            QTest::qWait(50);
            save(root, QStringLiteral("live-%1-1-before").arg(suffix));
            // Switches while the screen is open, so its texts have to change in place.
            core::toggleLanguage();
            QTest::qWait(50);
            save(root, QStringLiteral("live-%1-2-switched").arg(suffix));
            // The form and its list are pictured at the wide size only.
            if (size.width() > 600) {
                catalogue::ProductFormDialog form(std::nullopt, &root);
                form.show();
                testsupport::waitForDatabase();
                QTest::qWait(50);
                save(form, QStringLiteral("live-%1-3-form").arg(suffix));
                save(root, QStringLiteral("live-%1-4-window-with-form").arg(suffix));
                auto *combo = form.findChild<QComboBox *>(QStringLiteral("importanceCombo"));
                combo->showPopup();
                QTest::qWait(50);
                // An open list is a window of its own, so grabbing the form would not include it.
                // When no popup is active the picture is left out and the test goes on.
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    save(*popup, QStringLiteral("live-%1-5-dropdown").arg(suffix));
                }
                // Closed before the form goes out of scope and the language is switched back.
                combo->hidePopup();
            }
            // The second switch returns to the test's own language, so the narrow pass starts from
            // the same state as the wide one.
            core::toggleLanguage();
            QTest::qWait(20);
        }
    }
    core::session() = {};
    core::clearScreensForTesting();
}

// Repeats the ScreenShots tests for both languages. The Labels test is a plain TEST and runs once,
// as its cases carry their own language.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
