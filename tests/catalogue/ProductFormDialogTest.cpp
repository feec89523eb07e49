/*
 * Drives the product form through its fields, buttons and keyboard, in both languages, and checks
 * what reaches the database and the pictures folder. A test opens the form, waits for its
 * categories, types into fields found by object name, saves and waits again, because the form
 * talks to the database in the background. The file picker and the category name prompt are
 * replaced by seams that answer at once. Several tests reuse a form after a refusal, since what
 * was typed or picked must survive it.
 */
#include "catalogue/ProductFormDialog.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductStore.h"
#include "core/i18n/Language.h"
#include "core/ui/KeyRules.h"
#include "core/ui/ScannerKeys.h"
#include "support/AccessCheck.h"
#include "support/Fixtures.h"
#include "support/TimedKeys.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using catalogue::ProductFormDialog;

// Opens forms on a temporary shop, with helpers that act as a user would. The seams belong to the
// whole process, not to a form, so their answers must not outlive the test.
class ProductFormDialogTest : public testsupport::ScreenTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because it prepares the database; the pictures folder is then
        // forgotten, so that one remembered from an earlier test is not used here.
        ScreenTest::SetUp();
        catalogue::forgetImagesFolderForTesting();
    }

    void TearDown() override
    {
        catalogue::pictureFileSeam().reset();
        catalogue::categoryNameSeam().reset();
        ScreenTest::TearDown();
    }

    // Reads the product through the store's list, so the form is given the same object as in the
    // program. An unknown id fails the test and gives an empty product.
    catalogue::Product product(qint64 id)
    {
        for (const catalogue::Product &p : catalogue::listProducts(db())) {
            if (p.id == id) {
                return p;
            }
        }
        ADD_FAILURE() << "no product " << id;
        return {};
    }

    // Opens the form for a new product when given nullopt, otherwise to edit the given one. It
    // returns once the categories are loaded, so their choice can be checked at once.
    std::unique_ptr<ProductFormDialog> openForm(const std::optional<catalogue::Product> &edited)
    {
        auto dialog = std::make_unique<ProductFormDialog>(edited);
        dialog->show();
        testsupport::waitForDatabase(); // the categories
        return dialog;
    }

    // A wrong name is reported but the null pointer is still returned, and callers use it without
    // a check: keep the names in step with the form.
    static QLineEdit *field(ProductFormDialog &dialog, const char *name)
    {
        auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
        EXPECT_TRUE(edit) << name;
        return edit;
    }

    // Clears first, because a field may hold a default such as "pièce". With an empty text it just
    // leaves the field empty, which is how a missing name is tested.
    static void type(ProductFormDialog &dialog, const char *name, const QString &text)
    {
        QLineEdit *edit = field(dialog, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Clicks and waits for the answer. A test that looks at the form while it is saving must click
    // by itself, as that state is over when this returns.
    static void save(ProductFormDialog &dialog)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
        testsupport::waitForDatabase();
    }

    // Gives the error shown, or an empty string when there is none or it is hidden. The direction
    // mark is taken off so that the text can be compared with core::tr() in both languages.
    static QString banner(ProductFormDialog &dialog)
    {
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("errorBanner"));
        return label && label->isVisible() ? core::withoutDirectionMark(label->text()) : QString();
    }

    // A picture file to pick, as the open-file dialog would give it.
    QString pictureToPick(const QString &fileName)
    {
        const QString path = m_files.filePath(fileName);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The content is PNG whatever the name, so "photo.JPG" is a real picture with another
        // ending. The seam then hands out this path in place of the file dialog.
        EXPECT_TRUE(image.save(path, "PNG"));
        catalogue::pictureFileSeam().answerWith([path](QWidget *) { return path; });
        return path;
    }

    // A picture already stored for a product, as a file of the pictures folder.
    QString storedPicture()
    {
        // The bytes are no real image: the tests that use this file only ask whether it is still
        // there.
        return catalogue::saveProductImage(db(), QByteArray("old picture"), QStringLiteral("png"));
    }

    // False both when the name gives no path and when the path has no file.
    static bool pictureExists(const QString &name)
    {
        const std::optional<QString> file = catalogue::productImageFile(name);
        return file && QFileInfo::exists(*file);
    }

    qint64 countProducts()
    {
        return db().queryScalar(QStringLiteral("SELECT COUNT(*) FROM produits"))->toLongLong();
    }

    // Holds the files to pick, apart from the shop's pictures folder, so they never show up when
    // that folder is listed.
    QTemporaryDir m_files;
};

