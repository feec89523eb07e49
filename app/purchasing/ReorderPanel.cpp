/*
 * Builds the widgets of the to-order tab and keeps them in step with the shared
 * SupplierOrdersState, held by reference and so needing to outlive the panel. A rank chip, the
 * all-products chip or the search writes its value into the state and calls refilter(), which
 * hands the visible candidates to the list and recounts the bar. Ticks and quantities are edited
 * in the list, which reports back so that the bar alone is recounted. Choosing a window and
 * creating an order leave as signals for the owner to act on. Once new data is in the state,
 * showLoaded() has to run, because the list holds pointers into the state's candidates.
 */
#include "purchasing/ReorderPanel.h"

#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/Icons.h"
#include "core/ui/KeyRules.h"
#include "core/ui/PeriodChips.h"
#include "core/ui/WrappedLabel.h"
#include "purchasing/ReorderCandidateList.h"
#include "purchasing/SupplierOrdersState.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace purchasing {
namespace {

namespace palette = core::palette;

constexpr int kSearchMaxWidth = 320;
constexpr int kSupplierWidth = 300;

QString daysText(int days)
{
    return core::dayCount(days);
}

} // namespace

ReorderPanel::ReorderPanel(SupplierOrdersState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("reorderPanel"));
    auto *formula = new core::WrappedLabel;
    formula->setObjectName(QStringLiteral("formulaLabel"));
    formula->setProperty("look", QStringLiteral("lineDetail"));
    core::bindText(formula, "cmd_formule");

    m_list = new ReorderCandidateList(state.reorder);
    m_list->setEmptyTextKey("cmd_rien_a_commander");
    // Recounts the bar without calling refilter(): setRows() closes an open editor, so refiltering
    // on each key would shut the field being typed in.
    connect(m_list, &ReorderCandidateList::selectionEdited, this, &ReorderPanel::updateOrderBar);

    auto *top = new QWidget;
    auto *header = new QVBoxLayout(top);
    header->setContentsMargins(16, 12, 16, 0);
    header->setSpacing(8);
    header->addWidget(buildFilters());
    header->addWidget(formula);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    column->addWidget(m_list, 1);
    column->addWidget(buildOrderBar());

    // These texts are composed from numbers or sit beside data, so they are set again here instead
    // of being bound to one key. In the supplier box only item 0 is translated, the others being
    // supplier names; the box stays empty until showSuppliers() first fills it.
    core::onRetranslate(this, [this] {
        for (std::size_t i = 0; i < kAnalysisWindows.size(); ++i) {
            m_windowChips[i]->setText(daysText(kAnalysisWindows[i]));
        }
        if (m_suppliers->count() > 0) {
            m_suppliers->setItemText(0, core::tr("cmd_sans_fournisseur"));
        }
        updateOrderBar();
    });
    showWindow();
}

QWidget *ReorderPanel::buildFilters()
{
    auto *filters = new QWidget;
    filters->setObjectName(QStringLiteral("reorderFilters"));
    auto *band = new core::FlowLayout(filters, 8);
    for (int rank = 1; rank <= 3; ++rank) {
        QPushButton *button = core::choiceChip(QStringLiteral("rankChip_%1").arg(rank));
        core::bindText(button, QStringLiteral("rank_produit_%1").arg(rank).toLatin1().constData());
        // Checked before the signal is connected: toggled would otherwise run refilter() during
        // construction, and updateOrderBar() would use the labels and button that buildOrderBar()
        // has not made yet.
        button->setChecked(m_state.reorder.rankFilter.contains(rank));
        connect(button, &QPushButton::toggled, this, [this, rank](bool on) {
            toggleRankFilter(m_state.reorder, rank, on);
            refilter();
        });
        m_rankChips[rank - 1] = button;
        band->addWidget(button);
    }
    auto *analysis = new QLabel;
    analysis->setObjectName(QStringLiteral("analysisLabel"));
    analysis->setProperty("look", QStringLiteral("help"));
    core::bindText(analysis, "cmd_analyse");
    band->addWidget(analysis);
    // One window of three, always one chosen: a group of radio buttons, as the periods are.
    auto *windows = new QWidget;
    windows->setObjectName(QStringLiteral("analysisWindows"));
    core::markChoiceGroup(windows, "cmd_analyse");
    auto *windowRow = new QHBoxLayout(windows);
    windowRow->setContentsMargins(0, 0, 0, 0);
    windowRow->setSpacing(8);
    for (std::size_t i = 0; i < kAnalysisWindows.size(); ++i) {
        const int days = kAnalysisWindows[i];
        QPushButton *button = core::choiceChip(QStringLiteral("windowChip_%1").arg(days), windows);
        // A tap reads again even on the chosen window: it is how typed quantities are dropped.
        connect(button, &QPushButton::clicked, this, [this, days] {
            // The click has already moved the check to the tapped chip. This puts it back on the
            // state's analysisDays, so the chips keep naming the window recorded there until the
            // state changes and showWindow() runs again.
            showWindow();
            Q_EMIT windowChosen(days);
        });
        m_windowChips[i] = button;
        windowRow->addWidget(button);
    }
    band->addWidget(windows);
    m_allProducts = core::choiceChip(QStringLiteral("allProductsChip"));
    core::bindText(m_allProducts, "cmd_tous_produits");
    connect(m_allProducts, &QPushButton::toggled, this, [this](bool on) {
        m_state.reorder.allProducts = on;
        refilter();
    });
    band->addWidget(m_allProducts);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setMaximumWidth(kSearchMaxWidth);
    m_search->setMinimumWidth(200);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(core::materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    core::bindPlaceholder(m_search, "prod_recherche");
    // textChanged also fires for the clear button and for setText() from code, so the state
    // follows the field however its text changes.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.reorder.searchText = text;
        refilter();
    });
    band->addWidget(m_search);
    return filters;
}

