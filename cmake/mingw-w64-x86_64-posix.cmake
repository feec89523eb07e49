# Cross-builds for 64-bit Windows with MinGW-w64's posix thread model, the one Qt's Windows build
# needs (the standard library's threads): the engine, the printing plug-in and the application
# library link the same C++ runtime as Qt's DLLs.
find_program(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/../host/windows/mingw-w64-x86_64.cmake)