TEST_P(ProductFormDialogTest, ValidationMessagesKeepTheTypedValues)
{
    shop().addCategory(QStringLiteral("Fruits")); // the only category: chosen by itself
    struct Case
    {
        const char *field;
        const char *typed;
        const char *key;
    };
    // Each case spoils one field. "dix" and "1,2,3" are no numbers, while "-1" and "-0,5" are
    // numbers below zero and get the price message. The minimum stock has one message for both a
    // fraction and a negative value.
    const Case cases[] = {
        {"codeEdit", "   ", "prod_err_obligatoires"},
        {"nomEdit", "", "prod_err_obligatoires"},
        {"uniteEdit", " ", "prod_err_obligatoires"},
        {"prixAchatEdit", "dix", "saisie_err_nombre"},
        {"prixVente1Edit", "-1", "prod_err_prix"},
        {"prixVente2Edit", "-0,5", "prod_err_prix"},
        {"prixVente3Edit", "1,2,3", "saisie_err_nombre"},
        {"stockMinEdit", "2.5", "prod_err_stock_min"},
        {"stockMinEdit", "-1", "prod_err_stock_min"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.typed + "\"");
        // A fresh form per case, so that no banner or text is left from the one before.
        const auto dialog = openForm(std::nullopt);
        type(*dialog, "codeEdit", QStringLiteral("P1"));
        type(*dialog, "nomEdit", QStringLiteral("Pomme"));
        type(*dialog, "prixAchatEdit", QStringLiteral("10"));
        type(*dialog, "prixVente1Edit", QStringLiteral("12"));
        // Typed last: it replaces the valid value when the case is about a field already filled,
        // leaving that field as the only thing wrong.
        type(*dialog, c.field, QString::fromUtf8(c.typed));
        save(*dialog);
        EXPECT_EQ(banner(*dialog), core::tr(c.key));
        EXPECT_EQ(field(*dialog, c.field)->text(), QString::fromUtf8(c.typed));
        EXPECT_FALSE(dialog->isSaving());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(countProducts(), 0);
    }
}

// A code scanned into a price (Enter saves the form) is no price: nothing is saved and the form
// says a code was read where an amount is expected; the same digits typed by a person are the
// price, as ever.
TEST_P(ProductFormDialogTest, AScannedCodeIsNoPrice)
{
    shop().addCategory(QStringLiteral("Fruits"));
    // Two prices that are already filled and one left as the form opens it: the code must be kept
    // out of each.
    for (const char *price : {"prixAchatEdit", "prixVente1Edit", "prixVente3Edit"}) {
        SCOPED_TRACE(price);
        const auto dialog = openForm(std::nullopt);
        type(*dialog, "codeEdit", QStringLiteral("P1"));
        type(*dialog, "nomEdit", QStringLiteral("Pomme"));
        type(*dialog, "prixAchatEdit", QStringLiteral("10"));
        type(*dialog, "prixVente1Edit", QStringLiteral("12"));
        QLineEdit *edit = field(*dialog, price);
        // Kept to show that the scanned digits are taken out again and the earlier price comes
        // back, such as "10" for the purchase price.
        const QString before = edit->text();
        edit->setFocus();
        // The same characters are typed twice, here at a scanner's pace and below at a person's.
        // Only the time between keys tells them apart.
        testsupport::typeTimed(testsupport::kScannedCode, testsupport::kScannerGapMs);
        testsupport::waitForDatabase();
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(banner(*dialog), core::tr(core::kCodeInAmountKey));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(countProducts(), 0);

        edit->setFocus();
        edit->clear();
        testsupport::typeTimed(testsupport::kScannedCode, testsupport::kPersonGapMs, false);
        // Leaving the field is part of the check: the digits must still be there once the focus
        // has moved.
        field(*dialog, "codeEdit")->setFocus();
        EXPECT_EQ(edit->text(), testsupport::kScannedCode) << "a person's digits are the price";
        EXPECT_EQ(countProducts(), 0);
    }
}

