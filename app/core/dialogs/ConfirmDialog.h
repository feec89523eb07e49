#pragma once

#include "core/dialogs/PromptSeam.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace core {

// What a confirmation asks. The defaults give the delete confirmation of the list screens.
struct ConfirmRequest
{
    QString messageKey;   // e.g. "cli_confirmer_suppr"; its text ends with a blank before a name
    QString name;         // the record's name or number; empty: nothing follows the text
    bool boldName = true; // the name in bold (HTML-escaped); false: plain
    QString helpKey;      // optional grey paragraph after a blank line
    QString titleKey = QStringLiteral("confirmation");
    QString confirmKey = QStringLiteral("supprimer"); // the red button
    bool confirmIcon = true;                          // a delete icon on the red button
    bool warningIcon = true;                          // the red warning icon above the title
    // A question asked over a scan field: a code scanned meanwhile answers no and is held for the
    // field (core::holdScansOver), never lost.
    bool scanAnswersNo = false;
};

// A yes-or-no question over the current window: "Annuler" answers no, the red button yes; Esc,
// closing it or a click outside it also answer no.
//
//     if (core::confirmDelete(this, "cli_confirmer_suppr", client.nom)) ...
class ConfirmDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ConfirmDialog(const ConfirmRequest &request, QWidget *parent = nullptr);

    // The paragraph as shown: the key's text, the name (escaped, in bold), " ?" or "؟" (without
    // the mark that lays it out in the interface's direction).
    QString messageHtml() const;
    // Shows the dialog and waits: true only when the red button was pressed.
    bool ask();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ConfirmRequest m_request;
    QLabel *m_message = nullptr;
};

// Tests answer confirmations here instead of the user (true: the red button).
PromptSeam<bool, ConfirmRequest> &confirmationSeam();

// The question of request, or the seam's answer.
bool askConfirmation(QWidget *parent, const ConfirmRequest &request);
// The delete confirmation: tr(key), the name in bold, " ?" or "؟".
bool confirmDelete(QWidget *parent, const QString &key, const QString &name);
bool confirmDelete(QWidget *parent, const char *key, const QString &name);

} // namespace core
