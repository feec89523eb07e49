/*
 * Builds two simple pages whose texts follow the language while they stay open: one for a menu
 * entry, with its title and icon above a construction notice, and one for the login, with a
 * language button and a user name field. Fixed texts are bound by key, and the title, whose key
 * depends on the entry, is refreshed through a callback.
 */
#include "core/PlaceholderPage.h"

#include "core/Icons.h"
#include "core/Language.h"
#include "core/LanguageSwitch.h"
#include "core/Retranslate.h"
#include "core/Routes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

PlaceholderPage::PlaceholderPage(const MenuEntry *entry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // Without an entry the key stays empty, which gives an empty title and, below, the
    // "construction" icon.
    const QString key = entry ? QStringLiteral("menu_") + entry->keyText() : QString();
    // The key is only known at run time, so the label cannot use bindText with a literal. The
    // label is also the context, so the callback that holds its pointer ends with it.
    onRetranslate(title,
                  [title, key] { title->setText(key.isEmpty() ? QString() : core::tr(key)); });

    auto *icon =
        iconLabel(entry ? QString::fromLatin1(entry->icon) : QStringLiteral("construction"),
                  QColor(0xBD, 0xBD, 0xBD), 64, this);
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #757575; font-size: 16px;"));
    bindText(text, "construction");

    // The title stays at the top; the equal stretches around the icon and the notice centre these
    // two in the remaining height.
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(text);
    layout->addStretch();
}

LoginPlaceholderPage::LoginPlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *language = new QPushButton(this);
    language->setObjectName(QStringLiteral("languageButton"));
    language->setProperty("look", QStringLiteral("text"));
    bindText(language, "autre_langue");
    // The switch updates the bound texts in place, so the page is not rebuilt and a user name
    // already typed is kept.
    connect(language, &QPushButton::clicked, this, [] { toggleLanguage(); });

    auto *name = new QLabel(QStringLiteral("VELMORAN"), this);
    auto *user = new QLineEdit(this);
    user->setObjectName(QStringLiteral("usernameField"));
    bindPlaceholder(user, "login_username_hint");

    layout->addWidget(language, 0, Qt::AlignRight);
    layout->addStretch();
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(user);
    layout->addStretch();
}

} // namespace core
