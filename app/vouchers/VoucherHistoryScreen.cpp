#include "vouchers/VoucherHistoryScreen.h"

#include "core/base/FreeAway.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/CardList.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/PeriodChips.h"
#include "vouchers/VoucherSummaryLine.h"

namespace vouchers {
namespace {

namespace palette = core::palette;

} // namespace

VoucherHistoryScreen::VoucherHistoryScreen(const VoucherHistoryKind &kind, VoucherRowsRead read,
                                           QWidget *parent)
    : core::ListScreen(kind.routeKey, parent), m_kind(kind)
{
    setState(m_state);
    setObjectName(kind.objectName);
    setTitleKey(kind.titleKey);

    m_period = new core::PeriodChips(kind.firstPeriod);
    connect(m_period, &core::PeriodChips::periodChanged, this, &VoucherHistoryScreen::reload);
    addHeaderWidget(m_period);
    addSearchField(kind.searchKey);
    m_summary = new VoucherSummaryLine(kind.creditKey);
    addHeaderFigures(m_summary, HeaderPlace::BesideSearch);
    setRows(kind.objectName + QStringLiteral("List"), kind.emptyKey,
            [this](int index) { return voucherCard(index); });

    setLoaderFor<VoucherRows>(
        [this, read = std::move(read)] {
            // The period's days and the walk-in label are read here, on the UI thread, for the
            // read to take along.
            const auto bounds = m_period->bounds();
            m_requestedWalkIn = walkInLabel();
            return std::function<VoucherRows(core::SqlRunner &)>(
                [read, bounds, walkIn = m_requestedWalkIn](core::SqlRunner &db) {
                    return read(db, bounds.first, bounds.second, walkIn);
                });
        },
        [this](VoucherRows rows) { takeRows(std::move(rows)); });

    core::onRetranslate(this, [this] {
        if (m_rowsWalkIn != walkInLabel()) {
            nameWalkInsAnew();
            filterChanged();
        }
    });
}

void VoucherHistoryScreen::nameWalkInsAnew()
{
    // The walk-in sales are named in the language of the interface at once, and searched in it
    // once their keys, made again on the reading connection, arrive.
    m_rowsWalkIn = walkInLabel();
    m_rows.setWalkInLabel(m_rowsWalkIn);
    remakeSearchKeys<VoucherRows>(
        std::make_shared<const VoucherRows>(m_rows),
        [](const VoucherRows &rows, const QString &) { return rows.makeSearchIndex(); });
}

QString VoucherHistoryScreen::walkInLabel() const
{
    return m_kind.walkInKey ? core::tr(m_kind.walkInKey) : QString();
}

VoucherHistoryScreen::~VoucherHistoryScreen()
{
    core::freeAway(std::move(m_rows));
}

void VoucherHistoryScreen::takeRows(VoucherRows rows)
{
    // Taken as they came: copying a history of several hundred thousand rows would stall the
    // window, and so would freeing the rows they replace.
    core::freeAway(std::exchange(m_rows, std::move(rows)));
    m_rowsWalkIn = m_requestedWalkIn;
    setSearchIndex(m_rows.takeSearchIndex());
    // The language changed while they were read.
    if (m_rowsWalkIn != walkInLabel()) {
        nameWalkInsAnew();
    }
    filterChanged();
}

void VoucherHistoryScreen::filterChanged()
{
    m_shown = searchMatches();
    m_summary->setTotals(m_rows.totals(m_shown));
    showRows();
}

core::RecordCard VoucherHistoryScreen::voucherCard(int index)
{
    core::RecordCard card;
    if (index < 0 || index >= rowCount()) {
        return card;
    }
    const VoucherSummaryRow row = m_rows[m_shown[static_cast<std::size_t>(index)]];
    const qint64 id = row.id;
    card.leading = {core::cardIconBadge(m_kind.icon, m_kind.iconColour, m_kind.iconFill)};
    card.title = {core::cardUserText(row.num, {}, QFont::DemiBold),
                  core::cardText(QStringLiteral("   ")), core::cardUserText(row.party)};
    QStringList parts{
        core::isolateNumber(core::formatStoredDate(row.date)),
        core::tr("achat_nb_lignes")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(row.lineCount)))};
    card.trailing = {core::cardText(core::formatMoneyDisplay(row.total), {}, QFont::Bold)};
    if (row.remainingCents > 0) {
        const QString remaining = core::labelled(
            m_kind.remainingKey,
            core::formatMoneyDisplay(static_cast<double>(row.remainingCents) / 100.0));
        // A narrow row's subtitle has no room left for the amount, which its ellipsis would
        // swallow: the amount goes beside the total, on the line the narrow row gives the total.
        if (core::isNarrow(this)) {
            card.trailing << core::cardText(core::partSeparator() + remaining, palette::kMuted);
        } else {
            parts << remaining;
        }
    }
    card.subtitle = {core::cardText(core::joinedLine(parts), palette::kMuted)};
    card.actions = {
        {QStringLiteral("print"), palette::kInkSoft, core::tr("imprimer"),
         [this, id] { printVoucher(id); }},
        {QStringLiteral("visibility"), palette::kPrimary, core::tr("hist_details"),
         [this, id] { openVoucherDetail(id); }},
    };
    card.onTap = [this, id] { openVoucherDetail(id); };
    return card;
}

void VoucherHistoryScreen::openVoucherDetail(qint64 id)
{
    core::navigateTo(m_kind.detailRoute, QVariant::fromValue(id));
}

} // namespace vouchers
