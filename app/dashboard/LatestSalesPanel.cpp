/*
 * Shows the latest sales as a table on a painted card, or a line of text when there are none.
 * setSales keeps a copy of the list, switches between table and text and calls fillTable; a
 * language change refills the table from the same copy. A row's number is its position in m_sales,
 * which is how openSale finds the sale behind a click or a key, so the table must keep the order
 * of the list.
 */
#include "dashboard/LatestSalesPanel.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/RouteTable.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "dashboard/StatCardsPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dashboard {
namespace {

namespace palette = core::palette;

// The order is that of the header labels set in the constructor; ColumnCount, being last, is the
// number of columns.
enum Column { NumColumn, DateColumn, ClientColumn, AmountColumn, ColumnCount };

// Numbers, dates and amounts keep their own left-to-right order inside an Arabic row.
QTableWidgetItem *item(const QString &text, Qt::Alignment alignment = Qt::AlignLeading)
{
    // The item has no owner until setItem hands it to the table. Callers give the horizontal
    // alignment only; the vertical centring is added here.
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment | Qt::AlignVCenter);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

} // namespace

LatestSalesPanel::LatestSalesPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("latestSales"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 4, 8, 8);
    header->setSpacing(8);
    header->addWidget(core::iconLabel(core::menuIcon(QStringLiteral("/historique_vente")),
                                      palette::kPrimary, 24));
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("latestSalesTitle"));
    QFont semiBold = title->font();
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    core::bindText(title, "home_dernieres");
    header->addWidget(title, 1);
    auto *all = new QPushButton;
    all->setObjectName(QStringLiteral("allSalesButton"));
    all->setProperty("look", QStringLiteral("text"));
    core::bindText(all, "home_tout_voir");
    connect(all, &QPushButton::clicked, this,
            [] { core::navigateTo(QStringLiteral("/historique_vente")); });
    header->addWidget(all);
    column->addLayout(header);

    // This widget only keeps a row one pixel high free in the layout; paintEvent draws the line at
    // its geometry.
    m_divider = new QWidget;
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);

    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("noSalesText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("look", QStringLiteral("help"));
    m_empty->setContentsMargins(16, 24, 16, 16);
    core::bindText(m_empty, "home_aucune");
    column->addWidget(m_empty);

    m_table = new QTableWidget(0, ColumnCount);
    m_table->setObjectName(QStringLiteral("latestSalesTable"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows go from sale to sale; Tab leaves the table (Qt's table keeps it, from cell to
    // cell, and the keyboard never got out).
    m_table->setTabKeyNavigation(false);
    // Without a vertical scroll bar the table has to be as tall as its rows: AdjustToContents
    // makes its size hint follow them, and the Fixed policy holds it to that hint. The Ignored
    // width lets the card decide how wide the table is, not its columns.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Qt keeps a column at least as wide as the widest glyph of the font, and the Arabic font has
    // glyphs of a hundred pixels and more: the table would scroll sideways and cut the amounts.
    m_table->horizontalHeader()->setMinimumSectionSize(
        m_table->fontMetrics().horizontalAdvance(QStringLiteral("888")));
    // Has to follow the call that sets the mode of all sections, which would overwrite it. The
    // client column takes the width the other three leave.
    m_table->horizontalHeader()->setSectionResizeMode(ClientColumn, QHeaderView::Stretch);
    m_table->setCursor(Qt::PointingHandCursor);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row) { openSale(row); });
    // Activation adds the keyboard, such as Enter on the current row.
    connect(m_table, &QTableWidget::cellActivated, this, [this](int row) { openSale(row); });
    column->addWidget(m_table);
    core::onRetranslate(m_table, [this] {
        m_table->setAccessibleName(core::tr("home_dernieres"));
        // This creates the header items, so it must come before horizontalHeaderItem, which
        // answers null for a column without one.
        m_table->setHorizontalHeaderLabels({core::tr("col_num"), core::tr("col_date"),
                                            core::tr("col_client"), core::tr("col_montant")});
        m_table->horizontalHeaderItem(AmountColumn)
            ->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // The cells hold translated text too, such as the walk-in client's label, so they are made
        // again in the new language.
        fillTable();
    });
    // Until the first figures arrive the panel has no sales, so the table starts hidden behind the
    // text.
    setSales({});
}

void LatestSalesPanel::setSales(const std::vector<LatestSale> &sales)
{
    // Stored before fillTable, which reads m_sales and not the argument.
    m_sales = sales;
    m_empty->setVisible(m_sales.empty());
    m_table->setVisible(!m_sales.empty());
    fillTable();
}

void LatestSalesPanel::fillTable()
{
    // A shorter list drops the rows beyond it here. In the rows that stay, setItem deletes the
    // item it replaces, so refilling does not pile items up.
    m_table->setRowCount(static_cast<int>(m_sales.size()));
    for (std::size_t i = 0; i < m_sales.size(); ++i) {
        const LatestSale &sale = m_sales[i];
        const int row = static_cast<int>(i);
        QTableWidgetItem *num = item(core::isolateNumber(sale.num));
        QFont semiBold = m_table->font();
        semiBold.setWeight(QFont::DemiBold);
        num->setFont(semiBold);
        m_table->setItem(row, NumColumn, num);
        m_table->setItem(row, DateColumn,
                         item(core::isolateNumber(core::formatStoredDate(sale.date))));
        m_table->setItem(row, ClientColumn, item(latestSaleClient(sale)));
        m_table->setItem(row, AmountColumn,
                         item(core::formatMoneyDisplay(sale.montant), Qt::AlignTrailing));
    }
}

void LatestSalesPanel::openSale(int row)
{
    // Keeps the index below within m_sales; a row outside the list opens nothing.
    if (row < 0 || row >= static_cast<int>(m_sales.size())) {
        return;
    }
    // The detail page is given the sale's id, as a qint64 inside the variant, and not the number
    // shown in the row.
    core::navigateTo(QStringLiteral("/historique_vente_detail"),
                     QVariant::fromValue(m_sales[static_cast<std::size_t>(row)].id));
}

void LatestSalesPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardFace(painter, rect());
    // The divider is a direct child, so its geometry is already in this panel's coordinates and
    // follows the layout.
    painter.fillRect(m_divider->geometry(), palette::kDivider);
}

} // namespace dashboard
