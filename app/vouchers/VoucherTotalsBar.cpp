#include "vouchers/VoucherTotalsBar.h"

#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/NarrowLayout.h"
#include "core/ui/Theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace vouchers {
namespace {

QLabel *captionLabel(QWidget *parent, const char *key)
{
    auto *label = new QLabel(parent);
    label->setProperty("look", QStringLiteral("totalCaption"));
    core::onRetranslate(label,
                        [label, key] { label->setText(core::tr(key) + core::labelColon()); });
    return label;
}

} // namespace

VoucherTotalsBar::VoucherTotalsBar(const char *paymentKey, const char *remainingKey,
                                   QWidget *parent)
    : QFrame(parent), m_remainingKey(remainingKey)
{
    setObjectName(QStringLiteral("totalsBar"));
    setProperty("look", QStringLiteral("totalsBar"));
    // The bar never holds the window open: its width follows the window's, which decides between
    // its one-row and two-row layouts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_lineCount = new QLabel(this);
    m_lineCount->setObjectName(QStringLiteral("lineCountLabel"));
    m_lineCount->setProperty("look", QStringLiteral("lineNumber"));
    m_lineCount->hide();
    core::setLanguageDirection(m_lineCount);
    m_totalCaption = captionLabel(this, "achat_total");
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_total->setProperty("look", QStringLiteral("totalAmount"));
    m_payment = core::priceField("paymentEdit");
    core::bindAccessibleName(m_payment, paymentKey);
    m_paymentBox = core::labelledField(paymentKey, m_payment);
    m_paymentBox->setParent(this);
    m_remainingCaption = captionLabel(this, remainingKey);
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("remainingLabel"));
    m_remaining->setProperty("look", QStringLiteral("remainingAmount"));
    m_remaining->setTextFormat(Qt::RichText);
    core::setLanguageDirection(m_remaining);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setProperty("look", QStringLiteral("primary"));
    m_save->setIcon(core::materialIcon(QStringLiteral("save"), core::palette::kOnPrimary, 20));
    m_busy = new core::ButtonBusyIndicator(m_save, core::palette::kOnPrimary);

    connect(m_payment, &QLineEdit::textEdited, this, &VoucherTotalsBar::paymentEdited);
    connect(m_payment, &QLineEdit::textEdited, this, [this] { m_paymentTyped = true; });
    m_payment->installEventFilter(this);
    connect(m_save, &QPushButton::clicked, this, &VoucherTotalsBar::saveRequested);
    core::onRetranslate(this, [this] {
        showSaveText();
        if (m_lines >= 0) {
            setLineCount(m_lines);
        }
        fit();
    });
    core::onNarrowChanged(this, [this](bool narrow) {
        m_narrowWindow = narrow;
        arrange(narrow);
        fit();
    });
    setTotal(0);
    setRemaining(0);
}

void VoucherTotalsBar::arrange(bool narrow)
{
    m_narrow = narrow;
    core::setStyleProperty(m_total, "narrow", narrow);
    delete layout();
    auto *bar = new QVBoxLayout(this);
    bar->setContentsMargins(16, 10, 16, 10);
    bar->setSpacing(8);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    if (narrow) {
        // What remains goes above the total, on the line count's row: a large total and what
        // remains of it do not fit side by side in a narrow window.
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(m_lineCount);
        top->addStretch(1);
        top->addWidget(m_remainingCaption);
        top->addWidget(m_remaining);
        bar->addLayout(top);
    } else if (m_lines >= 0) {
        first->addWidget(m_lineCount);
        first->addSpacing(16);
    }
    bar->addLayout(first);
    first->addWidget(m_totalCaption);
    first->addWidget(m_total);
    if (narrow) {
        first->addStretch(1);
        auto *second = new QHBoxLayout;
        bar->addLayout(second);
        if (m_paymentShown) {
            second->addWidget(m_paymentBox, 1);
            second->addSpacing(10);
        } else {
            second->addStretch(1);
        }
        second->addWidget(m_save, 0, Qt::AlignBottom);
    } else {
        first->addSpacing(24);
        m_payment->setFixedWidth(170);
        first->addWidget(m_paymentBox);
        first->addSpacing(16);
        first->addWidget(m_remainingCaption);
        first->addWidget(m_remaining);
        first->addStretch(1);
        first->addWidget(m_save);
    }
    if (narrow) {
        m_payment->setMinimumWidth(0);
        m_payment->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_lineCount->setVisible(m_lines >= 0);
    for (QWidget *part :
         {static_cast<QWidget *>(m_paymentBox), static_cast<QWidget *>(m_remainingCaption),
          static_cast<QWidget *>(m_remaining)}) {
        part->setVisible(m_paymentShown);
    }
    showSaveText();
}

void VoucherTotalsBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fit();
}

