// Where the system has the main window, the visible top-level window titled "Form1": a line
// "window X Y WIDTH HEIGHT" with its outer rectangle, frame and title bar included, and a line
// "client X Y WIDTH HEIGHT" with its client area, in screen pixels. Exit code 1 when no such
// window is shown. Run beside the program, in its session, by the end-to-end test.
#include <windows.h>

#include <cstdio>

int main() {
  const HWND window = FindWindowW(nullptr, L"Form1");
  if (window == nullptr || !IsWindowVisible(window)) {
    std::fprintf(stderr, "no window \"Form1\" is shown\n");
    return 1;
  }
  RECT outer;
  RECT client;
  POINT clientOrigin = {0, 0};
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client) ||
      !ClientToScreen(window, &clientOrigin)) {
    std::fprintf(stderr, "the window's rectangles cannot be read\n");
    return 1;
  }
  std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top);
  std::printf("client %ld %ld %ld %ld\n", clientOrigin.x, clientOrigin.y, client.right,
              client.bottom);
  return 0;
}
