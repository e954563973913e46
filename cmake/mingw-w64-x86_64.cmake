# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DUREZEZI_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DUREZEZI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUREZEZI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DUREZEZI_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW sysroot and from the prefix of
# third-party libraries built for Windows (DUREZEZI_WINDOWS_PREFIX, which
# scripts/build-windows.sh fills); programs (cmake, the compilers) from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${DUREZEZI_MINGW_PREFIX} ${DUREZEZI_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their runtime inside: a distillery's PC has no MinGW
# libraries to look for.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
