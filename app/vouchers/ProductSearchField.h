#pragma once

#include "core/ui/RecordCard.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace core {
class SuggestionList;
} // namespace core

namespace vouchers {

// The product search of a voucher, sale or purchase: a field with a scanner icon and the drop-down
// of its options. The voucher gives the search (a ProductSearchIndex over its loaded products) and
// how an option is drawn (its own price column); the field says which product was chosen.
//
// The options follow the text once the keys of a burst have arrived, but Enter always answers the
// text as it stands: a scanner that types a code and Enter faster than the list is redrawn still
// adds the product whose code is exactly that text. Enter on a text without option empties the
// field (the point of sale) or leaves it as typed (the purchase voucher, setKeepsUnmatchedText);
// the arrow keys move the highlight that Enter takes. A scanner's burst (core::KeyBurst) is a code,
// never the beginning of a name: it adds the product whose code it is exactly, and no other.
//
//     auto *search = new ProductSearchField(this);
//     search->setSearch([this](const QString &t, int n) { return m_index->search(t, n); },
//                       [this](int i) { return optionCard(m_products[i]); },
//                       [this](const QString &code) { return m_index->withCode(code); });
//     connect(search, &ProductSearchField::productChosen, this, &Screen::addProduct);
class ProductSearchField final : public QLineEdit
{
    Q_OBJECT
public:
    // The options for a text, at most limit of them.
    using Search = std::function<std::vector<int>(const QString &text, int limit)>;
    using OptionCard = std::function<core::RecordCard(int product)>;
    // The product whose code is exactly a scanned code, if any.
    using ExactCode = std::function<std::optional<int>(const QString &code)>;

    explicit ProductSearchField(QWidget *parent = nullptr);

    void setSearch(Search search, OptionCard card, ExactCode exact);
    // Enter on a text without option leaves it in the field instead of emptying it.
    void setKeepsUnmatchedText(bool keeps) { m_keepsUnmatched = keeps; }
    // The options shown now (positions in the voucher's product list).
    const std::vector<int> &options() const { return m_options; }
    core::SuggestionList *suggestions() const { return m_suggestions; }
    // Empties the field and closes the options.
    void clearSearch();
    // A code read by a scanner (into this field or into an amount of the voucher): the product with
    // exactly that code is chosen; a code that is no product's goes as a text without option does.
    void scanCode(const QString &code);

Q_SIGNALS:
    // A product was chosen (its position in the voucher's list): a click, or Enter.
    void productChosen(int product);

private:
    void refreshOptions();
    void choose();

    Search m_search;
    OptionCard m_card;
    ExactCode m_exact;
    core::SuggestionList *m_suggestions = nullptr;
    QTimer *m_refresh = nullptr;
    std::vector<int> m_options;
    QString m_optionsText; // the text the options were found for
    bool m_keepsUnmatched = false;
};

} // namespace vouchers
