# Cross-builds the Windows (x86_64) plug-in on Debian with mingw-w64's POSIX-thread compilers
# (g++-mingw-w64-x86-64-posix: std::thread and std::mutex need them). The C and C++ runtimes are
# linked statically, so the plug-in and the programs that check it need no MinGW DLLs beside
# them. Programs built here that run during the build (or in tests) run under Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TSLV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TSLV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TSLV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TSLV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TSLV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

# Wine finds its prefix in WINEPREFIX (the build scripts give each build folder its own).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-step.sh")
