/*
 * Drives the supplier form through its real widgets and then reads the supplier table to see what
 * was saved. Saving is asynchronous: a test fills the fields, clicks save or calls
 * submitSupplierForm, waits for the database, and only then reads errorKey or answer. A refusal
 * leaves an error key and an open form, while a success leaves an answer key. Every test runs once
 * per language.
 */
#include "purchasing/SupplierFormDialog.h"
#include "core/i18n/Language.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using purchasing::SupplierFormDialog;
using purchasing::SupplierSummary;

namespace {

class SupplierFormDialogTest : public testsupport::ShopScreenTest
{
protected:
    // Looks the widget up by type and object name and gives null when either differs, so renaming
    // a field in the dialog breaks these tests at the first use of the pointer.
    static QLineEdit *field(const QWidget &dialog, const char *name)
    {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    static QPlainTextEdit *address(const QWidget &dialog)
    {
        return dialog.findChild<QPlainTextEdit *>(u"addressEdit"_s);
    }

    // The stored name, telephone and address, joined by "|".
    QString stored(qint64 id)
    {
        // In SQL, joining with || gives NULL as soon as one column is NULL, so the three columns
        // must all hold a value for the joined text to come back.
        return db()
            .queryScalar(u"SELECT nom || '|' || telephone || '|' || adresse FROM fournisseurs "
                         "WHERE id = :id"_s,
                         {{u"id"_s, id}})
            .value_or(u"<none>"_s);
    }
};

TEST_P(SupplierFormDialogTest, ShowsTheStoresRefusalInTheBannerAndKeepsWhatWasTyped)
{
    struct Case
    {
        const char *behaviour;
        const char *name;
        const char *telephone;
        const char *errorKey; // none: saved
    };
    // A name of spaces counts as empty. The last row shows what is tidied and what is not: the
    // spaces around the name go, the points in the telephone stay.
    const Case cases[] = {
        {"a name is needed", "   ", "0550123456", "four_err_nom"},
        {"five characters are no telephone", "Nour", "12345", "cli_err_telephone"},
        {"letters are no telephone", "Nour", "05 ab 12 34", "cli_err_telephone"},
        {"points between the digits", " Sarl Nour ", "05.55.12.34.56", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each case opens a new form on the same database, so a row written by a refused case
        // would still be there for the count after the loop.
        SupplierFormDialog dialog(std::nullopt);
        dialog.show();
        QTest::keyClicks(field(dialog, "nameEdit"), QString::fromUtf8(c.name));
        QTest::keyClicks(field(dialog, "telephoneEdit"), QString::fromUtf8(c.telephone));
        QTest::keyClicks(address(dialog), u"Oran"_s);
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        // The click only starts the save. Without this wait the checks below could run before the
        // store has answered.
        testsupport::waitForDatabase();
        if (c.errorKey) {
            EXPECT_EQ(dialog.errorKey(), QString::fromLatin1(c.errorKey));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(dialog.isSaving());
            EXPECT_EQ(dialog.formData().telephone, QString::fromUtf8(c.telephone));
            EXPECT_EQ(dialog.formData().adresse, u"Oran"_s);
        } else {
            EXPECT_EQ(dialog.answer(), u"four_ok_ajoute"_s);
        }
    }
    // One row in all, with id 1: the three refused cases wrote nothing, and the fourth got the
    // first id.
    EXPECT_EQ(db().queryScalar(u"SELECT COUNT(*) FROM fournisseurs"_s), u"1"_s);
    EXPECT_EQ(stored(1), u"Sarl Nour|05.55.12.34.56|Oran"_s);
}

// A megabyte pasted into the address is cut to the field's bound before it is laid out, and what
// is stored has lost its hidden characters but kept its lines.
TEST_P(SupplierFormDialogTest, AHugePasteIsCutToTheAddressBoundAndHiddenCharactersAreNotStored)
{
    SupplierFormDialog dialog(std::nullopt);
    dialog.show();
    QTest::keyClicks(field(dialog, "nameEdit"), u"Nour"_s);
    // Inserted by code because these are invisible characters, a right-to-left override and a
    // control character. The stored name must come out as plain "Nour".
    field(dialog, "nameEdit")->insert(u"\u202E\u0001"_s);
    field(dialog, "telephoneEdit")->setText(u"0550123456"_s);
    // The visible start is 10 characters including the line break, plus 2 hidden ones, so 12 of
    // the 500 places are used before the first x.
    QApplication::clipboard()->setText(u"Rue 1\nOran\u0007\u2066"_s + QString(1 << 20, u'x'));
    address(dialog)->setFocus();
    address(dialog)->paste();
    EXPECT_EQ(address(dialog)->toPlainText().size(), 500);
    QTest::keyClicks(address(dialog), u"yz"_s);
    EXPECT_EQ(address(dialog)->toPlainText().size(), 500) << "no more once it is full";
    // A text set by the program is bound too.
    address(dialog)->setPlainText(QString(600, u'a'));
    EXPECT_EQ(address(dialog)->toPlainText(), QString(500, u'a'));
    // Empties the field and pastes again, so that what gets saved is the clipboard text and not
    // the 500 letters set just above.
    address(dialog)->clear();
    address(dialog)->paste();

    dialog.submitSupplierForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog.answer(), u"four_ok_ajoute"_s);
    // Hidden characters count towards the bound but are dropped on saving: 500 - 12 = 488 x follow
    // the 10 visible characters, 498 in all.
    EXPECT_EQ(stored(1), u"Nour|0550123456|Rue 1\nOran"_s + QString(500 - 12, u'x'));
}

TEST_P(SupplierFormDialogTest, EditingFillsTheFieldsAndSavesOverTheSameRow)
{
    const qint64 id = shop().addSupplier(
        {.nom = u"Nour"_s, .telephone = u"0550 12 34 56"_s, .adresse = u"Rue 1\nOran"_s});
    // Passing a supplier switches the form to editing, and its id decides which row is
    // overwritten. The values repeat the stored row because the fields are filled from this
    // summary.
    const SupplierSummary supplier{
        .id = id, .nom = u"Nour"_s, .telephone = u"0550 12 34 56"_s, .adresse = u"Rue 1\nOran"_s};
    SupplierFormDialog dialog(supplier);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), core::tr("four_modifier_titre"));
    EXPECT_EQ(dialog.saveButton()->text(), core::tr("enregistrer_modifs"));
    EXPECT_EQ(field(dialog, "nameEdit")->text(), u"Nour"_s);
    EXPECT_EQ(field(dialog, "nameEdit")->maxLength(), 255);
    EXPECT_EQ(field(dialog, "telephoneEdit")->text(), u"0550 12 34 56"_s);
    EXPECT_EQ(field(dialog, "telephoneEdit")->maxLength(), 30);
    EXPECT_EQ(address(dialog)->toPlainText(), u"Rue 1\nOran"_s);

