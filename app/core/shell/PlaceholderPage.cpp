/*
 * Builds a page with just a large faint icon above a translated text, both centred, and takes its
 * title, icon and selected menu entry from the given entry.
 */
#include "core/shell/PlaceholderPage.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/RouteTable.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/WrappedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace core {

// entry may be null: the route key is then empty, no title is set and the icon falls back to
// "construction".
PlaceholderPage::PlaceholderPage(const MenuEntry *entry, QWidget *parent)
    : PageScaffold(entry ? entry->keyText() : QString(), parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    if (entry) {
        setTitleKey(QStringLiteral("menu_") + entry->keyText());
    }

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *icon =
        iconLabel(entry ? QString::fromLatin1(entry->icon) : QStringLiteral("construction"),
                  palette::kFaint, 64, body);
    auto *text = new core::WrappedLabel(body);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setProperty("look", QStringLiteral("placeholder"));
    bindText(text, "construction");

    // Equal stretches above and below keep the icon and text at mid-height.
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(text);
    layout->addStretch();
    // The body was created without a parent; the scaffold takes it over here.
    setBody(body);
}

} // namespace core
