#include "PurchaseScreenFixture.h"

#include "core/i18n/Language.h"
#include "core/shell/AppRoot.h"
#include "purchasing/PurchasingScreens.h"
#include "purchasing/SupplierOrderStore.h"

// A purchase as a storekeeper makes it in the real window: a supplier chosen, a code scanned twice,
// the price and quantity changed, part of it paid, the ticket printed; then the reception of an
// order. Pictures of the voucher (wide and narrow, receiving an order), of the saved dialog and of
// the ticket go to VELMORAN_SHOTS_DIR when it is set.
namespace {

class PurchaseWalkthrough : public purchasingtest::PurchaseWalkthroughTest
{
protected:
    PurchaseWalkthrough()
        : purchasingtest::PurchaseWalkthroughTest("purchase", purchasing::registerScreens)
    {}
};

TEST_P(PurchaseWalkthrough, AScannedPurchasePartlyPaidWithItsTicket)
{
    const bool arabic = core::isArabic();
    const qint64 huile = addProduct(QStringLiteral("6130001"),
                                    arabic ? QStringLiteral("زيت") : QStringLiteral("Huile"), 700);
    addProduct(QStringLiteral("SUC"), arabic ? QStringLiteral("سكر") : QStringLiteral("Sucre"), 95);
    const qint64 amine = shop().addSupplier({.nom = QStringLiteral("Grossiste Amine")});
    shop().addSupplier({.nom = QStringLiteral("مؤسسة النور")});

    core::AppRoot root;
    root.resize(1280, 720);
    root.show();
    ASSERT_TRUE(goTo(QStringLiteral("/bon_achat")));

    chooseSupplier(amine);
    scan(QStringLiteral("6130001"));
    scan(QStringLiteral("6130001"));
    scan(QStringLiteral("SUC"));
    ASSERT_EQ(state().lines.size(), 2u);
    EXPECT_EQ(state().lines[0].quantityText, QStringLiteral("2"));
    retype(screen().linesPanel()->priceField(0), QStringLiteral("650"));
    retype(screen().linesPanel()->quantityField(0), QStringLiteral("20"));
    retype(screen().totalsBar()->paymentField(), QStringLiteral("5000"));
    EXPECT_TRUE(screen().totalsBar()->remainingLabel()->text().contains(
        core::formatMoneyDisplay(13095 - 5000)));
    snapWideAndNarrow(root, QStringLiteral("1-voucher-wide"), QStringLiteral("2-voucher-narrow"));

    {
        vouchers::VoucherSavedDialog dialog({QStringLiteral("achat_ok_ajoute"),
                                             QStringLiteral("BA000001"), 13095, false,
                                             "achat_nouveau"},
                                            &root);
        dialog.show();
        QTest::qWait(30);
        snap(dialog, QStringLiteral("3-saved-dialog"));
    }

    printNextTo(QStringLiteral("ticket"));
    save(vouchers::kAnswerPrint);
    EXPECT_EQ(count("achats"), 1);
    const QString ticket = printedTicket(QStringLiteral("ticket"));
    for (const char *expected : {"BA000001", "Grossiste Amine", "13 095,00", "5 000,00"}) {
        EXPECT_TRUE(ticket.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                    << ticket.toStdString();
    }

    m_shown = routedScreen();
    ASSERT_TRUE(m_shown) << "a fresh voucher follows";
    testsupport::waitForDatabase();
    testsupport::settle();
    EXPECT_EQ(screen().headerCard()->numberField()->text(), QStringLiteral("BA000002"));
    EXPECT_TRUE(state().lines.empty());

    // The reception of an order, as the orders screen opens it.
    const auto [created, order] =
        purchasing::createSupplierOrder(db(), QStringLiteral("2025-03-05 11:00:00"), amine,
                                        {{huile, 12, 640}}, QStringLiteral("BC000003"));
    ASSERT_TRUE(created.ok && order);
    ASSERT_TRUE(
        goTo(QStringLiteral("/bon_achat"), QVariantMap{{QStringLiteral("commande"), *order}}));
    EXPECT_TRUE(screen().receptionBanner()->isVisible());
    EXPECT_EQ(state().lines.size(), 1u);
    snap(root, QStringLiteral("4-reception"));
    m_shown = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, PurchaseWalkthrough, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