TEST_P(ProductFormDialogTest, NewProductSavesItsDefaultsAndPickedPicture)
{
    const qint64 category = shop().addCategory(QStringLiteral("Fruits"));
    const auto dialog = openForm(std::nullopt);
    QSignalSpy saved(dialog.get(), &ProductFormDialog::saved);
    EXPECT_EQ(field(*dialog, "uniteEdit")->text(), QStringLiteral("pièce"));
    // The spaces around the code and the comma in "12,5" are typed as a user might; the row must
    // hold "P1" and "12.5".
    type(*dialog, "codeEdit", QStringLiteral(" P1 "));
    type(*dialog, "nomEdit", QStringLiteral("Pomme"));
    type(*dialog, "prixAchatEdit", QStringLiteral("10"));
    type(*dialog, "prixVente1Edit", QStringLiteral("12,5"));
    pictureToPick(QStringLiteral("photo.JPG"));
    dialog->pickProductImage();
    // The button is clicked directly, not through save(), because the checks that follow need the
    // moment before the database answers.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // While the save runs, nothing can change the form or close it.
    EXPECT_TRUE(dialog->isSaving());
    for (const char *button :
         {"saveButton", "cancelButton", "pickImageButton", "removeImageButton"}) {
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QString::fromLatin1(button))->isEnabled())
            << button;
    }
    EXPECT_FALSE(
        dialog->findChild<QToolButton *>(QStringLiteral("newCategoryButton"))->isEnabled());
    testsupport::waitForDatabase();

    // The signal comes once and carries the key of the success message, not its translation.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), QStringLiteral("prod_ok_ajoute"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const auto row = db().queryFirstRow(QStringLiteral(
        "SELECT code, unite, id_rank_produit, id_categorie, prix_vente, prix_vente2, image "
        "FROM produits"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("code")), QStringLiteral("P1"));
    EXPECT_EQ(row->text(QStringLiteral("unite")), QStringLiteral("pièce"));
    // The test never sets this rank, nor the category: the first is the form's default, the second
    // the only category there is.
    EXPECT_EQ(row->text(QStringLiteral("id_rank_produit")), QStringLiteral("2"));
    EXPECT_EQ(row->text(QStringLiteral("id_categorie")), QString::number(category));
    EXPECT_EQ(row->text(QStringLiteral("prix_vente")), QStringLiteral("12.5"));
    // A price left blank is stored as no value, which is not the same as a price of 0.
    EXPECT_FALSE(row->value(QStringLiteral("prix_vente2")));
    const QString image = row->text(QStringLiteral("image"));
    // The stored name is a new one: it begins with "produit_" and ends in small letters, though
    // the picked file was "photo.JPG".
    EXPECT_TRUE(image.startsWith(QStringLiteral("produit_")) &&
                image.endsWith(QStringLiteral(".jpg")))
        << image.toStdString();
    EXPECT_TRUE(pictureExists(image));
}

