#pragma once

#include <QString>
#include <QWidget>

#include <chrono>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

namespace core {

struct StoredLogin;
class ButtonBusyIndicator;

// What the login screen shows besides the two typed texts.
struct LoginState
{
    bool showPassword = false;
    bool loading = false;   // a login runs: a second one is ignored
    bool submitted = false; // a login was tried: empty fields get a red outline
    QString errorKey;       // translation key of the error box; empty hides it
    QString errorDetail;    // appended to the translated error (the failure's text)
};

// The only screen reachable without a session. An unknown user and a wrong password give the same
// message after the same wait, so the screen does not tell which accounts exist.
class LoginScreen final : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFailureDelay{500};

    explicit LoginScreen(QWidget *parent = nullptr);

    const LoginState &state() const { return m_state; }
    // The login action (the button, and Enter in the password field).
    void submitLogin();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QFrame *buildCard();
    void logIn(const StoredLogin &account);
    void failAfterDelay();
    void fail(const QString &key, const QString &detail = {});
    void refresh();
    void refreshOutlines();

    LoginState m_state;
    bool m_focusedOnce = false;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QAction *m_eye = nullptr;
    QFrame *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_loginButton = nullptr;
    ButtonBusyIndicator *m_busyRing = nullptr;
};

} // namespace core
