/*
 * Builds the form for one supplier on top of the shared form dialog and hands what was typed to
 * the store. An empty supplier means adding, kept as id 0, and a given one fills the fields and
 * lends its id. The save request of the base dialog leads to submitSupplierForm, which passes the
 * id and the texts to saveSupplier through saveOnDatabase.
 */
#include "purchasing/SupplierFormDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace purchasing {
namespace {

constexpr int kFormWidth = 440;

} // namespace

SupplierFormDialog::SupplierFormDialog(const std::optional<SupplierSummary> &supplier,
                                       QWidget *parent)
    : core::FormDialog(supplier.has_value(), parent), m_id(supplier ? supplier->id : 0)
{
    setObjectName(QStringLiteral("supplierFormDialog"));
    setTitleKeys("four_ajouter", "four_modifier_titre");
    setAddIcon(QStringLiteral("add_business"));
    setFormWidth(kFormWidth);

    // Without a supplier the fields take the texts of a default SupplierSummary, so adding and
    // changing share one path.
    const SupplierSummary shown = supplier.value_or(SupplierSummary{});
    const core::ContactFields contact =
        core::addContactFields(fieldsLayout(), "four_nom", QStringLiteral("local_shipping"),
                               shown.nom, shown.telephone, shown.adresse);
    m_name = contact.name;
    m_phone = contact.phone;
    m_address = contact.address;

    connect(this, &core::FormDialog::saveRequested, this, &SupplierFormDialog::submitSupplierForm);
}

std::optional<QString> SupplierFormDialog::ask(QWidget *parent,
                                               const std::optional<SupplierSummary> &supplier)
{
    return FormDialog::ask(new SupplierFormDialog(supplier, parent));
}

SupplierFormData SupplierFormDialog::formData() const
{
    return SupplierFormData{m_name->text(), m_phone->text(), m_address->toPlainText()};
}

// The id and the texts are copied into the job here, so it reads no widget while it runs on the
// database thread.
void SupplierFormDialog::submitSupplierForm()
{
    // The store validates: the form makes no check of its own.
    saveOnDatabase(
        [id = m_id, form = formData()](core::SqlRunner &db) { return saveSupplier(db, id, form); });
}

void SupplierFormDialog::showEvent(QShowEvent *event)
{
    core::FormDialog::showEvent(event);
    // Comes after the base class has handled the event, so that the name field is the last to be
    // given the focus here.
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace purchasing
