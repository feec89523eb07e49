/*
 * Edits one product in a modal form, from filling the fields to handing a save to the database.
 * Widgets hold the texts, while the chosen category, the importance and the picture live in
 * members, which form() and submitProductForm() read instead of the boxes. Database work gets
 * copies of the values and answers through callbacks, so the category list can arrive after the
 * form is shown. A picked picture stays in memory until the save, and setCategories() and
 * updatePicture() bring the widgets back in line with the members.
 */
#include "catalogue/ProductFormDialog.h"

#include "catalogue/ProductImage.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductUnits.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/AccessNames.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/ResponsiveRow.h"
#include "core/ui/ScannerKeys.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace catalogue {
namespace {

using core::labelledField;
using core::priceField;
using core::textField;

constexpr int kDialogWidth = 520;
constexpr int kTextLimit = 255;

core::ResponsiveRow *pair(QWidget *first, QWidget *second)
{
    auto *row = new core::ResponsiveRow;
    row->addExpanding(first);
    row->addGap(12);
    row->addExpanding(second);
    return row;
}

} // namespace

core::PromptSeam<std::optional<QString>> &pictureFileSeam()
{
    static core::PromptSeam<std::optional<QString>> seam;
    return seam;
}

ProductFormDialog::ProductFormDialog(const std::optional<Product> &product, QWidget *parent)
    : core::FormDialog(product.has_value(), parent), m_product(product)
{
    setObjectName(QStringLiteral("productFormDialog"));
    setTitleKeys("prod_ajouter", "prod_modifier_titre");
    setFormWidth(kDialogWidth);
    // Must come before anything below that fills a field: the widget pointers are null until this
    // call creates them.
    buildFields();
    connect(this, &core::FormDialog::saveRequested, this, [this] { submitProductForm(); });
    // The picture and the new category wait while the product is saved.
    connect(this, &core::FormDialog::savingChanged, this, [this](bool saving) {
        for (QWidget *button :
             std::initializer_list<QWidget *>{m_pickButton, m_removeButton, m_newCategory}) {
            button->setEnabled(!saving);
        }
    });

    if (m_product) {
        m_code->setText(m_product->code);
        m_nom->setText(m_product->nom);
        m_prixAchat->setText(core::formatDecimal(m_product->prixAchat));
        m_prixVente1->setText(core::formatDecimal(m_product->prixVente));
        // An absent price 2 or 3 leaves its field empty; writing 0 there would show a price the
        // product does not have.
        if (m_product->prixVente2) {
            m_prixVente2->setText(core::formatDecimal(*m_product->prixVente2));
        }
        if (m_product->prixVente3) {
            m_prixVente3->setText(core::formatDecimal(*m_product->prixVente3));
        }
        m_unite->setText(m_product->unite);
        if (m_product->stockMin) {
            m_stockMin->setText(QString::number(*m_product->stockMin));
        }
        m_delais->setText(m_product->delais);
        m_categoryId = m_product->idCategorie;
        m_importance = m_product->idRankProduit;
        m_imageName = m_product->image;
    } else {
        m_unite->setText(QStringLiteral("pi\u00e8ce"));
    }
    // Finds the row by its value: importance 2 is row 1. A stored value outside 1 to 3 finds no
    // row, so the box shows nothing while form() still returns the value.
    m_importanceBox->setCurrentIndex(m_importanceBox->findData(m_importance));
    updatePicture();
    loadCategories();
    // The form opens where a product starts, its code (a scanner types it there), not on the
    // picture's buttons above it.
    m_code->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> ProductFormDialog::ask(QWidget *parent,
                                              const std::optional<Product> &product)
{
    return FormDialog::ask(new ProductFormDialog(product, parent));
}

QWidget *ProductFormDialog::buildPictureLine()
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_picture = new ProductImage(QString(), 72);
    m_picture->setObjectName(QStringLiteral("productPicture"));
    row->addWidget(m_picture);
    m_pickButton = new QPushButton;
    m_pickButton->setObjectName(QStringLiteral("pickImageButton"));
    m_pickButton->setProperty("look", QStringLiteral("outlined"));
    m_pickButton->setIcon(core::materialIcon(QStringLiteral("photo"), core::palette::kPrimary, 18));
    core::bindText(m_pickButton, "prod_choisir_image");
    connect(m_pickButton, &QPushButton::clicked, this, [this] { pickProductImage(); });
    row->addWidget(m_pickButton);
    m_removeButton = new QPushButton;
    m_removeButton->setObjectName(QStringLiteral("removeImageButton"));
    m_removeButton->setProperty("look", QStringLiteral("text"));
    core::bindText(m_removeButton, "prod_retirer_image");
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removePicture(); });
    row->addWidget(m_removeButton);
    row->addStretch();
    return line;
}

