/*
 * Blanks the window system's name for an untitled window: it looks up two atoms over Qt's own X11
 * connection, then replaces the property with a zero-length one.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/WindowCaption.h"

namespace forms {

void KeepEmptyCaption(QWidget& window) {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The X11 interface is null under another Qt platform plugin, such as Wayland. The handle is
  // tested because winId() below would otherwise create the native window.
  if (x11 == nullptr || !window.windowTitle().isEmpty() || window.windowHandle() == nullptr) {
    return;
  }
  xcb_connection_t* connection = x11->connection();
  // The caption window managers show: the UTF-8 name. The older WM_NAME gets the title as it is
  // from Qt.
  constexpr std::array<std::string_view, 2> kNames = {"_NET_WM_NAME", "UTF8_STRING"};
  std::array<xcb_intern_atom_cookie_t, 2> cookies{};
  // Both requests go out before the first reply is awaited, so two lookups cost one round trip.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(kNames[i].size()),
                                 kNames[i].data());
  }
  std::array<xcb_atom_t, 2> atoms{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  if (atoms[0] == XCB_ATOM_NONE || atoms[1] == XCB_ATOM_NONE) return;
  // Zero elements of 8 bits leave the property present but empty; with it deleted, window managers
  // could fall back to WM_NAME.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atoms[0], atoms[1], 8, 0, nullptr);
  // xcb queues requests, so the flush sends this one without waiting for later traffic.
  xcb_flush(connection);
}

}  // namespace forms
