#pragma once

#include <cstddef>

namespace core {

// One key with its French and Arabic texts (UTF-8).
struct TranslationRow
{
    const char *key;
    const char *fr;
    const char *ar;
};

// The interface's texts, one row per key.
extern const TranslationRow kTranslations[];
extern const std::size_t kTranslationCount;

// Texts of the controls the program builds itself (date-range dialog, drawer button), keys "ctl_".
extern const TranslationRow kControlTexts[];
extern const std::size_t kControlTextCount;

} // namespace core
