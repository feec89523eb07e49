#include "core/Translations.h"

#include <iterator>

namespace core {
// clang-format off
extern const TranslationRow kTranslations[] = {
    {"construction", "Cette page est en cours de développement.", "هذه الصفحة قيد التطوير."},
};
// clang-format on
extern const std::size_t kTranslationCount = std::size(kTranslations);
} // namespace core
