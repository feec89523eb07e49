/*
 * Draws the login page and takes a user from typed credentials to the home page. The constructor
 * builds the widgets once; after that the handlers change m_state and call refresh(), which copies
 * that state onto the widgets. A submit goes from submitLogin() to the database thread for the
 * account, then to the password check, and ends in logIn() or, after a delay, in fail().
 * m_state.loading is set when the lookup starts and is cleared by fail(), so one attempt runs at a
 * time. Errors are kept as a translation key plus a raw detail, which lets a language switch word
 * them again.
 */
#include "core/shell/LoginScreen.h"

#include "core/base/Clock.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/Retranslate.h"
#include "core/session/LoginStore.h"
#include "core/session/Password.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/AccessNames.h"
#include "core/ui/BusyIndicator.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/FieldText.h"
#include "core/ui/Icons.h"
#include "core/ui/Theme.h"
#include "core/ui/WrappedLabel.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace core {
namespace {

const QColor &kFieldIconColour = palette::kMuted;

// A Latin user name typed in Arabic stays at the start side of its field, as the hint does.
void setErrorOutline(QLineEdit *field, bool error)
{
    // A property that was never set reads as false, so a field without an error is left alone
    // until its first one. The test also spares a restyle at each keystroke, since
    // refreshOutlines() runs on every text change.
    if (field->property("error").toBool() != error) {
        setStyleProperty(field, "error", error);
    }
}

QLabel *fieldLabel(const char *key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    bindText(label, key);
    return label;
}

// What the login card stands on: it paints the card's shadow, and paints it again wherever the card
// moves or grows.
class CardStage final : public QWidget
{
public:
    // The card may still be without a parent here, but it must be a descendant of this widget by
    // the time it is painted, because paintEvent() maps its position up to the stage.
    void setCard(QWidget *card)
    {
        m_card = card;
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_card &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show)) {
            // The whole stage is repainted, so the shadow at the card's former place goes too. The
            // shadow lies outside the card's rectangle, where the card's own repaint does not
            // reach.
            update();
        }
        // The event is only watched: false lets it go on to the card.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_card || !m_card->isVisible()) {
            return;
        }
        QPainter painter(this);
        // The card sits inside a nested box, so its own position is relative to that box; mapTo()
        // gives it in the stage's coordinates, which the painter uses.
        paintSoftShadow(painter, QRect(m_card->mapTo(this, QPoint(0, 0)), m_card->size()),
                        kCardCorner);
    }

private:
    static constexpr int kCardCorner = 16; // as the style sheet rounds the card
    QWidget *m_card = nullptr;
};

} // namespace

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginScreen"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A viewport that filled its own background would cover the gradient drawn by paintEvent().
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // Created without a parent: the scroll area takes ownership at setWidget() below.
    auto *content = new CardStage;
    content->setObjectName(QStringLiteral("loginContent"));
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(16, 24, 16, 24);
    auto *centre = new QHBoxLayout;
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    QFrame *card = buildCard();
    content->setCard(card);
    column->addWidget(card);
    auto *footer = new QLabel(content);
    footer->setObjectName(QStringLiteral("loginFooter"));
    footer->setAlignment(Qt::AlignCenter);
    onRetranslate(footer, [footer] {
        footer->setText(QStringLiteral("© ") + QString::number(now().date().year()) +
                        QLatin1Char(' ') + core::tr("login_copyright"));
    });
    column->addWidget(footer);
    auto *columnBox = new QWidget(content);
    // The box takes nearly all the width up to 420, then the two side stretches share the rest.
    // With 1200 available it gets 420 and each side about 390; with 320 it gets about 319, as 1000
    // parts of 1002.
    columnBox->setMaximumWidth(420);
    columnBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    columnBox->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    centre->addWidget(columnBox, 1000);
    centre->addStretch(1);
    rows->addStretch(1);
    rows->addLayout(centre);
    rows->addStretch(1);
    scroll->setWidget(content);

    // Again after a language switch: the eye's name is the language's.
    onRetranslate(this, [this] { refresh(); });
}