TEST_P(ProductFormDialogTest, RemovingAPictureDeletesItsFileOnlyWhenSaved)
{
    const qint64 category = shop().addCategory(QStringLiteral("Fruits"));
    const QString old = storedPicture();
    const qint64 id = shop().addProduct({.code = QStringLiteral("P1"),
                                         .nom = QStringLiteral("Pomme"),
                                         .categorie = category,
                                         .prixVente = 12,
                                         .image = old});

    {
        // First the form is cancelled. Removing the picture hides its button at once, but the file
        // must stay as long as nothing is saved.
        const auto cancelled = openForm(product(id));
        cancelled->removePicture();
        EXPECT_FALSE(
            cancelled->findChild<QPushButton *>(QStringLiteral("removeImageButton"))->isVisible());
        QTest::mouseClick(cancelled->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        testsupport::waitForDatabase();
        EXPECT_TRUE(pictureExists(old));
    }

    // The product is read again and the same removal is now saved: the row loses the name and the
    // file goes.
    const auto dialog = openForm(product(id));
    dialog->removePicture();
    save(*dialog);
    // An empty optional is not equal to QString(), so the product must still exist, with an empty
    // picture name.
    EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT image FROM produits WHERE id = :id"),
                               {{QStringLiteral("id"), id}}),
              QString());
    EXPECT_FALSE(pictureExists(old));
}

TEST_P(ProductFormDialogTest, ReplacedPictureFollowsTheSave)
{
    const qint64 category = shop().addCategory(QStringLiteral("Fruits"));
    // This product owns the code that the first save tries to take.
    shop().addProduct(
        {.code = QStringLiteral("TAKEN"), .nom = QStringLiteral("Poire"), .categorie = category});
    const QString old = storedPicture();
    const qint64 id = shop().addProduct({.code = QStringLiteral("P1"),
                                         .nom = QStringLiteral("Pomme"),
                                         .categorie = category,
                                         .prixVente = 12,
                                         .image = old});
    const QDir folder(catalogue::imagesFolder(db()));

    // A duplicate code: the new file goes, the old one stays.
    const auto refused = openForm(product(id));
    pictureToPick(QStringLiteral("nouvelle.png"));
    refused->pickProductImage();
    type(*refused, "codeEdit", QStringLiteral("TAKEN"));
    save(*refused);
    EXPECT_EQ(banner(*refused), core::tr("prod_err_existe"));
    // The exact list checks two things at once: the refused save left no copy of the new picture,
    // and the old one was not deleted.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{old});
    EXPECT_EQ(field(*refused, "codeEdit")->text(), QStringLiteral("TAKEN"));

    // Saved: the product names the new file and the old one goes.
    type(*refused, "codeEdit", QStringLiteral("P1"));
    // The picture is not picked again: the one chosen before the refusal must still be held by the
    // form and saved now.
    save(*refused);
    const QString stored = *db().queryScalar(
        QStringLiteral("SELECT image FROM produits WHERE id = :id"), {{QStringLiteral("id"), id}});
    EXPECT_NE(stored, old);
    // One file is left, the one named by the row, so a replacement leaves no orphan behind.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{stored});
}

// A file of another kind picked by mistake is refused before anything is read or copied.
TEST_P(ProductFormDialogTest, AFileThatIsNotAPictureIsRefused)
{
    shop().addCategory(QStringLiteral("Fruits"));
    const auto dialog = openForm(std::nullopt);
    // The name ends in ".png" but the content is only the letter x, so the ending alone must not
    // make it a picture.
    const QString document = m_files.filePath(QStringLiteral("facture.png"));
    {
        // The inner block closes the file, so all its bytes are on disk before the form is given
        // the path.
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    catalogue::pictureFileSeam().answerWith([document](QWidget *) { return document; });
    dialog->pickProductImage();
    EXPECT_EQ(banner(*dialog), core::tr("prod_err_pas_image"));
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("removeImageButton"))->isVisible())
        << "no picture was taken";

    // A picture picked next answers the refusal: the red message goes.
    pictureToPick(QStringLiteral("photo.png"));
    dialog->pickProductImage();
    EXPECT_EQ(banner(*dialog), QString());
    EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("removeImageButton"))->isVisible());
}