void VoucherTotalsBar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    fit();
}

void VoucherTotalsBar::fit()
{
    // A hidden bar has no width of its own yet: it follows the window until it shows.
    const bool narrow = m_narrowWindow || (isVisible() && oneRowWidth() > width());
    if (narrow != m_narrow) {
        arrange(narrow);
    }
}

int VoucherTotalsBar::oneRowWidth() const
{
    constexpr int kSpacing = 8;
    // The one row's parts at their own width, as arrange(false) lays them out: the total's font is
    // a tenth larger there than on two rows, the save button reads its own words and the payment
    // field is 170 wide.
    QList<int> parts;
    if (m_lines >= 0) {
        parts << m_lineCount->sizeHint().width() << 16;
    }
    parts << m_totalCaption->sizeHint().width()
          << m_total->sizeHint().width() * (m_narrow ? 11 : 10) / 10;
    if (m_paymentShown) {
        parts << 24 << std::max(m_paymentBox->sizeHint().width(), 170) << 16
              << m_remainingCaption->sizeHint().width() << m_remaining->sizeHint().width();
    }
    const QFontMetrics metrics = m_save->fontMetrics();
    parts << m_save->sizeHint().width() - metrics.horizontalAdvance(m_save->text()) +
                 metrics.horizontalAdvance(core::tr(m_saveKey));
    int width = 32 + kSpacing * static_cast<int>(parts.size());
    for (const int part : parts) {
        width += part;
    }
    return width;
}

void VoucherTotalsBar::setSaveKey(const char *key)
{
    m_saveKey = key;
    showSaveText();
    fit();
}

void VoucherTotalsBar::showSaveText()
{
    m_save->setText(core::tr(m_narrowWindow ? "enregistrer" : m_saveKey));
}

void VoucherTotalsBar::setTotal(double total)
{
    core::setDirectedText(m_total, core::formatMoneyDisplay(total));
    fit();
}

void VoucherTotalsBar::setLineCount(int count)
{
    const bool first = m_lines < 0;
    m_lines = count;
    m_lineCount->setText(
        core::tr("achat_nb_lignes")
            .replace(QStringLiteral("{n}"), core::isolateNumber(QString::number(count))));
    if (first) {
        arrange(m_narrow);
    }
    fit();
}

void VoucherTotalsBar::setPaymentShown(bool shown)
{
    if (shown != m_paymentShown) {
        m_paymentShown = shown;
        arrange(m_narrow);
        fit();
    }
}

void VoucherTotalsBar::setPaymentHint(const QString &hint)
{
    m_payment->setPlaceholderText(hint);
}

void VoucherTotalsBar::setPaymentText(const QString &text)
{
    if (m_payment->text() != text) {
        core::setFieldText(m_payment, text);
    }
}

void VoucherTotalsBar::setRemaining(double remaining)
{
    m_remainingValue = remaining;
    m_remaining->setText(QStringLiteral("<span style=\"color:%1\">%2</span>")
                             .arg(core::balanceColour(remaining).name(),
                                  core::formatMoneyDisplay(remaining).toHtmlEscaped()));
    fit();
}

void VoucherTotalsBar::setSaving(bool saving)
{
    // Turned off while it has the keyboard, the button would hand it on to the next control (the
    // menu's "Réduire le menu"), which a screen reader speaks during the save: the keyboard rests
    // nowhere until the save's dialog or the scan field takes it, or the button again on a refusal.
    if (saving && m_save->hasFocus()) {
        m_saveHadFocus = true;
        m_save->clearFocus();
    }
    m_save->setEnabled(!saving);
    m_busy->setRunning(saving);
    if (!saving && std::exchange(m_saveHadFocus, false)) {
        // Once what follows the save had its turn (its dialog opens at once).
        QTimer::singleShot(0, m_save, [save = m_save] {
            if (!QApplication::focusWidget() && save->isEnabled() && save->isVisible()) {
                save->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

bool VoucherTotalsBar::eventFilter(QObject *watched, QEvent *event)
{
    // What remains owed shows beside the field, where a cashier who sees it reads it once the
    // payment is typed: a screen reader hears it as the keyboard leaves the field for another
    // control (not for a dialog or a menu, which speak first).
    if (watched == m_payment && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
        std::exchange(m_paymentTyped, false) && m_paymentShown) {
        core::announce(this, [key = m_remainingKey, remaining = m_remainingValue]() -> QString {
            return core::labelled(key, core::formatMoneyDisplay(remaining));
        });
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vouchers
