#pragma once

#include <QList>
#include <QStackedWidget>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace core {

// The faces of a screen that reads its data as it opens, in this order: the busy ring while the
// data loads, the failure of the load in plain words ("loadErrorText") above whatever the screen
// puts under it, and the content. The failure's words follow a change of language.
class LoadPages final : public QStackedWidget
{
    Q_OBJECT
public:
    // underError: widgets under the failure, a retry button; none where the app bar's refresh
    // button is the way to read again.
    explicit LoadPages(QWidget *content, const QList<QWidget *> &underError = {},
                       QWidget *parent = nullptr);

    // The ring while the load runs; then its failure ("erreur_db" and the driver's text) or the
    // content.
    void showLoad(bool loading, const std::optional<QString> &loadError);
    // The failure's page with a text of the screen's own instead: what was asked for is gone
    // ("vente_introuvable").
    void showText(const QString &key);
    // A widget over the failure's words (an icon).
    void putAboveError(QWidget *widget);

    QWidget *errorPage() const;
    QLabel *errorText() const { return m_errorText; }

private:
    void showErrorText();

    QLabel *m_errorText = nullptr;
    std::optional<QString> m_loadError;
    QString m_textKey;
};

// "Réessayer" with its refresh icon ("retryButton"), to stand under a failure.
QPushButton *retryButton();

} // namespace core
