#pragma once

#include "core/ui/RecordCard.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLineEdit;
class QListView;

namespace core {

class CountModel;

// The drop-down of a product search field: a raised card under the field (start-aligned, at most
// 640 wide and 320 high) listing the matching options, each drawn from a RecordCard's title,
// subtitle and trailing parts. The field keeps the focus: the arrow keys move the highlight
// (kept in view at the middle of the list), Esc closes the list, and Enter is left to the
// field's own handler (a barcode scanner types a code then Enter), which reads highlighted().
//
//     auto *suggestions = new core::SuggestionList(searchField);
//     connect(searchField, &QLineEdit::textEdited, this, [=](const QString &text) {
//         m_options = searchSaleProducts(text);
//         suggestions->setOptions(m_options.size(), [=](int i) { return optionCard(m_options[i]);
//         });
//     });
//     connect(searchField, &QLineEdit::returnPressed, this, [=] {
//         if (suggestions->highlighted() >= 0) addProduct(m_options[suggestions->highlighted()]);
//     });
//     connect(suggestions, &core::SuggestionList::selected, this, [=](int i) { addProduct(...); });
class SuggestionList final : public QFrame
{
    Q_OBJECT
public:
    using OptionBuilder = std::function<RecordCard(int index)>;

    // Floats over field's window and lives as long as field.
    explicit SuggestionList(QLineEdit *field);

    // Shows count options (the first highlighted), or closes the list when count is 0.
    void setOptions(int count, OptionBuilder builder);
    int optionCount() const { return m_count; }
    // The highlighted option's index, -1 when the list is closed.
    int highlighted() const;
    void setHighlighted(int index);
    void dismiss();

    QListView *view() const;

    static constexpr int kMaxWidth = 640;
    static constexpr int kMaxHeight = 320;

Q_SIGNALS:
    // An option was clicked; the list closes.
    void selected(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SuggestionDelegate;
    RecordCard buildOption(int index) const;
    void place();
    void moveHighlight(int delta);

    QPointer<QLineEdit> m_field;
    class SuggestionView *m_view = nullptr;
    CountModel *m_model = nullptr;
    OptionBuilder m_builder;
    int m_count = 0;
};

} // namespace core
