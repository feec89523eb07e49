/*
 * Runs one long scenario per language against the real window and a real database. The fixture
 * prepares the process-wide state (screens, session), then the test replaces the file picker,
 * category prompt, confirmation and printer with prepared answers, so no modal dialog waits for a
 * person. Steps act on widgets found by object name, wait for the database where they read or
 * write it, then check the message bar or the shown rows. Their order matters: later steps work on
 * the products and filters that earlier ones leave behind.
 */
#include "catalogue/CatalogueScreens.h"
#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductsScreen.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/print/PrintServiceLookup.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/MessageBar.h"
#include "core/shell/Router.h"
#include "core/ui/CardList.h"
#include "support/Fixtures.h"
#include "support/PrintReading.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

// The catalogue as a new administrator meets it, in the real window: three products made through
// the form (one with a picture, in a category made on the way), search, stock alerts, an edit, a
// deletion and a label printed to PDF. Pictures of each step go to VELMORAN_SHOTS_DIR, to look at;
// without it they go to a temporary folder and the walk is checked all the same.
namespace {

class Walkthrough : public testsupport::ScreenTest
{
protected:
    // A fatal failure here makes GoogleTest skip the test body but still call TearDown, so
    // TearDown has to cope with a setup that stopped early.
    void SetUp() override
    {
        ASSERT_TRUE(m_shots.isValid());
        m_folder = m_shots.path();
        ScreenTest::SetUp();
        catalogue::forgetImagesFolderForTesting();
        catalogue::registerScreens();
        core::session() = {1, QStringLiteral("admin"), QStringLiteral("admin")};
    }

    // The seams, print service, session and screen registry live outside the fixture, so whatever
    // stayed set would reach the run in the next language.
    void TearDown() override
    {
        catalogue::pictureFileSeam().reset();
        catalogue::categoryNameSeam().reset();
        // The service installed by the test is a local of its body and is already destroyed by
        // now, so the pointer must be dropped.
        core::setPrintServiceForTesting(nullptr);
        core::session() = {};
        core::clearScreensForTesting();
        ScreenTest::TearDown();
    }

    // The test parameter in the name keeps the two languages' files apart: with "fr" and "1-empty"
    // the name is walk-fr-1-empty. There is no extension, because callers add .png or .pdf.
    QString shot(const QString &step) const
    {
        return QDir(m_folder).filePath(
            QStringLiteral("walk-%1-%2").arg(QString::fromLatin1(GetParam()), step));
    }

    void snap(QWidget &window, const QString &step)
    {
        // Runs the event loop briefly so that pending layout and paint events are handled before
        // the window is grabbed.
        QTest::qWait(30);
        EXPECT_TRUE(window.grab().save(shot(step) + QStringLiteral(".png")));
    }

    // Waits first, because the dialog is looked up only once pending database work is done. The
    // check is non-fatal, since ASSERT cannot be used in a function that returns a value; callers
    // assert on the returned pointer themselves.
    catalogue::ProductFormDialog *openForm(catalogue::ProductsScreen &screen)
    {
        testsupport::waitForDatabase();
        auto *dialog = screen.findChild<catalogue::ProductFormDialog *>();
        EXPECT_TRUE(dialog);
        return dialog;
    }

    // Replaces the whole content: insert() overwrites the selection made just before, so an empty
    // text clears the field. A missing field ends this helper, not the calling test.
    static void type(QWidget *dialog, const char *field, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(field));
        ASSERT_TRUE(edit) << field;
        // Typed as an input method does: the test keyboard knows no Arabic keys.
        edit->selectAll();
        edit->insert(text);
    }

    // Sends a real mouse press and release, so the button reacts as it would to a user, including
    // not at all when disabled.
    static void click(QWidget *parent, const char *button)
    {
        auto *found = parent->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // With no message bar the result is empty, so a comparison with an expected message fails
    // instead of dereferencing null.
    static QString message()
    {
        return core::MessageBar::current() ? core::MessageBar::current()->text() : QString();
    }

    // Finds the position among the rows shown now, by exact name. Filters, edits and deletions can
    // move rows, so ask again before each use. An unknown name records a failure and yields 0.
    int rowOf(catalogue::ProductsScreen &screen, const QString &nom)
    {
        const std::vector<catalogue::Product> shown = screen.shownProducts();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].nom == nom) {
                return int(i);
            }
        }
        ADD_FAILURE() << "no row " << nom.toStdString();
        return 0;
    }

    testsupport::ShotsFolder m_shots;
    QString m_folder;
};

