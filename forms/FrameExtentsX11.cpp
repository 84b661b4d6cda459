/*
 * Asks an X11 window manager, over Qt's own connection, what frame it will draw around a window,
 * and later reads what it replied. The constructor looks up the atoms, checks that the window
 * manager lists the request, creates the native window and sends the question; `asked_` stays 0
 * when it stops before that. Answer then reads the property from that same native window and
 * converts its pixels to Qt's. The constructor's lookups wait for the X server, but neither method
 * waits for the window manager.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "forms/FrameExtents.h"

namespace forms {

namespace {

// xcb allocates its replies with malloc, so they have to be released with free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The values index `kAtomNames` and every array of atoms, so both lists keep the same order and
// `kAtomCount` stays last.
enum Atom { kSupported, kRequestFrameExtents, kFrameExtents, kAtomCount };
constexpr std::array<std::string_view, kAtomCount> kAtomNames = {
    "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};

// All the atoms in one round trip; false where one is missing.
bool InternAtoms(xcb_connection_t* connection, std::array<xcb_atom_t, kAtomCount>& atoms) {
  std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    // The 1 asks only for atoms that already exist: a name nobody has registered comes back as
    // XCB_ATOM_NONE instead of being created.
    cookies[i] = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                 kAtomNames[i].data());
  }
  bool all = true;
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    // The loop goes on past a missing atom so that the reply to each cookie is collected and
    // freed.
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookies[i], nullptr));
    atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    all = all && atoms[i] != XCB_ATOM_NONE;
  }
  return all;
}

// Whether the window manager says it answers the request (a window manager that runs keeps
// the list on the root window).
bool RequestSupported(xcb_connection_t* connection, xcb_window_t root,
                      const std::array<xcb_atom_t, kAtomCount>& atoms) {
  const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, atoms[kSupported], XCB_ATOM_ATOM, 0, 4096),
      nullptr));
  // A root window without the property gives a reply of format 0, which counts as unsupported.
  if (reply == nullptr || reply->format != 32) return false;
  const auto* supported = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes and an atom takes 4, so 20 bytes are 5 atoms.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (supported[i] == atoms[kRequestFrameExtents]) return true;
  }
  return false;
}

// The window's frame extents (left, right, top, bottom) once the window manager has set them.
std::optional<std::array<std::uint32_t, 4>> FrameExtentsProperty(xcb_connection_t* connection,
                                                                 xcb_window_t window,
                                                                 xcb_atom_t property) {
  const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
    return std::nullopt;
  }
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::array<std::uint32_t, 4>{values[0], values[1], values[2], values[3]};
}

// Qt's connection to the X server, on X11.
xcb_connection_t* Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

FrameExtentsQuery::FrameExtentsQuery(QWidget& window) : window_(window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  std::array<xcb_atom_t, kAtomCount> atoms{};
  if (!InternAtoms(connection, atoms)) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr || !RequestSupported(connection, screen->root, atoms)) return;
  // winId() creates the native window if there is none yet, so it comes after the checks that may
  // find nothing to ask.
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (id == XCB_WINDOW_NONE) return;

  // The request goes to the root window, where the window manager listens.
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = atoms[kRequestFrameExtents];
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  // Without the flush the event could stay in xcb's buffer, as no reply is awaited here that would
  // push it out.
  xcb_flush(connection);
  asked_ = id;
  answerProperty_ = atoms[kFrameExtents];
}

std::optional<QMargins> FrameExtentsQuery::Answer() const {
  xcb_connection_t* connection = Connection();
  // `asked_` is tested before winId() is called, so a query that was never sent does not create a
  // native window here.
  if (asked_ == 0 || connection == nullptr || window_.winId() != asked_) return std::nullopt;
  // The answer is a property of the window, read as it stands: nothing waits for it.
  const auto extents =
      FrameExtentsProperty(connection, static_cast<xcb_window_t>(asked_), answerProperty_);
  if (!extents) return std::nullopt;
  const qreal ratio = window_.devicePixelRatioF();
  const auto logical = [ratio](std::uint32_t pixels) {
    return static_cast<int>(std::lround(pixels / ratio));
  };
  // The property runs left, right, top, bottom but QMargins takes left, top, right, bottom, hence
  // the indices 0, 2, 1, 3. At ratio 2, {8, 8, 46, 8} becomes QMargins(4, 23, 4, 4).
  return QMargins(logical((*extents)[0]), logical((*extents)[2]), logical((*extents)[1]),
                  logical((*extents)[3]));
}

}  // namespace forms
