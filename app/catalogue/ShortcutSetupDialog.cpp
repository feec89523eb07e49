/*
 * Lets the user tick which products of a category are its shortcuts, and saves the ticks. The
 * constructor loads the categories; showCategories selects the first, selectShortcutCategory loads
 * its products and showProducts fills the list. From then on m_selection holds the ticks and the
 * list items only display them, so rows hidden by the search keep theirs. m_categoryId,
 * m_products, m_selection and the list rows describe the same category and are replaced together
 * in showProducts. Row n of the list is m_products[n].
 */
#include "catalogue/ShortcutSetupDialog.h"

#include "catalogue/ProductStore.h"
#include "core/db/DatabaseThread.h"
#include "core/dialogs/ClickOutside.h"
#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/ListFilter.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Palette.h"
#include "core/ui/RecordCard.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace catalogue {
namespace {

// The fields take a square of 460 pixels; the band and the buttons come around it.
constexpr int kFieldsSide = 460;
// Comes to 600 pixels; the constructor lowers it when the window is shorter.
constexpr int kDialogHeight = kFieldsSide + 140;
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

// A check line: the box, the product's name and under it its code in grey.
class CheckLineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Makes room for two lines of text plus 14 pixels: a font 16 pixels high gives 2 * 16 + 14 =
    // 46.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize single = QStyledItemDelegate::sizeHint(option, index);
        return {single.width(), option.fontMetrics.height() * 2 + 14};
    }

    // A click anywhere on the line ticks or unticks it, not only on its box.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Key events are not mouse events and give null here, so they go to the base class, which
        // lets the keyboard tick a line.
        const auto *mouse = dynamic_cast<QMouseEvent *>(event);
        if (!mouse || mouse->button() != Qt::LeftButton ||
            !option.rect.contains(mouse->position().toPoint())) {
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
        // The tick changes on release only. Other left-button events on the line are consumed
        // without effect, and none reaches the base class, which would toggle the tick a second
        // time for a click on the box.
        if (event->type() == QEvent::MouseButtonRelease) {
            const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // The name is taken out of the option, so the style draws the background and the box but
        // no text; the two lines are drawn by hand below.
        const QString name = item.text;
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        const int lineHeight = option.fontMetrics.height();
        // Centres the two lines as a block: in a rectangle 46 pixels high with lines of 16, the
        // first starts (46 - 32) / 2 = 7 pixels down.
        const int top = text.top() + (text.height() - 2 * lineHeight) / 2;
        const Qt::Alignment start = Qt::AlignVCenter | Qt::AlignLeading;
        painter->save();
        painter->setPen(core::palette::kInk);
        painter->drawText(QRect(text.left(), top, text.width(), lineHeight), start,
                          core::elidedIsolated(name, option.fontMetrics, text.width()));
        painter->setPen(core::palette::kMuted);
        painter->drawText(QRect(text.left(), top + lineHeight, text.width(), lineHeight), start,
                          core::elidedIsolated(index.data(kCodeRole).toString(), option.fontMetrics,
                                               text.width()));
        painter->restore();
    }
};

} // namespace

ShortcutSetupDialog::ShortcutSetupDialog(QWidget *parent) : core::FormDialog(false, parent)
{
    setObjectName(QStringLiteral("shortcutSetupDialog"));
    // Nothing is lost by closing it: a click outside cancels it.
    core::closeOnClickOutside(this);
    setTitleKeys("racc_ajouter", "racc_ajouter");
    setFormWidth(kFieldsSide);
    const QWidget *window = parent ? core::layoutWindow(parent) : nullptr;
    // A window 500 pixels high gives a dialog of 500. Without a parent, or with a window that has
    // no height yet, the full height is used.
    setFixedHeight(window && window->height() > 0 ? std::min(kDialogHeight, window->height())
                                                  : kDialogHeight);
    letFieldsFillHeight();

    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryField"));
    // activated is sent for the user's choices only, so the setCurrentIndex calls in
    // showCategories and showProducts do not start another load.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        selectShortcutCategory(m_category->itemData(index).toLongLong());
    });

    m_search = core::textField("productSearch");
    m_search->addAction(core::materialIcon(QStringLiteral("search"), core::palette::kMuted),
                        QLineEdit::LeadingPosition);
    core::bindPlaceholder(m_search, "racc_recherche_produit");
    core::keepEnterInField(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &ShortcutSetupDialog::applySearch);

    auto *help = new core::WrappedLabel;
    help->setObjectName(QStringLiteral("shortcutHelp"));
    help->setProperty("look", QStringLiteral("help"));
    // Only the size is set: the family follows the language's font.
    core::onRetranslate(help, [help] { help->setFont(core::sizedFont(QFont(), 12)); });
    core::bindText(help, "racc_aide");

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("productChecks"));
    // A view does not own its delegate; the list is passed as parent so that the delegate is
    // deleted with it.
    m_list->setItemDelegate(new CheckLineDelegate(m_list));
    // The lines all have the same height, so the view need not measure each one.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    core::onRetranslate(m_list, [this] { m_list->setAccessibleName(core::tr("racc_ajouter")); });
    connect(m_list, &QListWidget::itemChanged, this, &ShortcutSetupDialog::itemTicked);
    m_none = new QLabel;
    m_none->setObjectName(QStringLiteral("noProduct"));
    m_none->setProperty("look", QStringLiteral("help"));
    m_none->setAlignment(Qt::AlignCenter);
    core::bindText(m_none, "prod_aucun");

    auto *listBox = new QWidget;
    // The list takes the height left and scrolls by itself; the fields around it never scroll.
    listBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_listOrNone = new QStackedLayout(listBox);
    m_listOrNone->addWidget(m_list);
    m_listOrNone->addWidget(m_none);

    fieldsLayout()->addWidget(core::labelledField("prod_categorie", m_category));
    fieldsLayout()->addWidget(m_search);
    fieldsLayout()->addWidget(help);
    fieldsLayout()->addWidget(listBox, 1);

    connect(this, &core::FormDialog::saveRequested, this,
            &ShortcutSetupDialog::submitShortcutSetup);
    updateSaveButton();
    // The list is still empty, so this shows m_none until products arrive. It needs m_search,
    // m_list and m_listOrNone to exist already.
    applySearch();

    core::runOnDatabase(
        this, [](core::SqlRunner &db) { return listCategories(db); },
        [this](std::vector<Category> categories) { showCategories(std::move(categories)); },
        [](const QString &) {
            // Without categories there is nothing to set up; the dialog stays empty.
        });
}

