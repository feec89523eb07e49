#include "core/Translations.h"

#include <iterator>

namespace core {
// clang-format off
extern const TranslationRow kControlTexts[] = {
    {"ctl_menu", "Menu", "القائمة"},
};
// clang-format on
extern const std::size_t kControlTextCount = std::size(kControlTexts);
} // namespace core