// Builds the card and sets the member widgets that refresh(), submitLogin() and showEvent() use
// without a null check, so it has to run before any of them. The caller gives the card its parent
// by way of the layout.
QFrame *LoginScreen::buildCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("loginCard"));

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    // No common spacing: the gaps differ from row to row and are added one by one.
    column->setSpacing(0);

    auto *language = new QPushButton(card);
    language->setObjectName(QStringLiteral("languageButton"));
    language->setProperty("look", QStringLiteral("text"));
    language->setIcon(materialIcon(QStringLiteral("translate"), palette::kPrimary, 18));
    language->setCursor(Qt::PointingHandCursor);
    bindText(language, "autre_langue");
    // The button shows the other language's name; a screen reader says what it does.
    bindAccessibleName(language, "autre_langue_nom");
    connect(language, &QPushButton::clicked, this, [] { toggleLanguage(); });
    auto *languageRow = new QHBoxLayout;
    languageRow->addStretch();
    languageRow->addWidget(language);
    column->addLayout(languageRow);
    column->addSpacing(4);

    auto *badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(72, 72);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialPixmap(QStringLiteral("storefront"), palette::kPrimary, 36));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(14);

    auto *name = new QLabel(QStringLiteral("VELMORAN"), card);
    name->setObjectName(QStringLiteral("productName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    column->addSpacing(4);
    auto *subtitle = new core::WrappedLabel(card);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    bindText(subtitle, "login_sous_titre");
    column->addWidget(subtitle);
    column->addSpacing(24);

    // Shown by refresh() while m_state.errorKey is not empty.
    m_errorBox = new QFrame(card);
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(10, 10, 10, 10);
    errorRow->setSpacing(8);
    errorRow->addWidget(
        iconLabel(QStringLiteral("warning_amber"), palette::kDangerInk, 20, m_errorBox), 0,
        Qt::AlignTop);
    m_errorText = new core::WrappedLabel(m_errorBox);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    // The detail can hold a database message or a stored id, so a character such as < must show as
    // it is and not be read as markup.
    m_errorText->setTextFormat(Qt::PlainText);
    errorRow->addWidget(m_errorText, 1);
    onRetranslate(m_errorText, [this] {
        // Only the key is translated; the detail follows it unchanged. With the key erreur_db and
        // the detail "unreadable user id '12a'", the box shows the words of erreur_db and then
        // that text. refresh() composes the text in the same way, so the two must stay alike.
        m_errorText->setText(m_state.errorKey.isEmpty()
                                 ? QString()
                                 : core::tr(m_state.errorKey) + m_state.errorDetail);
    });
    column->addWidget(m_errorBox);
    column->addSpacing(16);

    column->addWidget(fieldLabel("login_username", card));
    column->addSpacing(6);
    m_username = new QLineEdit(card);
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_username->setMinimumHeight(44);
    m_username->addAction(materialIcon(QStringLiteral("person"), kFieldIconColour, 20),
                          QLineEdit::LeadingPosition);
    bindPlaceholder(m_username, "login_username_hint");
    alignWithLanguage(m_username);
    column->addWidget(m_username);
    column->addSpacing(16);

    column->addWidget(fieldLabel("login_password", card));
    column->addSpacing(6);
    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setMinimumHeight(44);
    m_password->setEchoMode(QLineEdit::Password);
    // Asks on-screen keyboards and input methods not to predict or store what is typed here.
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                    Qt::ImhNoPredictiveText);
    m_password->addAction(materialIcon(QStringLiteral("lock"), kFieldIconColour, 20),
                          QLineEdit::LeadingPosition);
    // Starts with no icon and no text: refresh() gives it both, according to m_state.showPassword.
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordEye"));
    connect(m_eye, &QAction::triggered, this, [this] {
        m_state.showPassword = !m_state.showPassword;
        refresh();
    });
    makeTabStop(m_password, m_eye);
    bindPlaceholder(m_password, "login_password_hint");
    alignWithLanguage(m_password);
    column->addWidget(m_password);
    column->addSpacing(24);

    m_loginButton = new QPushButton(card);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setProperty("look", QStringLiteral("primary"));
    m_loginButton->setFixedHeight(50);
    m_loginButton->setIconSize(QSize(22 + 8, 22));
    m_loginButton->setCursor(Qt::PointingHandCursor);
    bindText(m_loginButton, "login_bouton");
    // The arrow enters the door along the reading direction.
    onRetranslate(m_loginButton, [this] {
        m_loginButton->setIcon(buttonIcon(QStringLiteral("login"), palette::kOnPrimary, 22,
                                          isArabic() ? Qt::RightToLeft : Qt::LeftToRight, true));
    });
    m_busyRing = new ButtonBusyIndicator(m_loginButton, palette::kOnPrimary);
    column->addWidget(m_loginButton);

    // Enter in the name field moves on instead of submitting. With the tab reason the line edit
    // selects its whole content, so typing replaces a password already there.
    connect(m_username, &QLineEdit::returnPressed, m_password,
            [this] { m_password->setFocus(Qt::TabFocusReason); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::submitLogin);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginScreen::submitLogin);
    connect(m_username, &QLineEdit::textChanged, this, &LoginScreen::refreshOutlines);
    connect(m_password, &QLineEdit::textChanged, this, &LoginScreen::refreshOutlines);
    return card;
}

