// libFuzzer target: "vardel-cli vbk list" and "vbk extract" on a crafted backup file. The
// extract writes only inside its own folder; nothing may crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/vbk.h"

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    char dir[] = "/tmp/vardel-fuzz-vbk-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::filesystem::path(dir);
  }();
  return root;
}

int Run(std::initializer_list<std::string> args) {
  std::vector<std::string> owned(args);
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  return vd::cli::RunVbk(static_cast<int>(owned.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = Root() / "in.vbk", out = Root() / "out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Run({"vbk", "list", file.string()});
  Run({"vbk", "extract", file.string(), out.string(), "--password", "x"});
  // Nothing was written beside the folder.
  for (const auto& e : std::filesystem::directory_iterator(Root()))
    if (e.path() != file && e.path() != out) std::abort();
  return 0;
}
