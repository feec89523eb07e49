#include "catalogue/ProductFormDialog.h"

#include "catalogue/ProductImage.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductUnits.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/ResponsiveRow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace catalogue {
namespace {

constexpr int kDialogWidth = 520;
constexpr int kTextLimit = 255;
constexpr int kOpeningFieldsHeight = 460;
const QColor kNewColour(0x0D, 0x6E, 0xFD);
const QColor kEditColour(0xFF, 0xC1, 0x07);

// The small turning ring that stands for the save button's label while saving.
class BusyRing final : public QWidget
{
public:
    explicit BusyRing(const QColor &colour, QWidget *parent = nullptr)
        : QWidget(parent), m_colour(colour)
    {
        setFixedSize(18, 18);
        m_timer.setInterval(60);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(2, 2, 14, 14), -m_angle * 16, 270 * 16);
    }

private:
    QColor m_colour;
    QTimer m_timer;
    int m_angle = 0;
};

QLineEdit *textField(const char *objectName, int maxLength = 0)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    return edit;
}

// A price field: a decimal keyboard and the grey "DA" at its end, on the side where the
// interface's direction ends.
class PriceEdit final : public QLineEdit
{
public:
    PriceEdit()
    {
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto *suffix = new QLabel(QStringLiteral("DA"));
        suffix->setStyleSheet(QStringLiteral("color: #6C757D; background: transparent;"));
        auto *inside = new QHBoxLayout(this);
        inside->setContentsMargins(10, 0, 10, 0);
        inside->addStretch();
        inside->addWidget(suffix);
        reserveRoom();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) {
            reserveRoom();
        }
    }

private:
    // Text margins are absolute: the room for the suffix moves with the direction.
    void reserveRoom()
    {
        constexpr int kRoom = 28;
        setTextMargins(layoutDirection() == Qt::RightToLeft ? QMargins(kRoom, 0, 0, 0)
                                                            : QMargins(0, 0, kRoom, 0));
    }
};

QLineEdit *priceField(const char *objectName)
{
    auto *edit = new PriceEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

// A field under its label, with an optional note under it.
QWidget *labelledField(const char *labelKey, QWidget *field, const char *noteKey = nullptr)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel;
    core::bindText(label, labelKey);
    column->addWidget(label);
    column->addWidget(field);
    if (noteKey) {
        auto *note = new QLabel;
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #6C757D;"));
        QFont small = note->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        note->setFont(small);
        core::bindText(note, noteKey);
        column->addWidget(note);
    }
    return box;
}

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

core::PromptSeam<std::optional<QString>> &categoryNameSeam()
{
    static core::PromptSeam<std::optional<QString>> seam;
    return seam;
}

NewCategoryDialog::NewCategoryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newCategoryDialog"));
    core::bindWindowTitle(this, "prod_nouvelle_categorie");
    setMinimumWidth(360);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel;
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    core::bindText(title, "prod_nouvelle_categorie");
    column->addWidget(title);
    m_name = textField("categoryNameEdit", kTextLimit);
    column->addWidget(labelledField("prod_categorie", m_name));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("look", QStringLiteral("text"));
    core::bindText(cancel, "annuler");
    auto *save = new QPushButton;
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("look", QStringLiteral("primary"));
    core::bindText(save, "enregistrer");
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_name, &QLineEdit::returnPressed, this, &QDialog::accept);
    m_name->setFocus();
}

QString NewCategoryDialog::text() const
{
    return m_name->text();
}

std::optional<QString> NewCategoryDialog::ask(QWidget *parent)
{
    if (auto answer = categoryNameSeam().take(parent)) {
        return *answer;
    }
    NewCategoryDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.text();
}