TEST_P(ProductFormDialogTest, NewCategoryIsCreatedAndChosen)
{
    shop().addCategory(QStringLiteral("Fruits"));
    shop().addCategory(QStringLiteral("Légumes"));
    const auto dialog = openForm(std::nullopt);
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("categoryCombo"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), -1); // two categories: none chosen

    // The spaces must not reach the category: the list below shows "Boissons".
    catalogue::categoryNameSeam().setNext(QStringLiteral("  Boissons "));
    dialog->createCategoryFromForm();
    testsupport::waitForDatabase(); // the insert
    testsupport::waitForDatabase(); // the reload
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Boissons"));
    // Kept to check that a refused name leaves the category chosen before it.
    const std::optional<qint64> chosen = dialog->categoryId();

    // Differs from "Fruits" only in its capitals and is refused as existing.
    catalogue::categoryNameSeam().setNext(QStringLiteral("FRUITS"));
    dialog->createCategoryFromForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(banner(*dialog), core::tr("cat_err_existe"));
    EXPECT_EQ(dialog->categoryId(), chosen);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Boissons"));

    // No value stands for a prompt that was cancelled: no category is added and the list keeps its
    // three entries.
    catalogue::categoryNameSeam().setNext(std::nullopt);
    dialog->createCategoryFromForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(combo->count(), 3);
}

TEST_P(ProductFormDialogTest, VanishedCategoryFallsBackToTheOnlyOne)
{
    const qint64 only = shop().addCategory(QStringLiteral("Fruits"));
    // No category has the id 99, as if the product's own had been deleted since.
    const qint64 id = shop().addProduct(
        {.code = QStringLiteral("P1"), .nom = QStringLiteral("Pomme"), .categorie = 99});
    {
        const auto dialog = openForm(product(id));
        // With a single category left there is nothing to choose between, so the form takes it.
        EXPECT_EQ(dialog->categoryId(), only);
    }
    shop().addCategory(QStringLiteral("Légumes"));
    const auto dialog = openForm(product(id));
    // With two categories the form does not guess: none is chosen, and the save asks for one
    // instead of storing the dead id.
    EXPECT_EQ(dialog->categoryId(), std::nullopt);
    save(*dialog);
    EXPECT_EQ(banner(*dialog), core::tr("prod_err_categorie"));
}

TEST_P(ProductFormDialogTest, TheFormFitsAWindowNarrowerThanItself)
{
    // The form is 520 wide when the window has room, and takes the window's width when that is
    // smaller: 480 in a window of 480.
    for (const auto &[windowWidth, formWidth] : {std::pair{1280, 520}, std::pair{480, 480}}) {
        SCOPED_TRACE(windowWidth);
        QWidget window;
        window.resize(windowWidth, 800);
        // Declared after the window so that it is destroyed first; a parent destroyed first would
        // try to delete this dialog, which lives on the stack.
        const ProductFormDialog dialog(std::nullopt, &window);
        testsupport::waitForDatabase();
        EXPECT_EQ(dialog.width(), formWidth);
    }
}

TEST_P(ProductFormDialogTest, UnitMenuWritesTheUnitItself)
{
    const auto dialog = openForm(std::nullopt);
    const QList<QAction *> items = dialog->buildUnitMenuItems(dialog.get());
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[3]->text(), core::tr("unite_kg"));
    EXPECT_EQ(items[5]->text(), core::tr("unite_mètre"));
    items[5]->trigger();
    // The menu shows the unit in the user's language but writes the same word in both, so the
    // stored units do not depend on the language.
    EXPECT_EQ(field(*dialog, "uniteEdit")->text(), QStringLiteral("mètre"));
    // "mètre" has five letters: the cursor stands at its end, ready for more typing.
    EXPECT_EQ(field(*dialog, "uniteEdit")->cursorPosition(), 5);
}

