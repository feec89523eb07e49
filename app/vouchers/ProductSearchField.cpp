/*
 * Turns typing, Enter, clicks and scanner bursts into one signal, productChosen. A change of text
 * starts a timer that leads to refreshOptions, which fills m_options and notes in m_optionsText
 * the text they belong to; choose compares that with the field to see whether the list is current.
 * Scanned codes bypass the list and go through m_exact. Until setSearch is called there are no
 * options and no matches.
 */
#include "vouchers/ProductSearchField.h"

#include "core/i18n/Retranslate.h"
#include "core/ui/Icons.h"
#include "core/ui/ScannerKeys.h"
#include "core/ui/SuggestionList.h"
#include "vouchers/ProductSearchIndex.h"

#include <QTimer>

#include <algorithm>
#include <optional>

namespace vouchers {

ProductSearchField::ProductSearchField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("productSearchField"));
    core::bindPlaceholder(this, "achat_recherche");
    core::bindToolTip(this, "achat_recherche");
    addAction(core::materialIcon(QStringLiteral("qr_code_scanner"), core::palette::kMuted, 20),
              QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
    m_suggestions = new core::SuggestionList(this);

    // A burst of keys (a scanner, a fast typist) is answered once it has arrived.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // An interval of 0 fires once the queued events are handled, and each change restarts it: 13
    // queued digits cost one search, not 13.
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &ProductSearchField::refreshOptions);
    connect(this, &QLineEdit::textChanged, m_refresh, qOverload<>(&QTimer::start));
    connect(this, &QLineEdit::returnPressed, this, &ProductSearchField::choose);
    core::onScannerBurst(this, [this](const QString &code) { scanCode(code); });
    connect(m_suggestions, &core::SuggestionList::selected, this, [this](int option) {
        // The list reports a row, not a product: with m_options {7, 12}, row 1 emits 12.
        if (option >= 0 && option < static_cast<int>(m_options.size())) {
            Q_EMIT productChosen(m_options[static_cast<std::size_t>(option)]);
        }
    });
}

void ProductSearchField::setSearch(Search search, OptionCard card, ExactCode exact)
{
    m_search = std::move(search);
    m_card = std::move(card);
    m_exact = std::move(exact);
    m_optionsText.clear();
    // Called directly, so that a text already in the field is answered by the new search at once.
    refreshOptions();
}

void ProductSearchField::clearSearch()
{
    clear();
    // clear() may have started the timer through textChanged; refreshing here instead makes the
    // options match the empty field on return.
    m_refresh->stop();
    refreshOptions();
}

void ProductSearchField::refreshOptions()
{
    m_refresh->stop();
    m_optionsText = text();
    m_options =
        m_search ? m_search(m_optionsText, ProductSearchIndex::kMaxOptions) : std::vector<int>{};
    m_suggestions->setOptions(static_cast<int>(m_options.size()), [this](int option) {
        // The row is checked against m_options as it stands when the card is asked for, not as it
        // was when the callback was set.
        if (!m_card || option < 0 || option >= static_cast<int>(m_options.size())) {
            return core::RecordCard{};
        }
        return m_card(m_options[static_cast<std::size_t>(option)]);
    });
}

void ProductSearchField::scanCode(const QString &code)
{
    setFocus();
    const std::optional<int> product = m_exact ? m_exact(code) : std::nullopt;
    if (!product) {
        // As a text that no product matches.
        if (m_keepsUnmatched) {
            // This emits textChanged, so the options follow the code as they would a typed text.
            setText(code);
        } else {
            clearSearch();
        }
        return;
    }
    m_suggestions->dismiss();
    Q_EMIT productChosen(*product);
}

void ProductSearchField::choose()
{
    // The highlight counts only when the options shown are those of the text as it stands; a
    // text typed faster than the list was redrawn (a scanner) takes its first option, found
    // without drawing the list.
    std::optional<int> product;
    // For example, the options were found for "12" and the field already reads "1234": the search
    // runs again, for one result.
    if (m_optionsText != text()) {
        m_refresh->stop();
        const std::vector<int> first = m_search ? m_search(text(), 1) : std::vector<int>{};
        if (!first.empty()) {
            product = first.front();
        }
    } else if (!m_options.empty()) {
        // A negative highlight falls back to row 0, the first option.
        const int option = std::max(0, m_suggestions->highlighted());
        product = m_options[static_cast<std::size_t>(option)];
    }
    if (!product) {
        if (!m_keepsUnmatched) {
            clearSearch();
        }
        setFocus();
        return;
    }
    m_suggestions->dismiss();
    // Emitted last, since a connected slot runs inside it and may clear the field or the options.
    Q_EMIT productChosen(*product);
}

} // namespace vouchers
