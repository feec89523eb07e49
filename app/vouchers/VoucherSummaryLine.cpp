#include "vouchers/VoucherSummaryLine.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/text/Format.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace vouchers {
namespace {

const QString kSeparator = QStringLiteral("  \u2022  ");

QLabel *part(const QString &objectName, const char *look)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setProperty("look", QString::fromLatin1(look));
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

VoucherSummaryLine::VoucherSummaryLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("voucherSummary"));
    m_count = part(QStringLiteral("voucherCount"), "");
    m_total = part(QStringLiteral("voucherTotal"), "strong");
    m_credit = part(QStringLiteral("voucherCredit"), "strong");
    m_totalCaption = part(QStringLiteral("voucherTotalCaption"), "help");
    m_creditCaption = part(QStringLiteral("voucherCreditCaption"), "help");

    auto *first = new QWidget;
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    firstRow->addWidget(m_count);
    firstRow->addWidget(pair(m_totalCaption, m_total));
    auto *lines = new QBoxLayout(QBoxLayout::LeftToRight, this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(first, 0, Qt::AlignLeading);
    lines->addWidget(pair(m_creditCaption, m_credit), 0, Qt::AlignLeading);
    lines->addStretch();

    core::onNarrowChanged(this, [this, lines](bool narrow) {
        m_narrow = narrow;
        lines->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        showTotals();
    });
    core::onRetranslate(this, [this] { showTotals(); });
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
    m_totalCaption->setText(kSeparator + core::tr("achat_total") + QStringLiteral(" : "));
    m_total->setText(core::formatMoneyDisplay(m_totals.total));
    // Under the rest on a narrow window, the credit starts its own line without the separator.
    m_creditCaption->setText((m_narrow ? QString() : kSeparator) + core::tr("hist_a_credit") +
                             QStringLiteral(" : "));
    m_credit->setText(core::formatMoneyDisplay(static_cast<double>(m_totals.creditCents) / 100.0));
    core::setStyleProperty(m_credit, "tone",
                           m_totals.creditCents > 0 ? QStringLiteral("danger") : QString());
}

} // namespace vouchers
