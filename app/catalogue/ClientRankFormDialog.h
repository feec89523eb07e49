#pragma once

#include "catalogue/RankStore.h"
#include "core/dialogs/FormDialog.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace catalogue {

// Adds a client rank or edits one: its name and the sale price (1, 2 or 3) its clients pay. The
// save runs on the database thread; a refusal keeps the dialog open with the typed values and the
// reason in the banner.
class ClientRankFormDialog final : public core::FormDialog
{
    Q_OBJECT
public:
    explicit ClientRankFormDialog(const std::optional<ClientRank> &rank, QWidget *parent = nullptr);

    // Shows the dialog and waits: the success key of the save, or none when cancelled.
    static std::optional<QString> ask(QWidget *parent, const std::optional<ClientRank> &rank);

    // The save: saveRank with the name as typed and the chosen level.
    void submitClientRankForm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<ClientRank> m_rank;
    QLineEdit *m_name = nullptr;
    QComboBox *m_level = nullptr;
};

} // namespace catalogue
