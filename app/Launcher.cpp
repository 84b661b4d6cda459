// The program's start where Qt draws text through fontconfig. The font configuration takes
// milliseconds to read, and the window is the first to need it when it measures its texts;
// it is read on a second thread while the window's code and Qt load, which is why that code
// is a library of its own, loaded here, and not linked into this program.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "app/MainBlock.h"
#include "platform/Platform.h"

#ifndef DEPOSIT_WINDOW_LIBRARY
#error "DEPOSIT_WINDOW_LIBRARY must name the window's library"
#endif
#ifndef DEPOSIT_WINDOW_INSTALLED_DIR
#error "DEPOSIT_WINDOW_INSTALLED_DIR must give the library's installed place, from the program's"
#endif

namespace {

// Reads the font configuration on a thread of its own. The main thread waits for it only
// once the window's code and Qt are loaded, which takes longer.
class FontConfigurationReader {
 public:
  FontConfigurationReader() {
    try {
      // Placed beside the main thread, the reader would take the processor from it for a time
      // slice (4 ms) while Qt loads. Its priority stays: lowered, it would wait behind any
      // busy program, and the main thread waits for it.
      thread_ = std::thread([starter = platform::CurrentProcessor()] {
        platform::MoveOffProcessor(starter);
        FcInit();
      });
    } catch (const std::system_error&) {
      // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
  }
  ~FontConfigurationReader() { Join(); }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// The directory of this program, with a closing slash; empty where it cannot be had.
// Absolute: the system names the program by its full path.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

// The window's library: beside this program in the build tree, in its private directory
// once installed. Null, with the loader's reason in `failure`, when neither loads.
void* LoadWindowLibrary(std::string& failure) {
  const std::string directory = ProgramDirectory();
  // Only from where the program lies: a name alone would be looked for on the loader's path,
  // which the environment sets.
  if (directory.empty()) {
    failure = "cannot tell where the program lies";
    return nullptr;
  }
  const std::string installed = directory + DEPOSIT_WINDOW_INSTALLED_DIR "/";
  for (const std::string& place : {directory, installed}) {
    const std::string path = place + DEPOSIT_WINDOW_LIBRARY;
    if (access(path.c_str(), F_OK) != 0) continue;
    // Every symbol now: a library that does not fit fails here, not in the middle of a run.
    if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    const char* reason = dlerror();
    failure = reason != nullptr ? reason : path;
    return nullptr;
  }
  failure = "cannot find " DEPOSIT_WINDOW_LIBRARY " beside the program or in " + installed;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any second thread.
  platform::ShareOneHeap();
  // Next, so that its thread starts with the default arithmetic settings.
  FontConfigurationReader fontConfiguration;
  std::string failure;
  void* library = LoadWindowLibrary(failure);
  using MainBlock = int (*)(int, char**);
  const auto mainBlock =
      library != nullptr ? reinterpret_cast<MainBlock>(dlsym(library, kMainBlockEntry)) : nullptr;
  if (mainBlock == nullptr) {
    if (library != nullptr) failure = std::string("no entry ") + kMainBlockEntry;
    std::fprintf(stderr, "deposit: the window's code does not load: %s\n", failure.c_str());
    return kStartFailed;
  }
  fontConfiguration.Join();
  // The library stays loaded to the end: the main block's objects live until the process ends.
  return mainBlock(argc, argv);
}
