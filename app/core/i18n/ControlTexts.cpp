#include "core/i18n/Translations.h"

#include <iterator>

namespace core {
// Texts of the controls that the application draws itself (the date-range dialog, the drawer
// button): Qt's own translations do not reach them, so they live here beside the screen keys.
// clang-format off
extern const TranslationRow kControlTexts[] = {
    // Dialogue de choix des dates
    {"ctl_dates_titre", "Choisir les dates", "اختيار التواريخ"},
    {"ctl_date_titre", "Choisir la date", "اختيار التاريخ"},
    {"ctl_dates_du", "Du", "من"},
    {"ctl_dates_au", "Au", "إلى"},
    {"ctl_dates_calendrier", "Calendrier", "التقويم"},
    {"ctl_mois_precedent", "Mois précédent", "الشهر السابق"},
    {"ctl_mois_suivant", "Mois suivant", "الشهر التالي"},
    {"ctl_dates_saisie", "Saisie", "الإدخال"},
    {"ctl_dates_format", "jj/mm/aaaa", "يوم/شهر/سنة"},
    {"ctl_valider", "Valider", "اعتماد"},
    {"ctl_date_invalide", "Date invalide", "تاريخ غير صالح"},
    {"ctl_dates_hors_limites", "Date en dehors des limites permises", "التاريخ خارج الحدود المسموح بها"},
    {"ctl_dates_ordre", "La date de fin précède la date de début", "تاريخ النهاية يسبق تاريخ البداية"},

    // Bouton du menu latéral (fenêtre étroite)
    {"ctl_menu", "Ouvrir le menu", "فتح القائمة"},

    // Champs de saisie
    {"ctl_effacer", "Effacer", "مسح"},

    // Listes
    {"ctl_actualiser", "Actualiser", "تحديث"},
    {"ctl_plus_options", "Plus d'options", "خيارات أخرى"},
};
// clang-format on
extern const std::size_t kControlTextCount = std::size(kControlTexts);
} // namespace core
