/*
 * Checks that catalogue::unitLabel translates the units of kProductUnits through the key "unite_"
 * plus the unit, and hands other text back unchanged.
 */
#include "catalogue/ProductUnits.h"

#include "core/i18n/Language.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives UTF-8 as std::string, which gtest prints readably in a failure and SCOPED_TRACE accepts.
std::string bytes(const QString &text)
{
    return text.toStdString();
}

class UnitLabel : public testing::Test
{
protected:
    void SetUp() override { testsupport::setLanguage(QStringLiteral("ar")); }
    // The language outlives the test, so French is put back even after a failed check.
    void TearDown() override { testsupport::setLanguage(QStringLiteral("fr")); }
};

TEST_F(UnitLabel, TranslatesOnlyTheSuggestedUnitsAsWritten)
{
    for (const char *unit : catalogue::kProductUnits) {
        SCOPED_TRACE(unit);
        const QString text = QString::fromUtf8(unit);
        EXPECT_EQ(catalogue::unitLabel(text), core::trIn(QStringLiteral("ar"), u"unite_" + text));
    }
    // Near misses: the lookup must not fold case, trim, match a prefix or compose e plus a
    // combining grave into one letter.
    const QString typed[] = {QStringLiteral("Kg"), QStringLiteral("kg "), QStringLiteral("kilo"),
                             QString(), QStringLiteral("pie\u0300ce")};
    for (const QString &unit : typed) {
        SCOPED_TRACE(bytes(unit));
        EXPECT_EQ(bytes(catalogue::unitLabel(unit)), bytes(unit));
    }
}

TEST(ProductUnits, EverySuggestedUnitHasItsTranslation)
{
    for (const char *unit : catalogue::kProductUnits) {
        SCOPED_TRACE(unit);
        EXPECT_TRUE(core::hasTranslation(QStringLiteral("unite_") + QString::fromUtf8(unit)));
    }
}

} // namespace
