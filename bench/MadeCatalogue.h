#pragma once

// Product-like rows made in memory (no shop file), for the benchmarks of a search at a size the
// generated shop does not have: words of French and Arabic names drawn at random (seed 42), so the
// same count always makes the same rows.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <vector>

namespace benchsupport {

struct MadeProduct
{
    QString code; // "P" and six digits, the row's place
    QString nom;  // two words, a weight: "Huile Sucre 250 g"
    QString categorie;
};

inline std::vector<MadeProduct> madeCatalogue(int count)
{
    const QStringList words = {
        QStringLiteral("Huile"), QStringLiteral("Savon"),     QStringLiteral("Café"),
        QStringLiteral("Lait"),  QStringLiteral("Farine"),    QStringLiteral("Sucre"),
        QStringLiteral("Thé"),   QStringLiteral("Biscuit"),   QStringLiteral("Eau"),
        QStringLiteral("Pâtes"), QStringLiteral("Semoule"),   QStringLiteral("Tomate"),
        QStringLiteral("حليب"),  QStringLiteral("زيت"),       QStringLiteral("سكر"),
        QStringLiteral("Javel"), QStringLiteral("Shampoing"), QStringLiteral("Levure"),
    };
    const QStringList categories = {
        QStringLiteral("Alimentation"), QStringLiteral("Hygiène"), QStringLiteral("Boissons"),
        QStringLiteral("Entretien"),    QStringLiteral("ألبان"),   QStringLiteral("-"),
    };
    QRandomGenerator random(42);
    std::vector<MadeProduct> made;
    made.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString nom = words[random.bounded(words.size())] + QLatin1Char(' ') +
                      words[random.bounded(words.size())] + QLatin1Char(' ') +
                      QString::number(random.bounded(1, 1000)) + QStringLiteral(" g");
        made.push_back({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), std::move(nom),
                        categories[random.bounded(categories.size())]});
    }
    return made;
}

} // namespace benchsupport