    field(dialog, "nameEdit")->setText(u"Nour et fils"_s);
    dialog.submitSupplierForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog.answer(), u"four_ok_modifie"_s);
    EXPECT_EQ(stored(id), u"Nour et fils|0550 12 34 56|Rue 1\nOran"_s);

    // The same supplier, deleted while its form was open.
    SupplierFormDialog late(supplier);
    late.show();
    db().executeSql(u"DELETE FROM fournisseurs"_s);
    late.submitSupplierForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(late.errorKey(), u"four_err_introuvable"_s);
    EXPECT_FALSE(late.answer().has_value());
    EXPECT_EQ(field(late, "nameEdit")->text(), u"Nour"_s);
}

TEST_P(SupplierFormDialogTest, AskAnswersTheSuccessKeyAndNothingWhenCancelled)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    // Must be registered before ask is called: ask returns only after the dialog has been
    // answered, so the typing and clicking have to happen from this callback.
    testsupport::whenDialogOpens<SupplierFormDialog>([](SupplierFormDialog *dialog) {
        EXPECT_EQ(dialog->width(), 440);
        EXPECT_EQ(dialog->windowTitle(), core::tr("four_ajouter"));
        auto *name = dialog->findChild<QLineEdit *>(u"nameEdit"_s);
        EXPECT_EQ(dialog->focusWidget(), name) << "the name is typed first";
        QTest::keyClicks(name, u"Sarl Nour"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    EXPECT_EQ(SupplierFormDialog::ask(&window), u"four_ok_ajoute"_s);

    testsupport::whenDialogOpens<SupplierFormDialog>([](SupplierFormDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"nameEdit"_s), u"Autre"_s);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(SupplierFormDialog::ask(&window).has_value());
    // "Autre" was typed before the cancel, so finding only the first name shows that cancelling
    // wrote nothing.
    EXPECT_EQ(db().queryScalar(u"SELECT group_concat(nom) FROM fournisseurs"_s), u"Sarl Nour"_s);
}

// Supplies the parameter of the TEST_P tests above; without it they would have no language to run
// with.
INSTANTIATE_TEST_SUITE_P(BothLanguages, SupplierFormDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
