#pragma once

#include <QList>
#include <QStackedWidget>
#include <QString>

#include <optional>

class QLabel;

namespace core {

// The faces of a screen that reads its data as it opens, in this order: the busy ring while the
// data loads, the failure of the load in plain words ("loadErrorText") above whatever the screen
// puts under it, and the content.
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

private:
    QLabel *m_errorText = nullptr;
};

} // namespace core
