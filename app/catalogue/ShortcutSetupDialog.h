#pragma once

#include "catalogue/Product.h"
#include "catalogue/ShortcutStore.h"
#include "core/dialogs/FormDialog.h"
#include "core/dialogs/PromptSeam.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QStackedLayout;

namespace catalogue {

// Answers ShortcutSetupDialog::ask in tests (true: as if a set-up had been saved).
core::PromptSeam<bool> &shortcutSetupSeam();

// Chooses which products of one category are sale shortcuts: a category, its products as a check
// list (searchable; a product hidden by the search keeps its tick and is saved with it), and
// "Enregistrer", which makes the ticked products the category's shortcuts. Opened from the
// point of sale's shortcut picker; any user who sells may change the shortcuts.
class ShortcutSetupDialog final : public core::FormDialog
{
public:
    explicit ShortcutSetupDialog(QWidget *parent = nullptr);

    // True once a save has succeeded (the dialog then closed); false when it was cancelled.
    static bool ask(QWidget *parent);

    // Shows the category's products with its shortcuts ticked; ticks made in another category
    // and not saved are lost. None does nothing.
    void selectShortcutCategory(std::optional<qint64> categoryId);
    // Saves the ticks of the chosen category (only with a category chosen and nothing saving).
    void submitShortcutSetup();

    std::optional<qint64> categoryId() const { return m_categoryId; }
    const std::vector<qint64> &selectedIds() const { return m_selection.ids(); }

private:
    void showCategories(std::vector<Category> categories);
    void showProducts(qint64 categoryId, std::vector<ShortcutProductChoice> products);
    void applySearch();
    void itemTicked(QListWidgetItem *item);
    void updateSaveButton();

    std::vector<Category> m_categories;
    std::optional<qint64> m_categoryId;
    std::vector<ShortcutProductChoice> m_products;
    ShortcutSelection m_selection;

    QComboBox *m_category = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_none = nullptr;
    QStackedLayout *m_listOrNone = nullptr;
    bool m_filling = false;
};

} // namespace catalogue
