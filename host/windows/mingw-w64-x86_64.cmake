# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEL_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER ${VEL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${VEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER ${VEL_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${VEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The shipped files hold no path of the machine that built them: the paths that the compiler
# writes into them (source file names, debug information) are taken relative to the sources.
get_filename_component(VEL_MINGW_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
foreach(language C CXX)
    string(APPEND CMAKE_${language}_FLAGS_INIT " -ffile-prefix-map=${VEL_MINGW_SOURCE_ROOT}=.")
endforeach()
