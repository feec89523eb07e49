#pragma once

#include "core/db/Database.h"

#include <QString>

#include <vector>

namespace catalogue {

// One sale shortcut: a product that the point of sale's picker shows as a picture tile under the
// tab of its category. Only listShortcuts makes one.
struct Shortcut
{
    qint64 idProduit = 0;
    qint64 idCategorie = 0; // 0: the product has no category
    QString categorie;      // the category's name, "" without one
    QString image;          // picture file name, "" for none
};

// One product of a category as the shortcut set-up offers it to tick.
struct ShortcutProductChoice
{
    QString code;
    qint64 id = 0;
    QString nom;
    bool isShortcut = false;
};

// Every shortcut whose product still exists, by category name ignoring case (the products without
// category first), then by their place in the category, then by product name. Throws
// DatabaseError.
std::vector<Shortcut> listShortcuts(core::SqlRunner &db);

// The products of a category by name ignoring case, each saying whether it is a shortcut now.
// Throws DatabaseError.
std::vector<ShortcutProductChoice> productsOfCategory(core::SqlRunner &db, qint64 categoryId);

// Makes exactly productIds the shortcuts of the category, in that order: every shortcut of the
// category's products goes, then each id is written with its place (0, 1, 2...). One transaction:
// a database failure changes nothing and answers "users_err_db".
core::OperationResult saveShortcuts(core::SqlRunner &db, qint64 categoryId,
                                    const std::vector<qint64> &productIds);
// The body of saveShortcuts' transaction, on the transaction's runner. Throws DatabaseError.
void replaceCategoryShortcuts(core::SqlRunner &db, qint64 categoryId,
                              const std::vector<qint64> &productIds);

// The ticked products of the set-up, in the order their places are saved: those that were
// shortcuts when the category was chosen, in the category's name order, then each new tick at the
// end (a product unticked and ticked again moves to the end). No id twice.
class ShortcutSelection final
{
public:
    ShortcutSelection() = default;
    // The shortcuts among choices, in their order.
    explicit ShortcutSelection(const std::vector<ShortcutProductChoice> &choices);

    void setTicked(qint64 productId, bool ticked);
    bool isTicked(qint64 productId) const;
    const std::vector<qint64> &ids() const { return m_ids; }

private:
    std::vector<qint64> m_ids;
};

} // namespace catalogue