QWidget *ReorderPanel::buildOrderBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("orderBar"));
    bar->setProperty("look", QStringLiteral("totalsBar"));

    m_suppliers = new QComboBox;
    m_suppliers->setObjectName(QStringLiteral("supplierBox"));
    m_suppliers->setFixedWidth(kSupplierWidth);
    core::bindToolTip(m_suppliers, "cmd_fournisseur");
    // activated comes from a choice made by the user, not from setCurrentIndex(), so filling the
    // box never overwrites the state's supplier. Item 0 carries no data: its invalid QVariant
    // becomes nullopt, an order without a supplier.
    connect(m_suppliers, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_suppliers->itemData(index);
        m_state.orderSupplierId =
            id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    QWidget *supplier = core::labelledField("cmd_fournisseur", m_suppliers);
    supplier->setObjectName(QStringLiteral("supplierField"));

    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("selectionCount"));
    m_count->setProperty("look", QStringLiteral("help"));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("selectionTotal"));
    m_total->setProperty("look", QStringLiteral("orderTotal"));
    auto *summaryBox = new QWidget;
    auto *summary = new QHBoxLayout(summaryBox);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(4);
    summary->addWidget(m_count);
    summary->addWidget(m_total);

    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createOrderButton"));
    m_create->setProperty("look", QStringLiteral("primary"));
    m_create->setIcon(core::materialIcon(QStringLiteral("playlist_add"), palette::kOnPrimary, 20));
    core::bindText(m_create, "cmd_creer");
    connect(m_create, &QPushButton::clicked, this, &ReorderPanel::createRequested);

    // The three spread across the bar, one under the other when the window is too narrow.
    auto *layout = new core::FlowLayout(bar, 16);
    layout->setJustified(true);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(supplier);
    layout->addWidget(summaryBox);
    layout->addWidget(m_create);
    return bar;
}

// Null when days is not one of kAnalysisWindows, so a caller has to check the result.
QPushButton *ReorderPanel::windowChip(int days) const
{
    for (std::size_t i = 0; i < kAnalysisWindows.size(); ++i) {
        if (kAnalysisWindows[i] == days) {
            return m_windowChips[i];
        }
    }
    return nullptr;
}

// takeReorderData() swaps in new candidates and gives the old ones away to be freed, which leaves
// the list's row pointers stale. refilter() replaces them, so call this before anything reads the
// list's rows again.
void ReorderPanel::showLoaded()
{
    showWindow();
    showSuppliers();
    refilter();
}

// setChecked() may emit toggled but not clicked, so showing the window does not emit windowChosen
// and start another read.
void ReorderPanel::showWindow()
{
    for (std::size_t i = 0; i < kAnalysisWindows.size(); ++i) {
        m_windowChips[i]->setChecked(kAnalysisWindows[i] == m_state.reorder.analysisDays);
    }
}

void ReorderPanel::showSuppliers()
{
    // Clearing and refilling move the current index several times; listeners to the box hear none
    // of these passing values.
    const QSignalBlocker quiet(m_suppliers);
    m_suppliers->clear();
    const QIcon truck = core::materialIcon(QStringLiteral("local_shipping"), palette::kInkSoft, 18);
    m_suppliers->addItem(truck, core::tr("cmd_sans_fournisseur"));
    for (const SupplierSummary &supplier : m_state.suppliers) {
        m_suppliers->addItem(truck, supplier.nom, supplier.id);
    }
    // findData() searches the ids stored with the items and gives a position in the box, where the
    // entry without a supplier comes first: the second supplier of the state is at index 2.
    const int chosen =
        m_state.orderSupplierId ? m_suppliers->findData(*m_state.orderSupplierId) : 0;
    m_suppliers->setCurrentIndex(std::max(0, chosen));
}

void ReorderPanel::refilter()
{
    m_list->setRows(visibleReorderCandidates(m_state.reorder));
    updateOrderBar();
}

// Works from the rows the list already holds rather than filtering again, so it matches what the
// bar counted. The pointers lead into the state's candidates and must not be kept across a load.
std::vector<const ReorderCandidate *> ReorderPanel::selection() const
{
    return selectedAmong(m_state.reorder, m_list->rows());
}

// Counts the shown rows that are ticked with a quantity above 0. With 5 at 10 and 2 at 30 ticked,
// it shows 2 lines and 110; a filter hiding the second leaves 1 line and 50, though its tick stays
// in the state and counts again once the row is back.
void ReorderPanel::updateOrderBar()
{
    const SelectionSummary selected = summariseSelection(m_state.reorder, m_list->rows());
    m_count->setText(
        core::tr("achat_nb_lignes")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(selected.count))) +
        core::partSeparator() + core::tr("cmd_total_estime") + core::labelColon());
    m_total->setText(core::formatMoneyDisplay(selected.total));
    // Nothing here watches the creating flag, so whoever changes it must call updateOrderBar() for
    // the button to follow.
    m_create->setEnabled(!m_state.creating && selected.count > 0);
}

} // namespace purchasing
