/*
 * Builds a card whose two halves live differently: the three buttons are made once and kept, while
 * the pairs are thrown away and made anew at each setPairs. Button texts are bound to their keys,
 * but a pair's caption is translated only when its widget is built. The buttons' common height
 * depends on their texts, so it is measured again at a language switch.
 */
#include "vouchers/VoucherDetailHeader.h"

#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/Icons.h"
#include "core/ui/WrappedLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vouchers {
namespace {

namespace palette = core::palette;

// The look and the icon's colour are given separately and have to match: the outlined button takes
// the primary colour, the filled ones the colour meant to lie on a fill.
QPushButton *button(const QString &objectName, const char *key, const QString &icon,
                    const char *look, const QColor &iconColour)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setProperty("look", QString::fromLatin1(look));
    button->setIcon(core::materialIcon(icon, iconColour, 20));
    core::bindText(button, key);
    return button;
}

QWidget *pairWidget(const DetailPair &pair)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *label = new QLabel(core::tr(pair.labelKey));
    label->setProperty("look", QStringLiteral("pairLabel"));
    QLabel *value = pair.wraps ? new core::WrappedLabel : new QLabel;
    value->setObjectName(pair.objectName);
    // Values can hold names typed by users, so a text such as "<b>" is shown as it stands and not
    // read as markup.
    value->setTextFormat(Qt::PlainText);
    value->setProperty("look", QStringLiteral("pairValue"));
    value->setProperty("bold", pair.bold);
    value->setProperty("tone", pair.tone);
    core::setDirectedText(value, pair.value);
    // Read out as one: the caption, then the value it names.
    value->setAccessibleName(core::labelled(label->text(), pair.value));
    column->addWidget(label);
    column->addWidget(value);
    return widget;
}

} // namespace

VoucherDetailHeader::VoucherDetailHeader(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("voucherHeaderCard"));
    setProperty("look", QStringLiteral("card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(16);
    auto *pairs = new QWidget;
    m_pairs = new core::FlowLayout(pairs, 32);
    m_pairs->setLineGap(12);
    column->addWidget(pairs);

    m_print = button(QStringLiteral("printButton"), "imprimer", QStringLiteral("print"), "outlined",
                     palette::kPrimary);
    m_edit = button(QStringLiteral("editButton"), "modifier", QStringLiteral("edit"), "primary",
                    palette::kOnPrimary);
    m_delete = button(QStringLiteral("deleteButton"), "supprimer", QStringLiteral("delete"),
                      "danger", palette::kOnPrimary);
    auto *buttons = new QWidget;
    auto *row = new core::FlowLayout(buttons, 8);
    for (QPushButton *b : {m_print, m_edit, m_delete}) {
        row->addWidget(b);
    }
    column->addWidget(buttons);
    // The outlined button's border would make it taller than the filled ones.
    core::onRetranslate(this, [this] {
        int height = 0;
        // All three are measured before any is set, since the tallest decides: hints of 36, 38 and
        // 36 give 38 to each. Starting from 0 lets the height shrink again when the new language
        // needs less.
        for (QPushButton *b : {m_print, m_edit, m_delete}) {
            b->setMinimumHeight(0);
            height = std::max(height, b->sizeHint().height());
        }
        for (QPushButton *b : {m_print, m_edit, m_delete}) {
            b->setMinimumHeight(height);
        }
    });
}

void VoucherDetailHeader::setPairs(const std::vector<DetailPair> &pairs)
{
    // An item taken out of the layout belongs to the caller, and deleting it does not delete its
    // widget, so both are deleted, the widget first because it is reached through the item. The
    // loop ends when takeAt finds nothing left.
    while (QLayoutItem *item = m_pairs->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DetailPair &pair : pairs) {
        m_pairs->addWidget(pairWidget(pair));
    }
}

} // namespace vouchers