ProductFormDialog::ProductFormDialog(const std::optional<Product> &product, QWidget *parent)
    : core::FormDialog(product.has_value(), parent), m_product(product)
{
    setObjectName(QStringLiteral("productFormDialog"));
    setTitleKeys("prod_ajouter", "prod_modifier_titre");
    // A window narrower than the form gets the form at its own width, so no field is cut off.
    const int windowWidth = parent ? core::layoutWindow(parent)->width() : 0;
    setFixedWidth(windowWidth > 0 ? std::min(kDialogWidth, windowWidth) : kDialogWidth);

    // The coloured band heads the dialog edge to edge; the fields scroll under it.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->insertWidget(0, buildHeader());
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *body = buildBody();
    scroll->setWidget(body);
    // The form opens tall enough to show most fields; the rest scrolls.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), kOpeningFieldsHeight));
    fieldsLayout()->addWidget(scroll, 1);
    column->setStretchFactor(fieldsLayout(), 1);
    if (QLayout *buttons = column->itemAt(column->count() - 1)->layout()) {
        buttons->setContentsMargins(24, 12, 24, 18);
    }
    styleButtons();
    connect(this, &core::FormDialog::saveRequested, this, [this] { submitProductForm(); });

    if (m_product) {
        m_code->setText(m_product->code);
        m_nom->setText(m_product->nom);
        m_prixAchat->setText(core::formatDecimal(m_product->prixAchat));
        m_prixVente1->setText(core::formatDecimal(m_product->prixVente));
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
    m_importanceBox->setCurrentIndex(m_importanceBox->findData(m_importance));
    updatePicture();
    loadCategories();
}

QWidget *ProductFormDialog::buildHeader()
{
    const bool edit = m_product.has_value();
    auto *band = new QFrame;
    band->setObjectName(QStringLiteral("formHeader"));
    band->setStyleSheet(
        QStringLiteral("QFrame#formHeader { background: %1; border-top-left-radius: 28px; "
                       "border-top-right-radius: 28px; }")
            .arg((edit ? kEditColour : kNewColour).name()));
    const QColor ink = edit ? QColor(Qt::black) : QColor(Qt::white);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(12);
    row->addWidget(
        core::iconLabel(edit ? QStringLiteral("edit") : QStringLiteral("add_box"), ink, 26));
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("formTitle"));
    QFont font = title->font();
    font.setPointSizeF(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name()));
    core::bindText(title, edit ? "prod_modifier_titre" : "prod_ajouter");
    row->addWidget(title, 1);
    return band;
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
    m_pickButton->setIcon(
        core::materialIcon(QStringLiteral("photo"), QColor(0x0D, 0x6E, 0xFD), 18));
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

QWidget *ProductFormDialog::buildBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(14);

    // The error banner stands at the top of the fields, inside the scrolling part.
    if (auto *banner = findChild<QLabel *>(QStringLiteral("errorBanner"))) {
        column->addWidget(banner);
    }

    column->addWidget(buildPictureLine());

    m_code = textField("codeEdit", kTextLimit);
    m_nom = textField("nomEdit", kTextLimit);
    column->addWidget(pair(labelledField("prod_code", m_code), labelledField("prod_nom", m_nom)));

    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryCombo"));
    connect(m_category, &QComboBox::activated, this,
            [this](int index) { m_categoryId = m_category->itemData(index).toLongLong(); });
    m_newCategory = new QToolButton;
    m_newCategory->setObjectName(QStringLiteral("newCategoryButton"));
    m_newCategory->setIcon(core::materialIcon(QStringLiteral("add"), QColor(0x0D, 0x6E, 0xFD)));
    m_newCategory->setStyleSheet(QStringLiteral(
        "QToolButton { background: #E7F1FF; border: none; border-radius: 8px; padding: 6px; }"));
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
    connect(units, &QAction::triggered, this, [this] { showUnitMenu(); });
    m_stockMin = textField("stockMinEdit");
    m_stockMin->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(pair(labelledField("prod_unite", m_unite),
                           labelledField("prod_stock_min", m_stockMin, "prod_stock_min_aide")));

    m_importanceBox = new QComboBox;
    m_importanceBox->setObjectName(QStringLiteral("importanceCombo"));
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
    column->addStretch();
    return body;
}

