#pragma once

#include "catalogue/NewCategoryDialog.h"
#include "catalogue/Product.h"
#include "catalogue/ProductStore.h"
#include "core/dialogs/FormDialog.h"
#include "core/dialogs/PromptSeam.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace catalogue {

class ProductImage;

// The open-file dialog that chooses a product picture: the chosen file's path, none when
// cancelled. Tests answer it here.
core::PromptSeam<std::optional<QString>> &pictureFileSeam();

// Adds a product (none given) or edits one. Categories load when it opens; saving validates the
// form, writes a picked picture, saves the product and keeps the pictures folder in step with what
// was saved. A successful save answers its key (saved(key)) and closes the dialog; errors stay in
// its banner.
class ProductFormDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit ProductFormDialog(const std::optional<Product> &product, QWidget *parent = nullptr);

    // Shows the dialog and waits: the success key of the save, or none when cancelled.
    static std::optional<QString> ask(QWidget *parent, const std::optional<Product> &product);

    // The form's values as typed.
    ProductForm form() const;
    const std::vector<Category> &categories() const { return m_categories; }
    std::optional<qint64> categoryId() const { return m_categoryId; }
    QString imageName() const { return m_imageName; }
    bool hasPickedPicture() const { return m_pickedBytes.has_value(); }

    void submitProductForm();
    void createCategoryFromForm();
    void pickProductImage();
    // Takes the picture off the form; its file is removed only when the form is saved.
    void removePicture();
    // The unit suggestions: one action per usual unit; choosing one writes the unit's own word.
    QList<QAction *> buildUnitMenuItems(QObject *parent);

private:
    void buildFields();
    QWidget *buildPictureLine();
    void loadCategories();
    void setCategories(std::vector<Category> categories, std::optional<qint64> chosen);
    void updatePicture();
    void showUnitMenu();

    std::optional<Product> m_product;
    std::optional<qint64> m_categoryId;
    int m_importance = 2;
    std::vector<Category> m_categories;
    QString m_imageName;
    std::optional<QByteArray> m_pickedBytes;
    std::optional<QString> m_pickedExtension;
    ProductImage *m_picture = nullptr;
    QPushButton *m_pickButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_nom = nullptr;
    QComboBox *m_category = nullptr;
    QToolButton *m_newCategory = nullptr;
    QLineEdit *m_prixAchat = nullptr;
    QLineEdit *m_prixVente1 = nullptr;
    QLineEdit *m_prixVente2 = nullptr;
    QLineEdit *m_prixVente3 = nullptr;
    QLineEdit *m_unite = nullptr;
    QLineEdit *m_stockMin = nullptr;
    QComboBox *m_importanceBox = nullptr;
    QLineEdit *m_delais = nullptr;
    QMenu *m_unitMenu = nullptr;
};

} // namespace catalogue
