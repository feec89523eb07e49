/*
 * Drives the purchase voucher by scans and the space key, in each language, then checks where the
 * input landed and what reached the database. Each test fills the temporary shop, opens the screen
 * and hands the shared voucher helpers callbacks that choose the supplier or read the last line's
 * code. The row counts at the end tell how many purchases the scenario really saved.
 */
#include "PurchaseScreenFixture.h"

namespace {

using purchasingtest::PurchaseScreenTest;

// The purchase voucher used with a scanner: wherever the user was, a scanned code lands in the
// scan field.
class PurchaseKeyboardTest : public PurchaseScreenTest
{};

TEST_P(PurchaseKeyboardTest, AScannedCodeLandsInTheScanFieldAfterEachMoment)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    // The callbacks ask state() when they run, not when they are built, because openScreen
    // replaces the screen and its state with it.
    expectScansLandAfter(
        sharedMoments(
            QStringLiteral("P001"), [this, amine] { chooseSupplier(amine); },
            &purchasing::setNewSupplierForm),
        [this] { openScreen(); }, QStringLiteral("P002"),
        [this] { return state().lines.back().product.code; });
    EXPECT_EQ(count("achats"), 4) << "each save saved one purchase";
}

TEST_P(PurchaseKeyboardTest, ACodeScannedWhileTheSavedDialogShowsIsTheNewPurchasesLine)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    addProduct(QStringLiteral("P002"), QStringLiteral("Sucre"), 120);
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    openScreen();
    expectScanDuringSavedDialogLands(
        QStringLiteral("P001"), QStringLiteral("P002"), [this, amine] { chooseSupplier(amine); },
        [this] { return static_cast<int>(state().lines.size()); },
        [this] { return state().lines.back().product.code; });
    // One purchase with one detail row: P001 was saved alone and P002 stayed out of it.
    EXPECT_EQ(count("achats"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM achats_details")), QStringLiteral("1"))
        << "the scan went into the saved purchase";
}

TEST_P(PurchaseKeyboardTest, SpaceOnTheSavedDialogsPrintButtonPrints)
{
    addProduct(QStringLiteral("P001"), QStringLiteral("Farine"), 100);
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Amine")});
    openScreen();
    expectSpaceOnPrintPrints(QStringLiteral("P001"), [this, amine] { chooseSupplier(amine); });
    // Printing from the dialog must not save the purchase again.
    EXPECT_EQ(count("achats"), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PurchaseKeyboardTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