void ProductFormDialog::buildFields()
{
    QVBoxLayout *column = fieldsLayout();
    column->addWidget(buildPictureLine());

    m_code = textField("codeEdit", kTextLimit);
    m_nom = textField("nomEdit", kTextLimit);
    column->addWidget(pair(labelledField("prod_code", m_code), labelledField("prod_nom", m_nom)));

    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryCombo"));
    // activated comes only from a choice by the user, so refilling the box in setCategories()
    // cannot overwrite m_categoryId.
    connect(m_category, &QComboBox::activated, this,
            [this](int index) { m_categoryId = m_category->itemData(index).toLongLong(); });
    m_newCategory = new QToolButton;
    m_newCategory->setObjectName(QStringLiteral("newCategoryButton"));
    m_newCategory->setProperty("look", QStringLiteral("tonal"));
    m_newCategory->setIcon(core::materialIcon(QStringLiteral("add"), core::palette::kPrimary));
    core::bindToolTip(m_newCategory, "prod_nouvelle_categorie");
    connect(m_newCategory, &QToolButton::clicked, this, [this] { createCategoryFromForm(); });
    auto *categoryLine = new QWidget;
    auto *categoryRow = new QHBoxLayout(categoryLine);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->addWidget(m_category, 1);
    categoryRow->addWidget(m_newCategory);
    column->addWidget(labelledField("prod_categorie", categoryLine));

    m_prixAchat = priceField("prixAchatEdit");
    m_prixVente1 = priceField("prixVente1Edit");
    m_prixVente2 = priceField("prixVente2Edit");
    m_prixVente3 = priceField("prixVente3Edit");
    column->addWidget(pair(labelledField("prod_prix_achat", m_prixAchat),
                           labelledField("prod_prix_vente1", m_prixVente1)));
    column->addWidget(pair(labelledField("prod_prix_vente2", m_prixVente2, "prod_prix_optionnel"),
                           labelledField("prod_prix_vente3", m_prixVente3, "prod_prix_optionnel")));

    m_unite = textField("uniteEdit", kTextLimit);
    QAction *units = m_unite->addAction(core::materialIcon(QStringLiteral("arrow_drop_down")),
                                        QLineEdit::TrailingPosition);
    core::bindText(units, "prod_unites_proposees");
    connect(units, &QAction::triggered, this, [this] { showUnitMenu(); });
    core::makeTabStop(m_unite, units);
    m_stockMin = textField("stockMinEdit");
    m_stockMin->setInputMethodHints(Qt::ImhDigitsOnly);
    core::guardAmountField(m_stockMin);
    column->addWidget(pair(labelledField("prod_unite", m_unite),
                           labelledField("prod_stock_min", m_stockMin, "prod_stock_min_aide")));

    m_importanceBox = new QComboBox;
    m_importanceBox->setObjectName(QStringLiteral("importanceCombo"));
    // Rows start without text and carry the importance as data; the retranslate handler builds
    // each label from that data, so value 3 looks up rank_produit_3. Renaming the rows leaves the
    // selection alone.
    for (int value = 1; value <= 3; ++value) {
        m_importanceBox->addItem(QString(), value);
    }
    core::onRetranslate(m_importanceBox, [this] {
        for (int i = 0; i < m_importanceBox->count(); ++i) {
            m_importanceBox->setItemText(
                i,
                core::tr(
                    QStringLiteral("rank_produit_%1").arg(m_importanceBox->itemData(i).toInt())));
        }
    });
    connect(m_importanceBox, &QComboBox::activated, this,
            [this](int index) { m_importance = m_importanceBox->itemData(index).toInt(); });
    m_delais = textField("delaisEdit", kTextLimit);
    column->addWidget(pair(labelledField("prod_rank", m_importanceBox),
                           labelledField("prod_delais", m_delais, "prod_delais_aide")));
}

