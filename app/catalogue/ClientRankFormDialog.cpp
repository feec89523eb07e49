/*
 * Fills the form from the given rank, or with an empty name and level 1, and turns what the user
 * leaves in it into one saveRank call. The base class raises saveRequested, submitClientRankForm
 * copies the values out of the widgets and hands the work back through saveOnDatabase, and ask
 * passes the outcome to the caller.
 */
#include "catalogue/ClientRankFormDialog.h"

#include "core/i18n/Language.h"
#include "core/i18n/Retranslate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace catalogue {

ClientRankFormDialog::ClientRankFormDialog(const std::optional<ClientRank> &rank, QWidget *parent)
    : core::FormDialog(rank.has_value(), parent), m_rank(rank)
{
    setObjectName(QStringLiteral("clientRankFormDialog"));
    setTitleKeys("rang_ajouter", "rang_modifier_titre");
    setFormWidth(400);

    m_name = core::textField("nameField", 255);
    m_name->setText(rank ? rank->nom : QString());

    m_level = new QComboBox;
    m_level->setObjectName(QStringLiteral("levelField"));
    // The level travels as item data and the text stays empty here, so the labels can follow the
    // language while currentData still gives 1, 2 or 3.
    for (int level = 1; level <= 3; ++level) {
        m_level->addItem(QString(), level);
    }
    core::onRetranslate(m_level, [this] {
        for (int i = 0; i < m_level->count(); ++i) {
            m_level->setItemText(i, core::tr(QStringLiteral("rang_niveau_") +
                                             QString::number(m_level->itemData(i).toInt())));
        }
    });
    // A stored level outside 1 to 3 shows as level 1, the price such a rank's clients pay.
    m_level->setCurrentIndex(qMax(0, m_level->findData(rank ? rank->niveauPrix : 1)));

    fieldsLayout()->addWidget(core::labelledField("rang_nom", m_name));
    fieldsLayout()->addWidget(core::labelledField("rang_niveau", m_level));

    connect(this, &core::FormDialog::saveRequested, this,
            &ClientRankFormDialog::submitClientRankForm);
    connect(m_name, &QLineEdit::returnPressed, this, &ClientRankFormDialog::submitClientRankForm);
}

std::optional<QString> ClientRankFormDialog::ask(QWidget *parent,
                                                 const std::optional<ClientRank> &rank)
{
    return FormDialog::ask(new ClientRankFormDialog(rank, parent));
}

void ClientRankFormDialog::submitClientRankForm()
{
    const qint64 id = m_rank ? m_rank->id : 0;
    const QString name = m_name->text();
    const int level = m_level->currentData().toInt();
    // The lambda holds copies because it runs on the database thread, where widgets must not be
    // read; a rank being added goes along with id 0.
    saveOnDatabase(
        [id, name, level](core::SqlRunner &db) { return saveRank(db, id, name, level); });
}

void ClientRankFormDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace catalogue
