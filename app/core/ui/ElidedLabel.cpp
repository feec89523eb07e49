#include "core/ui/ElidedLabel.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/RecordCard.h"

#include <QEvent>

#include <algorithm>

namespace core {
namespace {

constexpr qsizetype kLeastLetters = 3;

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setParts(const QString &lead, const QString &name)
{
    m_lead = lead;
    m_name = name;
    const QString whole = wholeText();
    setToolTip(whole);
    setAccessibleName(whole);
    updateGeometry();
    cut();
}

QString ElidedLabel::wholeText() const
{
    // A name after a lead keeps its own order beside it.
    return m_lead.isEmpty() ? m_name : m_lead + isolated(m_name);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(wholeText()) + margins.left() + margins.right() + 1,
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // At least the name's first letters, so that it can still be told from the others.
    const QString least = m_name.size() <= kLeastLetters
                              ? wholeText()
                              : m_lead + isolated(m_name.left(kLeastLetters) + QStringLiteral("…"));
    return {fontMetrics().horizontalAdvance(least) + margins.left() + margins.right() + 1,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    cut();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet that makes the text bold (the current tab) changes what fits.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        cut();
    }
}

void ElidedLabel::cut()
{
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width() - metrics.horizontalAdvance(m_lead);
    const QString shown = m_lead + elidedIsolated(m_name, metrics, std::max(0, room));
    if (withLanguageDirection(shown) != text()) {
        setDirectedText(this, shown);
    }
}

} // namespace core
