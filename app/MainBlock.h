// The program's main block, and what the start before it shares with it.
#pragma once

// The exit code of a failed start.
inline constexpr int kStartFailed = 217;

// Runs the program: the application object, the main window and its event loop. Called once,
// on the main thread, after platform::ShareOneHeap. Its C name lets the start find it in the
// window's library (Launcher.cpp).
extern "C" int DepositMainBlock(int argc, char** argv);

// The name of that entry in the library.
inline constexpr const char* kMainBlockEntry = "DepositMainBlock";
