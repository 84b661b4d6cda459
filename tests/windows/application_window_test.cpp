// The application window from inside the program: hidden, unowned and no tool window until the
// program shows it, with the application title and the program's icon MAINICON at the sizes
// the system shows (no other process is given a window's icons under Wine, where the probe of
// the running program looks); and what the system asks through it reaches the application
// object, the window staying.
#include <gtest/gtest.h>
#include <windows.h>

#include <QString>

#include <optional>
#include <string>

#include "forms/ApplicationWindow.h"
#include "tests/windows/IconPixels.h"

namespace {

using windows_test::IconPixels;
using windows_test::PixelsOf;

BOOL CALLBACK FindTitledWindow(HWND window, LPARAM data) {
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  if (std::wstring(text) != L"deposit") return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

class ApplicationWindowTest : public ::testing::Test {
 protected:
  // The top-level window of this thread that the application window made.
  HWND Window() const {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTitledWindow, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  int settingsChanges_ = 0;
  int closes_ = 0;
  forms::ApplicationWindow window_{QStringLiteral("deposit"),
                                   {[this] { ++settingsChanges_; }, [this] { ++closes_; }, [] {}}};
};

TEST_F(ApplicationWindowTest, HiddenAndUnownedWithTheTitle) {
  const HWND window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
}

TEST_F(ApplicationWindowTest, ShowsTheProgramsIcon) {
  const HWND window = Window();
  ASSERT_NE(window, nullptr);
  struct IconSize {
    WPARAM which;
    int metric;
  };
  for (const IconSize size : {IconSize{ICON_BIG, SM_CXICON}, IconSize{ICON_SMALL, SM_CXSMICON}}) {
    const auto shown = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, size.which, 0));
    const int pixels = GetSystemMetrics(size.metric);
    auto* stored = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, pixels, pixels, 0));
    ASSERT_NE(stored, nullptr);
    const std::optional<IconPixels> expected = PixelsOf(stored);
    DestroyIcon(stored);
    const std::optional<IconPixels> actual = PixelsOf(shown);
    ASSERT_TRUE(actual.has_value()) << pixels;
    EXPECT_EQ(actual->width, pixels);
    EXPECT_TRUE(expected == actual) << "the icon of " << pixels << " pixels is not MAINICON's";
  }
}

// Any settings change, whatever its parameters; the Close of the button's menu.
TEST_F(ApplicationWindowTest, PassesOnWhatTheSystemAsks) {
  const HWND window = Window();
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
  SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(settingsChanges_, 3);
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(IsWindow(window)) << "the window stays until the application object goes";
}

}  // namespace
