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
    expectScansLandAfter(
        sharedMoments(
            QStringLiteral("P001"), [this, amine] { chooseSupplier(amine); },
            &purchasing::setNewSupplierForm),
        [this] { openScreen(); }, QStringLiteral("P002"),
        [this] { return state().lines.back().product.code; });
    EXPECT_EQ(count("achats"), 4) << "each save saved one purchase";
}

INSTANTIATE_TEST_SUITE_P(Languages, PurchaseKeyboardTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
