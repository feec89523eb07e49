/*
 * Shows a history's count, total and unpaid credit in labels rewritten from the last totals given.
 * The flow layout moves the credit under the rest when room runs out, while stack() keeps the
 * texts in step by dropping the separator that would otherwise open the second line. Resizes and
 * narrow-mode changes go through stack(); new totals and a language switch go straight to
 * showTotals().
 */
#include "vouchers/VoucherSummaryLine.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace vouchers {
namespace {

QLabel *part(const QString &objectName, const char *look)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setProperty("look", QString::fromLatin1(look));
    // Left to detect the format, Qt would render a text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A caption and its amount side by side.
QWidget *pair(QLabel *caption, QLabel *amount)
{
    auto *widget = new QWidget;
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(caption);
    row->addWidget(amount);
    return widget;
}

} // namespace

// The pointer creditKey is kept, not copied, and read at each showTotals(), so it must outlive the
// widget, as a string literal does.
VoucherSummaryLine::VoucherSummaryLine(const char *creditKey, QWidget *parent)
    : QWidget(parent), m_creditKey(creditKey)
{
    setObjectName(QStringLiteral("voucherSummary"));
    m_count = part(QStringLiteral("voucherCount"), "");
    m_total = part(QStringLiteral("voucherTotal"), "strong");
    m_credit = part(QStringLiteral("voucherCredit"), "strong");
    m_totalCaption = part(QStringLiteral("voucherTotalCaption"), "help");
    m_creditCaption = part(QStringLiteral("voucherCreditCaption"), "help");

    m_first = new QWidget;
    auto *firstRow = new QHBoxLayout(m_first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    firstRow->addWidget(m_count);
    firstRow->addWidget(pair(m_totalCaption, m_total));
    m_creditPair = pair(m_creditCaption, m_credit);
    // The credit beside the rest while the line has the room, else under it.
    m_lines = new core::FlowLayout(this, 0);
    m_lines->setLineGap(0);
    m_lines->addWidget(m_first);
    m_lines->addWidget(m_creditPair);

    core::onNarrowChanged(this, [this](bool narrow) {
        m_narrow = narrow;
        stack(width() < oneLineWidth());
    });
    core::onRetranslate(this, [this] { showTotals(); });
}

int VoucherSummaryLine::oneLineWidth() const
{
    // A stacked credit is shown without the separator it has on one line.
    const int separator =
        m_stacked ? m_creditCaption->fontMetrics().horizontalAdvance(core::partSeparator()) : 0;
    // Counting the dropped separator gives one limit for both states, so the line does not flip
    // back and forth: with 200 for the first part, 80 for the bare credit and 20 for the
    // separator, both give 300.
    return m_first->sizeHint().width() + m_creditPair->sizeHint().width() + separator;
}

void VoucherSummaryLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    stack(width() < oneLineWidth());
}

void VoucherSummaryLine::stack(bool stacked)
{
    if (stacked != m_stacked) {
        // Set before showTotals(), which reads it to choose the credit's caption.
        m_stacked = stacked;
        showTotals();
    }
}

void VoucherSummaryLine::setTotals(const VoucherTotals &totals)
{
    m_totals = totals;
    showTotals();
}

void VoucherSummaryLine::showTotals()
{
    m_count->setText(
        core::tr("hist_nb_bons")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(m_totals.count))));
    m_totalCaption->setText(core::partSeparator() + core::tr("achat_total") + core::labelColon());
    m_total->setText(core::formatMoneyDisplay(m_totals.total));
    // Under the rest, the credit starts its own line without the separator.
    m_creditCaption->setText((m_stacked ? QString() : core::partSeparator()) +
                             core::tr(m_creditKey) + core::labelColon());
    // The credit is held in whole cents, so 12345 is formatted as 123.45.
    m_credit->setText(core::formatMoneyDisplay(static_cast<double>(m_totals.creditCents) / 100.0));
    // A credit of zero or less clears the tone, so the red of earlier totals does not stay.
    core::setStyleProperty(m_credit, "tone",
                           m_totals.creditCents > 0 ? QStringLiteral("danger") : QString());
}

} // namespace vouchers
