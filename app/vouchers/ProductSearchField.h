#pragma once

#include "core/ui/RecordCard.h"

#include <QLineEdit>
#include <QString>

#include <functional>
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
// the arrow keys move the highlight that Enter takes.
//
//     auto *search = new ProductSearchField(this);
//     search->setSearch([this](const QString &t, int n) { return m_catalogue->search->search(t, n);
//     },
//                       [this](int i) { return optionCard(m_catalogue->products[i]); });
//     connect(search, &ProductSearchField::productChosen, this, &Screen::addProduct);
class ProductSearchField final : public QLineEdit
{
    Q_OBJECT
public:
    // The options for a text, at most limit of them.
    using Search = std::function<std::vector<int>(const QString &text, int limit)>;
    using OptionCard = std::function<core::RecordCard(int product)>;

    explicit ProductSearchField(QWidget *parent = nullptr);

    void setSearch(Search search, OptionCard card);
    // Enter on a text without option leaves it in the field instead of emptying it.
    void setKeepsUnmatchedText(bool keeps) { m_keepsUnmatched = keeps; }
    // The options shown now (positions in the voucher's product list).
    const std::vector<int> &options() const { return m_options; }
    core::SuggestionList *suggestions() const { return m_suggestions; }
    // Empties the field and closes the options.
    void clearSearch();
    // A code that arrived whole (typed while a dialog stood over the voucher), followed by Enter.
    void scan(const QString &code);

Q_SIGNALS:
    // A product was chosen (its position in the voucher's list): a click, or Enter.
    void productChosen(int product);

private:
    void refreshOptions();
    void choose();

    Search m_search;
    OptionCard m_card;
    core::SuggestionList *m_suggestions = nullptr;
    QTimer *m_refresh = nullptr;
    std::vector<int> m_options;
    QString m_optionsText; // the text the options were found for
    bool m_keepsUnmatched = false;
};

} // namespace vouchers
