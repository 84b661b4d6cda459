# Shared by the Windows toolchains: Debian's MinGW-w64 compiler of the posix thread model
# for `deposit_triple`, everything linked statically, programs run under Wine. Set before
# including: deposit_triple, deposit_processor, deposit_wine (the Wine loader for the
# target's word size) and deposit_wine_arch (win64 or win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${deposit_processor})
set(CMAKE_C_COMPILER ${deposit_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${deposit_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${deposit_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${deposit_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No compiler run-time DLLs to carry along: the programs run from the build folder as they are.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs run through wine-run.sh, in a Wine prefix of the build folder's own.
set(DEPOSIT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${deposit_wine}
                                  ${DEPOSIT_WINEPREFIX} ${deposit_wine_arch})
