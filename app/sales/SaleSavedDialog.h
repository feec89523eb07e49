#pragma once

#include "core/dialogs/PromptSeam.h"

#include <QDialog>
#include <QString>

namespace sales {

// What the dialog after a saved sale shows.
struct SaleSavedRequest
{
    QString key;    // "vente_ok_ajoute" or "vente_ok_modifie"
    QString number; // the sale's number
    double total = 0;
    bool edit = false; // the sale was edited: "Voir le bon" instead of "Nouveau bon de vente"
};

// The answers of the dialog.
inline const QString kAnswerPrint = QStringLiteral("imprimer");
inline const QString kAnswerNew = QStringLiteral("nouveau");
inline const QString kAnswerDetail = QStringLiteral("detail");

// Tells the cashier that the sale is saved and asks what comes next: print its ticket, start a new
// sale (new mode) or see the sale (edit mode). Only its buttons close it: Esc and a click outside
// do nothing, since every way out leads somewhere.
class SaleSavedDialog final : public QDialog
{
    Q_OBJECT
public:
    SaleSavedDialog(const SaleSavedRequest &request, QWidget *parent = nullptr);

    // The button pressed: kAnswerPrint, kAnswerNew or kAnswerDetail.
    QString answer() const { return m_answer; }
    void reject() override {}

    // Shows the dialog and waits for a button; the seam's answer when a test gave one. A dialog
    // closed with its window (a logout) answers "".
    static QString ask(QWidget *parent, const SaleSavedRequest &request);

private:
    QString m_answer;
};

// Tests answer the saved-sale dialog here.
core::PromptSeam<QString, SaleSavedRequest> &saleSavedSeam();

} // namespace sales
