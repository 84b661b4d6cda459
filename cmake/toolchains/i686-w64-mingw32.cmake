# 32-bit Windows on IA-32, built with MinGW-w64 and run under Wine in a 32-bit prefix.
set(deposit_triple i686-w64-mingw32)
set(deposit_processor X86)
set(deposit_wine /usr/lib/wine/wine)
set(deposit_wine_arch win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-wine.cmake)
