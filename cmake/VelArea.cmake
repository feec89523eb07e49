# vel_add_area(<area> [DEPENDS <area>...] STORE <sources>... UI <sources>...)
#
# Each area of the application builds two static libraries: <area>_store (data operations and value
# types: Qt Core and SQLite only, so a data file that includes a widget header fails to build) and
# <area>_ui (screens, dialogs, models), which links its store. Dependencies point one way.
function(vel_add_area area)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS;STORE;UI")
    set(store ${area}_store)
    set(ui ${area}_ui)

    add_library(${store} STATIC ${ARG_STORE})
    target_include_directories(${store} PUBLIC ${PROJECT_SOURCE_DIR}/app)
    target_link_libraries(${store} PUBLIC vel_flags Qt6::Core Qt6::Concurrent PkgConfig::SQLITE3)
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(${store} PUBLIC ${dep}_store)
    endforeach()

    if(ARG_UI)
        add_library(${ui} STATIC ${ARG_UI})
    else()
        add_library(${ui} INTERFACE)
    endif()
    get_target_property(ui_type ${ui} TYPE)
    if(ui_type STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${ui} INTERFACE ${store})
    else()
        target_link_libraries(${ui} PUBLIC ${store} Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
        foreach(dep IN LISTS ARG_DEPENDS)
            target_link_libraries(${ui} PUBLIC ${dep}_ui)
        endforeach()
    endif()
endfunction()
