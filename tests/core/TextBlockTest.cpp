#include "core/text/TextBlock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(TextBlock, EveryTextReadsBackAsAppendedWhateverTheBlocksItFills)
{
    core::TextBlock block;
    std::vector<std::pair<core::TextBlock::Span, QString>> appended;
    const auto add = [&](const QString &text) { appended.emplace_back(block.append(text), text); };
    // Dates and numbers by the thousand fill several blocks; a text never straddles two.
    for (int row = 0; row < 5000; ++row) {
        add(u"2025-03-07 10:%1:00"_s.arg(row % 60, 2, 10, QLatin1Char('0')));
        add(u"BV%1"_s.arg(row, 6, 10, QLatin1Char('0')));
    }
    add(QString());                  // nothing at all
    add(QString(40000, u'x'));       // longer than a block
    add(u"Apport : فائض الصندوق"_s); // not ASCII
    appended.emplace_back(block.append(QLatin1StringView("Loyer")), u"Loyer"_s);
    add(u"après"_s);

    for (const auto &[span, text] : appended) {
        ASSERT_EQ(block.text(span), text);
    }

    // A copy grows on its own: the texts of the original stay as they were.
    core::TextBlock copy = block;
    const core::TextBlock::Span added = copy.append(u"BV999999"_s);
    EXPECT_EQ(copy.text(added), u"BV999999"_s);
    for (const auto &[span, text] : appended) {
        ASSERT_EQ(copy.text(span), text);
        ASSERT_EQ(block.text(span), text);
    }
}

} // namespace
