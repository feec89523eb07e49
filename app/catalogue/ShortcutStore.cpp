/*
 * Reads and rewrites the sale shortcuts of the catalogue, and holds the ticks made while a
 * category is being set up. The set-up goes round in order: productsOfCategory gives the choices,
 * a ShortcutSelection built from them takes each tick or untick, and saveShortcuts receives the
 * resulting ids. The order of those ids is the only source of the saved places, and listShortcuts
 * sorts by these places within a category.
 */
#include "catalogue/ShortcutStore.h"

#include "core/db/StoreKit.h"

#include <algorithm>

namespace catalogue {
namespace {

// A product without category has a NULL category name, which sorts first.
constexpr auto kListShortcutsSql =
    "SELECT r.id_produit, p.id_categorie, c.nom AS categorie, p.image FROM raccourcis r "
    "JOIN produits p ON p.id = r.id_produit LEFT JOIN categories c ON c.id = p.id_categorie "
    "ORDER BY c.nom COLLATE NOCASE, r.ordre, p.nom COLLATE NOCASE";
// Counting in a subquery keeps one row per product even if it has several shortcut rows, where a
// join would repeat it.
constexpr auto kProductsOfCategorySql =
    "SELECT p.id, p.nom, p.code, (SELECT COUNT(*) FROM raccourcis r WHERE r.id_produit = p.id) "
    "AS r FROM produits p WHERE p.id_categorie = :c ORDER BY p.nom COLLATE NOCASE";
// A product moved to another category keeps its row; only the category's products lose theirs.
constexpr auto kDeleteCategoryShortcutsSql =
    "DELETE FROM raccourcis WHERE id_produit IN (SELECT id FROM produits WHERE id_categorie = :c)";
constexpr auto kInsertShortcutSql = "INSERT INTO raccourcis (id_produit, ordre) VALUES (:p, :o)";

} // namespace

std::vector<Shortcut> listShortcuts(core::SqlRunner &db)
{
    core::RowReader rows(db, core::sqlText(kListShortcutsSql));
    // Columns are looked up once by the names the query gives them, so renaming an alias such as
    // categorie means changing it here too.
    const int produit = rows.column("id_produit"), idCategorie = rows.column("id_categorie"),
              categorie = rows.column("categorie"), image = rows.column("image");
    core::RowReader::SharedTexts names;
    std::vector<Shortcut> shortcuts;
    while (rows.next()) {
        Shortcut shortcut;
        shortcut.idProduit = rows.id(produit);
        shortcut.idCategorie = rows.integer(idCategorie).value_or(0);
        shortcut.categorie = rows.sharedText(categorie, names).value_or(QString());
        shortcut.image = rows.text(image).value_or(QString());
        shortcuts.push_back(std::move(shortcut));
    }
    return shortcuts;
}

std::vector<ShortcutProductChoice> productsOfCategory(core::SqlRunner &db, qint64 categoryId)
{
    core::RowReader rows(db, core::sqlText(kProductsOfCategorySql),
                         {{QStringLiteral("c"), categoryId}});
    const int id = rows.column("id"), nom = rows.column("nom"), code = rows.column("code"),
              count = rows.column("r");
    std::vector<ShortcutProductChoice> choices;
    while (rows.next()) {
        ShortcutProductChoice choice;
        choice.code = rows.text(code).value_or(QString());
        choice.id = rows.id(id);
        choice.nom = rows.text(nom).value_or(QString());
        // The count is compared as text: "0" leaves the product unticked, "1" or more ticks it.
        choice.isShortcut = rows.text(count) != QStringLiteral("0");
        choices.push_back(std::move(choice));
    }
    return choices;
}

void replaceCategoryShortcuts(core::SqlRunner &db, qint64 categoryId,
                              const std::vector<qint64> &productIds)
{
    // The old rows go first, since the new ones are inserted without looking for existing ones.
    // With no productIds this is the only step, and the category ends without shortcuts.
    db.executeSql(core::sqlText(kDeleteCategoryShortcutsSql), {{QStringLiteral("c"), categoryId}});
    const QString insert = core::sqlText(kInsertShortcutSql);
    qint64 place = 0;
    for (const qint64 productId : productIds) {
        db.executeSql(insert, {{QStringLiteral("p"), productId}, {QStringLiteral("o"), place++}});
    }
}

core::OperationResult saveShortcuts(core::SqlRunner &db, qint64 categoryId,
                                    const std::vector<qint64> &productIds)
{
    // The transaction sits inside the failure handler, so a DatabaseError leaves it before being
    // turned into an answer. The success answer is reached only after the transaction has ended.
    return core::answerDatabaseFailure("users_err_db", [&] {
        core::runInTransaction(db, [&](core::SqlRunner &transaction) {
            replaceCategoryShortcuts(transaction, categoryId, productIds);
        });
        return core::OperationResult::of(true, "racc_ok_enregistre");
    });
}

ShortcutSelection::ShortcutSelection(const std::vector<ShortcutProductChoice> &choices)
{
    for (const ShortcutProductChoice &choice : choices) {
        if (choice.isShortcut) {
            setTicked(choice.id, true);
        }
    }
}

// Ticking a ticked product or unticking an absent one changes nothing, so places move only on a
// real change. From 4, 7, 9, unticking 7 leaves 4, 9; ticking it again gives 4, 9, 7, saved at
// places 0, 1, 2.
void ShortcutSelection::setTicked(qint64 productId, bool ticked)
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), productId);
    if (ticked && found == m_ids.end()) {
        m_ids.push_back(productId);
    } else if (!ticked && found != m_ids.end()) {
        m_ids.erase(found);
    }
}

bool ShortcutSelection::isTicked(qint64 productId) const
{
    return std::find(m_ids.begin(), m_ids.end(), productId) != m_ids.end();
}

} // namespace catalogue
