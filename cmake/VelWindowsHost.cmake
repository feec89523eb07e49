# The Windows host program, velmoran.exe, is cross-built with MinGW-w64 in a CMake tree of its own
# (host/windows) inside this build's windows/ folder, with the stand-ins that its tests run it
# against under wine. The Qt engine for Windows is not built here.
include(ExternalProject)

set(VEL_WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(VEL_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows-icon/velmoran.ico)
add_custom_command(OUTPUT ${VEL_WINDOWS_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows-icon
    COMMAND vel_icon_maker ${VEL_WINDOWS_ICON}
    DEPENDS vel_icon_maker
    VERBATIM)
add_custom_target(vel_windows_icon DEPENDS ${VEL_WINDOWS_ICON})

# Its build step runs "cmake --build .", which takes its job count from the environment's
# CMAKE_BUILD_PARALLEL_LEVEL: scripts/build sets it to the main build's.
ExternalProject_Add(velmoran_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/host/windows
    BINARY_DIR ${VEL_WINDOWS_BUILD_DIR}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/host/windows/mingw-w64-x86_64.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
        -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        -DVEL_WERROR=${VEL_WERROR}
        -DVEL_APP_ICON=${VEL_WINDOWS_ICON}
    BUILD_ALWAYS ON
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_OUTPUT_ON_FAILURE ON
    INSTALL_COMMAND ""
    DEPENDS vel_windows_icon)
