# The Windows build of the engine, the printing plug-in and the application library, from the same
# sources as on Linux. VEL_WINDOWS_DEPS is the folder that scripts/windows-deps filled: Qt under
# qt/, SQLite under sqlite/ and libxcrypt under xcrypt/, each with its pkg-config file.
set(VEL_WINDOWS_DEPS "" CACHE PATH "The Windows libraries made by scripts/windows-deps")
if(NOT IS_DIRECTORY "${VEL_WINDOWS_DEPS}/qt")
    message(FATAL_ERROR "VEL_WINDOWS_DEPS must name the folder made by scripts/windows-deps")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${VEL_WINDOWS_DEPS}/qt)
# The cache folder is a find root of its own, so the toolchain's search under its sysroot alone
# still finds Qt, SQLite and libxcrypt there.
list(APPEND CMAKE_FIND_ROOT_PATH ${VEL_WINDOWS_DEPS})
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools (moc, rcc, uic)")
endif()
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Concurrent PrintSupport)

# SQLite and libxcrypt through their pkg-config files, as on Linux, from the Windows folder only.
set(ENV{PKG_CONFIG_LIBDIR}
    "${VEL_WINDOWS_DEPS}/sqlite/lib/pkgconfig:${VEL_WINDOWS_DEPS}/xcrypt/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(XCRYPT REQUIRED IMPORTED_TARGET libxcrypt)

include(cmake/VelFlags.cmake)
target_compile_definitions(vel_flags INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
include(cmake/VelArea.cmake)

add_subdirectory(engine)
add_subdirectory(printing)
add_subdirectory(app)
