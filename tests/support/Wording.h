#pragma once

#include "core/i18n/Language.h"

#include <QString>

namespace testsupport {

// What joins a label to its value in the test's language: " : " in French; Arabic writes no blank
// before the colon.
inline QString colon()
{
    return core::isArabic() ? QStringLiteral(": ") : QStringLiteral(" : ");
}

} // namespace testsupport
