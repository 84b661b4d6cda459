# 64-bit Windows, built with MinGW-w64 and run under Wine.
set(deposit_triple x86_64-w64-mingw32)
set(deposit_processor AMD64)
set(deposit_wine /usr/lib/wine/wine64)
set(deposit_wine_arch win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-wine.cmake)
