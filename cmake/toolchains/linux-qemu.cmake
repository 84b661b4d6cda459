# Shared by the Linux toolchains: Debian's cross compiler for `deposit_triple` and its
# sysroot in /usr/<triple>, programs run under qemu-user. Set before including:
# deposit_triple, deposit_processor and deposit_qemu (the qemu-user program of the target).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${deposit_processor})
set(CMAKE_C_COMPILER ${deposit_triple}-gcc)
set(CMAKE_CXX_COMPILER ${deposit_triple}-g++)

# Libraries, headers and packages only from the target's own tree (and GTest_DIR), never
# the host's; programs such as the compiler from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${deposit_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's dynamic loader and C library come from the sysroot. Its C library reads
# compiled locales from LOCPATH when DEPOSIT_TARGET_LOCPATH names a folder of them; without
# it, from the host's /usr/lib/locale, which only a target of the host's byte order can read.
set(DEPOSIT_TARGET_LOCPATH "" CACHE PATH "Compiled locales for the emulated target (LOCPATH)")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${deposit_qemu} -L /usr/${deposit_triple})
if(DEPOSIT_TARGET_LOCPATH)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LOCPATH=${DEPOSIT_TARGET_LOCPATH})
endif()