// Starts an attempt from the button or from Enter in the password field. Empty fields are answered
// at once, without the database; otherwise the work goes on in callbacks, and this method returns
// before the outcome is known.
void LoginScreen::submitLogin()
{
    // The button is disabled during an attempt but the password field is not, so Enter can still
    // arrive here.
    if (m_state.loading) {
        return;
    }
    // Spaces around the name are dropped, so a name of three spaces counts as empty. The password
    // is taken as typed, since its spaces are part of it.
    const QString userName = m_username->text().trimmed();
    const QString password = m_password->text();
    // Stays true from the first attempt on: from then, refreshOutlines() marks a field as soon as
    // it is emptied.
    m_state.submitted = true;
    m_state.errorKey.clear();
    m_state.errorDetail.clear();
    if (userName.isEmpty() || password.isEmpty()) {
        m_state.errorKey = QStringLiteral("login_champs_vides");
        refresh();
        return;
    }
    m_state.loading = true;
    refresh();
    // The lookup gets the name by value, as it runs off the window's thread and must not read the
    // field. A failed lookup goes straight to fail() with its message, without the delay of a
    // refused login.
    runOnDatabase<std::optional<StoredLogin>>(
        this, [userName](SqlRunner &db) { return findLogin(db, userName); },
        [this, password](std::optional<StoredLogin> account) {
            // Every try does one bcrypt check, an unknown name included (hashToCheck).
            verifyPassword(this, password, hashToCheck(account), [this, account](bool matches) {
                // The check also runs when no account was found, so a match alone is not enough:
                // account must hold a value before it is dereferenced.
                if (matches && account) {
                    logIn(*account);
                } else {
                    failAfterDelay();
                }
            });
        },
        [this](const QString &message) { fail(QStringLiteral("erreur_db"), message); });
}

// Opens the session for a checked account and goes to the home page. An id that is not a number,
// or an exception during the navigation, ends in fail(), which makes the form usable again.
void LoginScreen::logIn(const StoredLogin &account)
{
    bool readable = false;
    const qint64 id = account.id.toLongLong(&readable);
    // A failed conversion returns 0, so the flag is what tells "12a" from a real id of 0.
    if (!readable) {
        fail(QStringLiteral("erreur_db"),
             QStringLiteral("unreadable user id '%1'").arg(account.id));
        return;
    }
    // Filled before navigateTo(), so that the page it opens can already read the user and the
    // role.
    session().userId = id;
    session().userName = account.userName;
    session().role = account.role;
    try {
        navigateTo(QStringLiteral("/home"));
        // The page reached is said: the login's fields, which had the keyboard, are gone.
        if (auto *page = qobject_cast<PageScaffold *>(navigator().currentPage())) {
            // The title is asked for through a guarded pointer because the page may be gone by
            // then; the text is then empty.
            announce(page, [page = QPointer<PageScaffold>(page)] {
                return page ? page->title() : QString();
            });
        }
    } catch (const std::exception &error) {
        fail(QStringLiteral("erreur_db"), QString::fromUtf8(error.what()));
    }
}

// A wrong password and an unknown name both end here, with the same message after the same wait.
// m_state.loading stays true meanwhile, so a new attempt is ignored until the timer fires. With
// this as its context, the timer's call is dropped if the screen is destroyed first.
void LoginScreen::failAfterDelay()
{
    QTimer::singleShot(kFailureDelay, Qt::PreciseTimer, this,
                       [this] { fail(QStringLiteral("login_incorrect")); });
}

// Ends an attempt: stores the error and clears loading before refresh(), which then shows the box,
// enables the button and stops the ring.
void LoginScreen::fail(const QString &key, const QString &detail)
{
    m_state.errorKey = key;
    m_state.errorDetail = detail;
    m_state.loading = false;
    refresh();
}

// Brings the widgets in line with m_state. It changes no state itself, so it can be repeated
// freely, and it must follow each change to m_state that should be seen.
void LoginScreen::refresh()
{
    refreshOutlines();
    m_errorBox->setVisible(!m_state.errorKey.isEmpty());
    m_errorText->setText(
        m_state.errorKey.isEmpty() ? QString() : core::tr(m_state.errorKey) + m_state.errorDetail);
    m_password->setEchoMode(m_state.showPassword ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(materialIcon(m_state.showPassword ? QStringLiteral("visibility_off")
                                                     : QStringLiteral("visibility"),
                                kFieldIconColour, 20));
    // Read out as what a press does now.
    m_eye->setText(core::tr(m_state.showPassword ? "login_masquer_mdp" : "login_afficher_mdp"));
    m_loginButton->setEnabled(!m_state.loading);
    m_busyRing->setRunning(m_state.loading);
}

// Applies the same emptiness tests as submitLogin(), the name trimmed and the password not, so the
// outlines agree with what a submit would refuse. An outline goes away as soon as its field has
// content.
void LoginScreen::refreshOutlines()
{
    setErrorOutline(m_username, m_state.submitted && m_username->text().trimmed().isEmpty());
    setErrorOutline(m_password, m_state.submitted && m_password->text().isEmpty());
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, palette::kPrimary);
    gradient.setColorAt(1, palette::kPrimaryDark);
    painter.fillRect(rect(), gradient);
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The name field takes the keyboard at the first show only; when the screen is shown again,
    // the focus is left where it is.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_username->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace core