ProductForm ProductFormDialog::form() const
{
    ProductForm form;
    form.code = m_code->text();
    form.nom = m_nom->text();
    // Read from the member, not from the box, so a save made before the category list arrives
    // still keeps the product's category.
    form.idCategorie = m_categoryId;
    form.prixAchat = m_prixAchat->text();
    form.prixVente = m_prixVente1->text();
    form.prixVente2 = m_prixVente2->text();
    form.prixVente3 = m_prixVente3->text();
    form.unite = m_unite->text();
    form.stockMin = m_stockMin->text();
    form.delais = m_delais->text();
    form.idRankProduit = m_importance;
    return form;
}

void ProductFormDialog::loadCategories()
{
    // The query captures nothing of the dialog and uses only the database it is given. The
    // callback reads m_categoryId when the list arrives, not when it was requested, so a choice
    // made in between is the one selected.
    core::runOnDatabase(
        this, [](core::SqlRunner &db) { return listCategories(db); },
        [this](std::vector<Category> categories) {
            setCategories(std::move(categories), m_categoryId);
        },
        [this](const QString &) { showErrorKey(QStringLiteral("users_err_db")); });
}

void ProductFormDialog::setCategories(std::vector<Category> categories,
                                      std::optional<qint64> chosen)
{
    FormCategories settled = settleFormCategories(std::move(categories), chosen);
    const bool countChanged = settled.categories.size() != m_categories.size();
    m_categories = std::move(settled.categories);
    m_categoryId = settled.chosen;
    if (countChanged || m_category->count() != static_cast<int>(m_categories.size())) {
        m_category->clear();
        for (const Category &category : m_categories) {
            m_category->addItem(category.nom, category.id);
        }
    }
    // Index -1 leaves the box without a selection; findData() gives the same -1 for an id that has
    // no row.
    m_category->setCurrentIndex(m_categoryId ? m_category->findData(*m_categoryId) : -1);
}

// Must follow each change to m_imageName or m_pickedBytes. Both are passed on because ProductImage
// prefers the bytes and falls back to the stored name when there are none.
void ProductFormDialog::updatePicture()
{
    m_picture->setImageName(m_imageName);
    m_picture->setBytes(m_pickedBytes);
    m_removeButton->setVisible(!m_imageName.isEmpty() || m_pickedBytes.has_value());
}

void ProductFormDialog::pickProductImage()
{
    std::optional<QString> path;
    if (auto answer = pictureFileSeam().take(this)) {
        path = *answer;
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this);
        if (!chosen.isEmpty()) {
            path = chosen;
        }
    }
    if (!path) {
        return;
    }
    // Only a file that holds a picture is taken: a document or a video picked by mistake would be
    // copied into the pictures folder whole.
    QImageReader reader(*path);
    // The content decides, not the extension: a PNG named photo.jpg passes. canRead() does not
    // decode the whole picture, so a damaged one may pass and then show the placeholder.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        showErrorKey(QStringLiteral("prod_err_pas_image"));
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        showErrorKey(QStringLiteral("prod_err_image"));
        return;
    }
    // Reached only after both checks, so a refused file leaves the earlier pick in place. Keeping
    // the bytes rather than the path means the file may be moved or deleted before the save.
    m_pickedBytes = file.readAll();
    // Taken from the file's name, so photo.JPG gives JPG and a name without a dot gives none;
    // productImageName() lowers the case and uses png for none.
    m_pickedExtension = pickedImageExtension(*path);
    updatePicture();
    // A picture taken answers the refusal of one picked before.
    if (errorKey() == QLatin1String("prod_err_pas_image") ||
        errorKey() == QLatin1String("prod_err_image")) {
        showErrorKey(QString());
    }
}

