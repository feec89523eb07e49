#include "BarcodeReader.h"
#include "catalogue/ProductLabel.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Pictures of the catalogue's screens and labels for a person to look at, written only when
// VELMORAN_SHOTS_DIR names a folder.
namespace {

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
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    struct Shot
    {
        const char *file;
        QString nom;
        QString code;
        double price;
        bool isArabic;
    };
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
        out.close();
        EXPECT_FALSE(
            testsupport::renderPdfPage(pdf, 150, dir.filePath(QString::fromLatin1(shot.file)))
                .isEmpty());
    }
}

} // namespace