core::PromptSeam<bool> &shortcutSetupSeam()
{
    static core::PromptSeam<bool> seam;
    return seam;
}

bool ShortcutSetupDialog::ask(QWidget *parent)
{
    // An answer waiting in the seam is returned before any dialog is built.
    if (const auto answer = shortcutSetupSeam().take(parent)) {
        return *answer;
    }
    return FormDialog::ask(new ShortcutSetupDialog(parent)).has_value();
}

void ShortcutSetupDialog::showCategories(std::vector<Category> categories)
{
    m_categories = std::move(categories);
    m_category->clear();
    for (const Category &category : m_categories) {
        m_category->addItem(category.nom, category.id);
    }
    if (!m_categories.empty()) {
        m_category->setCurrentIndex(0);
        // Called directly because setting the index from code does not send activated. With no
        // categories nothing is selected, and saving stays disabled.
        selectShortcutCategory(m_categories.front().id);
    }
}

void ShortcutSetupDialog::selectShortcutCategory(std::optional<qint64> categoryId)
{
    if (!categoryId) {
        return;
    }
    const qint64 id = *categoryId;
    // m_categoryId is left alone until the products arrive. A save made before then still pairs
    // the previous category with its own ticks, and a failed load leaves both as they were.
    core::runOnDatabase(
        this, [id](core::SqlRunner &db) { return productsOfCategory(db, id); },
        [this, id](std::vector<ShortcutProductChoice> products) {
            showProducts(id, std::move(products));
        },
        [](const QString &) {
            // The list stays as it was; the category can be chosen again.
        });
}

void ShortcutSetupDialog::showProducts(qint64 categoryId,
                                       std::vector<ShortcutProductChoice> products)
{
    m_categoryId = categoryId;
    m_products = std::move(products);
    m_selection = ShortcutSelection(m_products);
    // While this is set, itemTicked ignores the list's change signals, so filling the list cannot
    // alter the selection just built.
    m_filling = true;
    m_list->clear();
    for (const ShortcutProductChoice &product : m_products) {
        auto *item = new QListWidgetItem(product.nom);
        item->setData(kCodeRole, product.code);
        item->setData(kIdRole, product.id);
        item->setData(Qt::AccessibleDescriptionRole, product.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_selection.isTicked(product.id) ? Qt::Checked : Qt::Unchecked);
        // Items are added in the order of m_products and are not sorted; applySearch relies on
        // that to find a row's product.
        m_list->addItem(item);
    }
    m_filling = false;
    // Puts the box back in step with the list, should another category have been picked while
    // these products were loading. findData gives -1 when the category is not in the box.
    const int shown = m_category->findData(categoryId);
    if (shown >= 0) {
        m_category->setCurrentIndex(shown);
    }
    // The new rows all start visible, so the text already in the search field has to be applied to
    // them.
    applySearch();
    updateSaveButton();
}

// Hides the rows that do not match instead of removing them, which keeps row numbers equal to
// positions in m_products. When no row passes, m_none takes the list's place.
void ShortcutSetupDialog::applySearch()
{
    const core::SearchQuery query(m_search->text());
    int shown = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        const ShortcutProductChoice &product = m_products[static_cast<std::size_t>(row)];
        const bool passes = query.matches(core::searchKey({product.code, product.nom}));
        m_list->setRowHidden(row, !passes);
        shown += passes ? 1 : 0;
    }
    // The cast gives both branches a common type; QListWidget and QLabel pointers do not convert
    // to each other.
    m_listOrNone->setCurrentWidget(shown > 0 ? static_cast<QWidget *>(m_list) : m_none);
}

void ShortcutSetupDialog::itemTicked(QListWidgetItem *item)
{
    if (m_filling) {
        return;
    }
    // The tick is recorded by product id, so it does not depend on the row or on what the search
    // hides.
    m_selection.setTicked(item->data(kIdRole).toLongLong(), item->checkState() == Qt::Checked);
}

void ShortcutSetupDialog::updateSaveButton()
{
    // m_categoryId is first set in showProducts, so saving is impossible until a category's
    // products are listed.
    saveButton()->setEnabled(m_categoryId.has_value() && !isSaving());
}

void ShortcutSetupDialog::submitShortcutSetup()
{
    // This method is public and can be called without the button, so it checks for a category
    // itself.
    if (!m_categoryId) {
        return;
    }
    const qint64 categoryId = *m_categoryId;
    // The save works on copies of the category and the ids, so a tick or another category chosen
    // while it runs does not change what is written.
    const std::vector<qint64> ids = m_selection.ids();
    // The reason of a refused save stays until the answer of this one.
    saveOnDatabase(
        [categoryId, ids](core::SqlRunner &db) { return saveShortcuts(db, categoryId, ids); },
        ErrorOnSave::Keep);
}

} // namespace catalogue