// Drops the stored name and the pick together: with a.png stored and another picture picked, one
// click leaves no picture instead of going back to a.png.
void ProductFormDialog::removePicture()
{
    m_imageName.clear();
    m_pickedBytes.reset();
    m_pickedExtension.reset();
    updatePicture();
}

void ProductFormDialog::submitProductForm()
{
    // This method is public and can be called again during a save, which would otherwise start a
    // second one.
    if (isSaving()) {
        return;
    }
    // One snapshot is both validated and saved, so typing during the save cannot slip in a value
    // that was not checked.
    const ProductForm typed = form();
    if (const std::optional<QString> error = validateProductForm(typed)) {
        showErrorKey(*error);
        return;
    }
    const std::optional<qint64> id =
        m_product ? std::optional<qint64>(m_product->id) : std::nullopt;
    // Comes from the product as opened, since m_imageName may have changed: after removing a.png
    // the latter is empty while storedImage is still a.png, so the save receives both states.
    const QString storedImage = m_product ? m_product->image : QString();
    const PictureChoice picture{m_imageName, m_pickedBytes, m_pickedExtension};
    // Captures copies and not the dialog, so the work on the database reads no widget.
    saveOnDatabase([id, storedImage, typed, picture](core::SqlRunner &db) {
        return saveProductWithPicture(db, id, storedImage, typed, picture);
    });
}

void ProductFormDialog::createCategoryFromForm()
{
    const std::optional<QString> name = NewCategoryDialog::ask(this);
    // Only a cancelled dialog stops here; an empty name goes on to addCategory(), whose refusal
    // comes back as an error key.
    if (!name) {
        return;
    }
    core::runOnDatabase(
        this, [name = *name](core::SqlRunner &db) { return addCategory(db, name); },
        [this](NewCategory created) {
            if (created.errorKey) {
                showErrorKey(*created.errorKey);
                return;
            }
            // Set before the reload, so that setCategories() receives the new id as the chosen
            // one. Until the list arrives the box shows the old choice, but form() already returns
            // the new id.
            m_categoryId = created.id;
            showErrorKey(QString());
            loadCategories();
        },
        [this](const QString &) { showErrorKey(QStringLiteral("users_err_db")); });
}

// The unit's word doubles as the end of its translation key, so only the label follows the
// language. The actions belong to parent and are deleted with it.
QList<QAction *> ProductFormDialog::buildUnitMenuItems(QObject *parent)
{
    QList<QAction *> items;
    for (const char *unit : catalogue::kProductUnits) {
        const QString value = QString::fromUtf8(unit);
        auto *action = new QAction(core::tr(QStringLiteral("unite_") + value), parent);
        connect(action, &QAction::triggered, this, [this, value] {
            m_unite->setText(value);
            m_unite->setCursorPosition(static_cast<int>(value.size()));
        });
        items.append(action);
    }
    return items;
}

void ProductFormDialog::showUnitMenu()
{
    // popup() returns at once, so the menu has to outlive this call and is deleted only when the
    // next one opens, along with the actions it owns. Building it again gives the labels the
    // current language.
    delete m_unitMenu;
    m_unitMenu = new QMenu(this);
    m_unitMenu->setObjectName(QStringLiteral("unitMenu"));
    m_unitMenu->addActions(buildUnitMenuItems(m_unitMenu));
    m_unitMenu->popup(m_unite->mapToGlobal(QPoint(0, m_unite->height())));
}

} // namespace catalogue
