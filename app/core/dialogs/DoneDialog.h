#pragma once

#include <QDialog>
#include <QString>

namespace core {

// What the dialog after a stored voucher shows and offers.
struct DoneDialogOptions
{
    QString objectName;
    QString titleKey;           // the result ("vente_ok_ajoute", "cmd_ok_ajoute")
    QString summary;            // the voucher's number and its total or lines (doneSummary)
    int iconSize = 64;          // the green check above the title
    bool printOutlined = false; // the print button outlined rather than flat
    QString nextName;           // the second button: its object name, icon and text
    QString nextIcon;           // none: no icon
    QString nextTextKey;
    // Esc and the window's close button answer Next; otherwise only the two buttons close it.
    bool closable = false;
};

// The summary of a stored voucher: "N° bon VE000012  •  " then the detail (its total, its lines).
QString doneSummary(const QString &number, const QString &detail);

// The dialog that follows a stored voucher: a green check, the result as title, a summary line and
// two ways on, printing the voucher's ticket ("printButton") or the screen's next step.
class DoneDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { None, Print, Next };

    explicit DoneDialog(const DoneDialogOptions &options, QWidget *parent = nullptr);

    Choice choice() const { return m_choice; }
    void reject() override;

    // Shows the dialog, waits for it and deletes it; None when it went with its window (a logout).
    static Choice run(DoneDialog *dialog);

private:
    Choice m_choice = Choice::None;
    bool m_closable = false;
};

} // namespace core
