# WebAssembly through Debian's emscripten, programs run under node. Used as the toolchain file
# in place of emcmake's, so that every build of the core for the web gets the same settings.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The core reports errors by C++ exceptions, which emscripten leaves off by default: without
# them a text that is no number ends in an uncaught JavaScript exception, not its message.
string(APPEND CMAKE_CXX_FLAGS_INIT " -fexceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fexceptions")

# The linker runs emscripten's JavaScript tools under node, which finds their parser (acorn)
# only in Debian's folder of node modules.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Test programs run under node. Its loader here would read the .wasm through fetch(), which
# node 20 has but which cannot take a file path; without fetch it reads the file.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
