// deposit.exe read by the system's own functions: a GUI program (no console opens with it)
// that needs no DLL beside it, with the icon group the shell shows and its version.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring g_program;  // from the command line

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// The program mapped as an image (its imports not loaded), so that addresses inside it work.
class ProgramImage : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(g_program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    base_ = reinterpret_cast<const BYTE*>(module_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
    headers_ = reinterpret_cast<const IMAGE_NT_HEADERS*>(base_ + dos->e_lfanew);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  const BYTE* base_ = nullptr;
  const IMAGE_NT_HEADERS* headers_ = nullptr;
};

TEST_F(ProgramImage, IsAGuiProgram) {
  EXPECT_EQ(headers_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// The loader finds each of them in the system's folder alone (the API sets included, which
// it resolves there): nothing needs to be laid beside the program.
TEST_F(ProgramImage, ImportsOnlyTheSystemsDlls) {
  const IMAGE_DATA_DIRECTORY& directory =
      headers_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  int imported = 0;
  for (const auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base_ + directory.VirtualAddress);
       entry->Name != 0; ++entry, ++imported) {
    const char* name = reinterpret_cast<const char*>(base_ + entry->Name);
    HMODULE dll = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_NE(dll, nullptr) << name << " is not a DLL of the system";
    if (dll != nullptr) FreeLibrary(dll);
  }
  EXPECT_GT(imported, 0);
}

// The sizes in the icon group MAINICON, 256 written as 0.
TEST_F(ProgramImage, MainIconHoldsTheShellsSizes) {
  HRSRC group = FindResourceW(module_, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* bits = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
  ASSERT_NE(bits, nullptr);
  const WORD count = *reinterpret_cast<const WORD*>(bits + 4);
  std::set<int> sizes;
  for (WORD index = 0; index < count; ++index) {
    const BYTE* entry = bits + 6 + 14 * index;  // the group's entries, 14 bytes each
    sizes.insert(entry[0] == 0 ? 256 : entry[0]);
    EXPECT_EQ(entry[0], entry[1]) << "a square icon";
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
  // The shell's way of taking the icon of a size.
  for (const int size : {16, 32, 48}) {
    HANDLE icon = LoadImageW(module_, L"MAINICON", IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
}

TEST(ProgramVersion, IsTheProjectsVersion) {
  const DWORD size = GetFileVersionInfoSizeW(g_program.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(g_program.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), DEPOSIT_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), DEPOSIT_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  for (const wchar_t* key : {L"\\StringFileInfo\\040904B0\\FileVersion",
                             L"\\StringFileInfo\\040904B0\\ProductVersion"}) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&text), &length)) << key;
    EXPECT_EQ(std::wstring(text), Widen(DEPOSIT_VERSION)) << key;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    fprintf(stderr, "usage: program_file_test PROGRAM.EXE\n");
    return 2;
  }
  g_program = Widen(argv[1]);
  return RUN_ALL_TESTS();
}
