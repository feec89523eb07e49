# One place for the language level, warnings and Qt defines of every target.
add_library(vel_flags INTERFACE)
target_compile_features(vel_flags INTERFACE cxx_std_20)
target_compile_options(vel_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor
    $<$<BOOL:${VEL_WERROR}>:-Werror>)
target_compile_definitions(vel_flags INTERFACE
    QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS)