void ProductFormDialog::styleButtons()
{
    const bool edit = m_product.has_value();
    const QColor ink = edit ? QColor(Qt::black) : QColor(Qt::white);
    QPushButton *save = saveButton();
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; font-weight: 600; "
                       "border-radius: 6px; padding: 8px 16px; min-height: 20px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg((edit ? kEditColour : kNewColour).name(), ink.name(),
                 (edit ? kEditColour : kNewColour).lighter(140).name()));
    auto *inside = new QHBoxLayout(save);
    inside->setContentsMargins(0, 0, 0, 0);
    m_busy = new BusyRing(ink);
    m_busy->setObjectName(QStringLiteral("savingIndicator"));
    m_busy->hide();
    inside->addWidget(m_busy, 0, Qt::AlignCenter);
}

ProductForm ProductFormDialog::form() const
{
    ProductForm form;
    form.code = m_code->text();
    form.nom = m_nom->text();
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

void ProductFormDialog::setBusy(bool busy)
{
    setSaving(busy);
    for (QWidget *button :
         std::initializer_list<QWidget *>{m_pickButton, m_removeButton, m_newCategory}) {
        button->setEnabled(!busy);
    }
    // The ring stands in the label's place; the label's key is kept for a language switch.
    QPushButton *save = saveButton();
    save->setText(busy ? QString() : core::tr(m_product ? "enregistrer_modifs" : "enregistrer"));
    m_busy->setVisible(busy);
}

void ProductFormDialog::loadCategories()
{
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
    m_category->setCurrentIndex(m_categoryId ? m_category->findData(*m_categoryId) : -1);
}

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
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        showErrorKey(QStringLiteral("prod_err_image"));
        return;
    }
    m_pickedBytes = file.readAll();
    m_pickedExtension = pickedImageExtension(*path);
    updatePicture();
}

void ProductFormDialog::removePicture()
{
    m_imageName.clear();
    m_pickedBytes.reset();
    m_pickedExtension.reset();
    updatePicture();
}

void ProductFormDialog::submitProductForm()
{
    if (isSaving()) {
        return;
    }
    const ProductForm typed = form();
    if (const std::optional<QString> error = validateProductForm(typed)) {
        showErrorKey(*error);
        return;
    }
    showErrorKey(QString());
    setBusy(true);
    const std::optional<qint64> id =
        m_product ? std::optional<qint64>(m_product->id) : std::nullopt;
    const QString storedImage = m_product ? m_product->image : QString();
    const PictureChoice picture{m_imageName, m_pickedBytes, m_pickedExtension};
    core::runOnDatabase(
        this,
        [id, storedImage, typed, picture](core::SqlRunner &db) {
            return saveProductWithPicture(db, id, storedImage, typed, picture);
        },
        [this](core::OperationResult result) {
            if (result.ok) {
                Q_EMIT saved(result.key);
                accept();
                return;
            }
            setBusy(false);
            showErrorKey(result.key);
        },
        [this](const QString &) {
            setBusy(false);
            showErrorKey(QStringLiteral("users_err_db"));
        });
}

void ProductFormDialog::createCategoryFromForm()
{
    const std::optional<QString> name = NewCategoryDialog::ask(this);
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
            m_categoryId = created.id;
            showErrorKey(QString());
            loadCategories();
        },
        [this](const QString &) { showErrorKey(QStringLiteral("users_err_db")); });
}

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
    delete m_unitMenu;
    m_unitMenu = new QMenu(this);
    m_unitMenu->setObjectName(QStringLiteral("unitMenu"));
    m_unitMenu->addActions(buildUnitMenuItems(m_unitMenu));
    m_unitMenu->popup(m_unite->mapToGlobal(QPoint(0, m_unite->height())));
}

} // namespace catalogue