TEST_P(Walkthrough, AdministratorManagesTheCatalogue)
{
    core::AppRoot root;
    root.resize(1280, 720);
    root.show();
    core::navigateTo(QStringLiteral("/produits"));
    auto *screen = qobject_cast<catalogue::ProductsScreen *>(core::navigator().currentPage());
    ASSERT_TRUE(screen);
    testsupport::waitForDatabase();
    snap(root, QStringLiteral("1-empty"));

    const QString picture = QDir(m_folder).filePath(QStringLiteral("walk-picture.png"));
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xC4, 0x30));
    ASSERT_TRUE(image.save(picture));
    // Each answer captures its own copy of the text, because the seams keep the function until
    // TearDown, after this body's locals are gone.
    catalogue::pictureFileSeam().answerWith([picture](QWidget *) { return picture; });
    const bool arabic = core::isArabic();
    const QString category = arabic ? QStringLiteral("بقالة") : QStringLiteral("Épicerie");
    catalogue::categoryNameSeam().answerWith([category](QWidget *) { return category; });

    struct NewProduct
    {
        QString code, nom, price, stockMin;
        bool picture;
    };
    // The values cover a 13-digit code, a price with a decimal comma and an empty minimum stock.
    // The last one decides the alert count later: with stock at 0, minimums of 10 and 5 raise an
    // alert, while the product without a minimum stays out.
    const NewProduct products[] = {
        {QStringLiteral("6130000012345"),
         arabic ? QStringLiteral("زيت 5 لتر") : QStringLiteral("Huile 5 L"), QStringLiteral("1250"),
         QStringLiteral("10"), true},
        {QStringLiteral("SUC-1"),
         arabic ? QStringLiteral("سكر 1 كغ") : QStringLiteral("Sucre 1 kg"),
         QStringLiteral("135,50"), QStringLiteral("5"), false},
        {QStringLiteral("SEL-F"), arabic ? QStringLiteral("ملح ناعم") : QStringLiteral("Sel fin"),
         QStringLiteral("40"), QString(), false},
    };
    for (const NewProduct &p : products) {
        SCOPED_TRACE(p.code.toStdString());
        click(screen, "addProductButton");
        catalogue::ProductFormDialog *dialog = openForm(*screen);
        ASSERT_TRUE(dialog);
        // Compares addresses, which works because p refers to the array element itself. The
        // category is created once, with the first product.
        if (&p == &products[0]) {
            dialog->createCategoryFromForm(); // the + button, with the name typed in its dialog
            testsupport::waitForDatabase();
            testsupport::waitForDatabase();
        }
        if (p.picture) {
            click(dialog, "pickImageButton");
        }
        type(dialog, "codeEdit", p.code);
        type(dialog, "nomEdit", p.nom);
        type(dialog, "prixAchatEdit", QStringLiteral("30"));
        type(dialog, "prixVente1Edit", p.price);
        type(dialog, "stockMinEdit", p.stockMin);
        if (p.picture) {
            snap(*dialog, QStringLiteral("2-form"));
        }
        click(dialog, "saveButton");
        testsupport::waitForDatabase();
        testsupport::waitForDatabase();
        EXPECT_EQ(message(), core::tr("prod_ok_ajoute"));
    }
    // Fatal, because the steps below look up these rows and count on all three.
    ASSERT_EQ(screen->shownProducts().size(), 3u);
    snap(root, QStringLiteral("3-three-products"));

    // The lower-case "sucre" must find "Sucre 1 kg". No wait follows, so the filter has to take
    // effect as the text changes.
    type(screen, "searchEdit", arabic ? QStringLiteral("سكر") : QStringLiteral("sucre"));
    EXPECT_EQ(screen->shownProducts().size(), 1u);
    snap(root, QStringLiteral("4-search"));
    // Without this the search would still narrow the list, and the alert count would be wrong.
    screen->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->clear();

    click(screen, "alertChip");
    EXPECT_EQ(screen->shownProducts().size(), 2u); // no stock yet, both minimums reached
    snap(root, QStringLiteral("5-alerts"));
    // A second click turns the filter off. The product edited next has no minimum, so it would not
    // be among the shown rows otherwise.
    click(screen, "alertChip");

    // The card's actions go by position: 0 prints the label, 1 opens the form, 2 deletes.
    screen->productCard(rowOf(*screen, products[2].nom)).actions[1].onTap();
    catalogue::ProductFormDialog *edit = openForm(*screen);
    ASSERT_TRUE(edit);
    type(edit, "prixVente2Edit", QStringLiteral("38"));
    click(edit, "saveButton");
    testsupport::waitForDatabase();
    testsupport::waitForDatabase();
    EXPECT_EQ(message(), core::tr("prod_ok_modifie"));
    snap(root, QStringLiteral("6-edited"));

    // The answer has to be ready before the tap that asks for confirmation.
    core::confirmationSeam().setNext(true);
    screen->productCard(rowOf(*screen, products[2].nom)).actions[2].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(message(), core::tr("prod_ok_supprime"));
    EXPECT_EQ(screen->shownProducts().size(), 2u);
    snap(root, QStringLiteral("7-deleted"));

    const QString label = shot(QStringLiteral("8-label")) + QStringLiteral(".pdf");
    testsupport::PdfPrintService printer(label, 300);
    // Installed before the tap, so the label goes to the PDF file and the job name can be read
    // back from the printer object.
    core::setPrintServiceForTesting(&printer);
    screen->productCard(rowOf(*screen, products[0].nom)).actions[0].onTap();
    EXPECT_EQ(printer.m_jobName, products[0].nom + QStringLiteral(" ") + products[0].code);
    // Renders the PDF to an image and decodes it, which proves that the printed barcode is
    // readable and is the only one on the page, not merely that a file was written.
    const QString png = testsupport::renderPdfPage(label, 150, shot(QStringLiteral("8-label")));
    EXPECT_EQ(testsupport::readBarcodes(png), QStringList{products[0].code});
}

// languageName supplies the suffix that tells the two runs apart in test reports.
INSTANTIATE_TEST_SUITE_P(Languages, Walkthrough, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
