#pragma once

#include <QFrame>
#include <QString>

#include <vector>

class QPushButton;
class QWidget;

namespace core {
class FlowLayout;
}

namespace vouchers {

// One label and value pair of a voucher's header card.
struct DetailPair
{
    const char *labelKey = nullptr;
    QString value{};
    QString objectName{}; // the value's label, for tests and screen readers
    bool bold = false;
    QString tone{};     // "danger" (red), "success" (green) or "" (the normal colour)
    bool wraps = false; // a name: it goes on over more lines rather than holding the card wide
};

// The header card of a stored voucher: label and value pairs side by side, wrapping onto further
// lines, each a small grey label above its value; then the buttons "Imprimer le ticket"
// (outlined), "Modifier" (filled) and "Supprimer" (filled, red). The screen gives the pairs again
// after each language switch.
class VoucherDetailHeader final : public QFrame
{
    Q_OBJECT
public:
    explicit VoucherDetailHeader(QWidget *parent = nullptr);

    void setPairs(const std::vector<DetailPair> &pairs);

    QPushButton *printButton() const { return m_print; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    core::FlowLayout *m_pairs = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace vouchers
