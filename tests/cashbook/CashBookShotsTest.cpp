/*
 * Saves PNG pictures of the cash book screen, of the same screen during a search, and of its
 * charge and adjustment dialogs. SetUp fills the ledger with eight rows of one day, the
 * parameterised test opens the screen wide and then narrow, and save() grabs each widget. The
 * language and the width go into the file names, so the runs do not overwrite each other. The
 * pictures are not compared with anything.
 */
#include "CashBookFixture.h"
#include "cashbook/AddChargeDialog.h"
#include "cashbook/AdjustCashDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Pictures of the cash book and its two dialogs for a person to look at, written only when
// VELMORAN_SHOTS_DIR names a folder.
namespace {

using namespace Qt::StringLiterals;

QString shotsFolder()
{
    return qEnvironmentVariable("VELMORAN_SHOTS_DIR");
}

class CashBookShots : public cashbook::testing::CashBookTest
{
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, so without a folder no ledger is prepared and
        // the test body does not start.
        if (shotsFolder().isEmpty()) {
            GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
        }
        CashBookTest::SetUp();
        const QString today = u"2025-03-07 "_s;
        addRow(today + u"08:00:00"_s, u"ajustement"_s, QString(), 350);
        addRow(today + u"08:30:00"_s, u"vente"_s, u"BV000012"_s, 1250.5);
        addRow(today + u"09:10:00"_s, u"versement_client"_s, u"Karim Benali"_s, 400);
        addRow(today + u"09:45:00"_s, u"charge"_s, u"Loyer"_s, -100);
        addRow(today + u"10:05:00"_s, u"achat"_s, u"BA000004 (modification)"_s, -820);
        addRow(today + u"10:10:00"_s, u"versement_fournisseur"_s, u"Sarl Atlas"_s, -300);
        addRow(today + u"10:20:00"_s, u"charge"_s, u"Apport"_s, 50);
        addRow(today + u"10:25:00"_s, u"charge"_s, u"Retrait : <b>banque</b>"_s, -20);
    }

    void save(QWidget &widget, const QString &name)
    {
        // filePath() joins the names and creates nothing: the folder must exist, or save() returns
        // false and the expectation reports the path.
        const QString file = QDir(shotsFolder()).filePath(name + u".png"_s);
        EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    }
};

TEST_P(CashBookShots, ScreenAndDialogsWideAndNarrow)
{
    const QString language = QString::fromLatin1(GetParam());
    for (const QSize size : {QSize(1280, 720), QSize(480, 800)}) {
        const QString suffix =
            language + (size.width() > 600 ? QStringLiteral("-wide") : QStringLiteral("-narrow"));
        cashbook::CashBookScreen *screen = openScreen(size);
        QTest::qWait(50);
        screen->resize(size);
        QTest::qWait(50);
        save(*screen, u"cashbook-"_s + suffix);

        screen->searchField()->setText(u"loyer"_s);
        QTest::qWait(20);
        save(*screen, u"cashbook-search-"_s + suffix);
        screen->searchField()->clear();

        {
            cashbook::AddChargeDialog dialog(screen);
            dialog.show();
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"chargeTypeApport"_s),
                              Qt::LeftButton);
            // The store refuses an amount below zero with vers_err_montant, so -5 is input for the
            // error case.
            dialog.findChild<QLineEdit *>(u"amountEdit"_s)->setText(u"-5"_s);
            dialog.submitAddCharge();
            testsupport::waitForDatabase();
            QTest::qWait(20);
            save(dialog, u"charge-dialog-"_s + suffix);
        }
        {
            cashbook::AdjustCashDialog dialog(screen->state().balance, screen);
            dialog.show();
            // The rows of SetUp add up to 810.5, so a count of 800 is 10.5 short.
            dialog.findChild<QLineEdit *>(u"countedEdit"_s)->setText(u"800"_s);
            QTest::qWait(20);
            save(dialog, u"adjust-dialog-"_s + suffix);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CashBookShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