// Without a mouse: Tab from the unit field reaches its arrow, named in the language shown, and
// Space on it opens the suggestions, whose Enter writes the unit.
TEST_P(ProductFormDialogTest, TheUnitSuggestionsOpenFromTheKeyboard)
{
    // Qt warns of these when its platform plugin cannot raise a window or grab input, which
    // activating the form and opening a menu may ask for. They are announced beforehand as
    // expected.
    for (const char *fragment : {"does not support raise", "does not support grabbing"}) {
        testsupport::expectQtWarning(QLatin1String(fragment));
    }
    // As the program has them from its start.
    core::installKeyRules();
    const auto dialog = openForm(std::nullopt);
    dialog->show();
    // Qt reports a focus widget only for the active window, so without this the check after Tab
    // could find none.
    dialog->activateWindow();
    testsupport::settle();
    QLineEdit *unit = field(*dialog, "uniteEdit");
    unit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(unit, Qt::Key_Tab);
    QWidget *arrow = QApplication::focusWidget();
    ASSERT_NE(arrow, nullptr);
    // The arrow is a child of the line edit itself, so this tells it from the next field of the
    // form.
    ASSERT_EQ(arrow->parentWidget(), unit) << testsupport::describeControl(arrow).toStdString();
    EXPECT_EQ(testsupport::accessibleName(arrow), core::tr("prod_unites_proposees"));
    // A screen reader reads a button that it may press, not a picture.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(arrow);
    EXPECT_EQ(read->role(), QAccessible::PushButton);
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_TRUE(
        read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QTest::keyClick(arrow, Qt::Key_Space);
    testsupport::settle();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("unitMenu"));
    // It opens on its first unit, which a screen reader says; the arrows go on from there.
    EXPECT_EQ(menu->activeAction(), menu->actions().value(0));
    // One step down from the first unit reaches the second, "carton", and Return writes it into
    // the field.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(unit->text(), QStringLiteral("carton"));
}

// A new product and an edited one open on the code, whatever the picture line above it holds, and
// keep it once the categories have come.
TEST_P(ProductFormDialogTest, OpensOnTheCode)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        std::optional<catalogue::Product> product;
        if (edited) {
            product = catalogue::Product{};
            // This product is not in the database: the form opens from the object alone, and the
            // test saves nothing.
            product->id = 1;
            product->code = QStringLiteral("P1");
            product->nom = QStringLiteral("Pomme");
        }
        const auto dialog = openForm(product);
        dialog->activateWindow();
        testsupport::settle();
        // Checked after openForm() has waited for the categories, so a late answer that moved the
        // focus would be seen.
        EXPECT_EQ(QApplication::focusWidget(), field(*dialog, "codeEdit"))
            << testsupport::describeControl(QApplication::focusWidget()).toStdString();
    }
}

TEST_P(ProductFormDialogTest, NewCategoryDialogAnswersTheTypedName)
{
    // The real prompt is used here, without the seam that replaces it in the other tests. It is
    // shown rather than run, so the test can type and then read the result.
    catalogue::NewCategoryDialog entered;
    entered.show();
    QTest::keyClicks(entered.findChild<QLineEdit *>(QStringLiteral("categoryNameEdit")),
                     QStringLiteral(" Conserves "));
    QTest::keyClick(entered.findChild<QLineEdit *>(QStringLiteral("categoryNameEdit")),
                    Qt::Key_Return);
    EXPECT_EQ(entered.result(), QDialog::Accepted);
    EXPECT_EQ(entered.text(), QStringLiteral(" Conserves ")); // trimmed by addCategory, not here

    catalogue::NewCategoryDialog cancelled;
    cancelled.show();
    // Cancelling gives Rejected, which lets a caller tell it from an accepted name.
    QTest::mouseClick(cancelled.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                      Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// Runs each test once per language, so no expected text may be written in one language only;
// messages are compared through core::tr().
INSTANTIATE_TEST_SUITE_P(Languages, ProductFormDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
