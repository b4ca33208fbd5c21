// The PC drive scan over a generated tree of 20000 folders, next to `find DIR -type d`
// on the same tree in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/drivemap.h"
#include "view/drivescan.h"

// Times two walks over one folder tree: the drive scan inside this process, with the tree mapped
// as drive C, and a spawned find. Both get the tree from Tree(), which builds it on the first call
// and keeps it until the program exits, so the building falls outside the timed loops. The scan's
// node count is compared with kFolders, so a scan that misses folders shows up as an error and not
// as a good time.
extern char** environ;

namespace {

// 20 folders in the root, 20 in each of them, 49 below each of those: 20 + 400 + 19600.
constexpr int kTop = 20, kMiddle = 20, kLeaves = 49;
// Comes to 20020; the root itself is not included.
constexpr int kFolders = kTop + kTop * kMiddle + kTop * kMiddle * kLeaves;

// The generated tree, removed again when the program ends.
class GeneratedTree {
 public:
  GeneratedTree() {
    path_ = (std::filesystem::temp_directory_path() / "vardel-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so path_ holds the real folder from
    // here on.
    if (::mkdtemp(path_.data()) == nullptr) std::abort();
    char name[64];
    for (int t = 0; t < kTop; ++t) {
      std::snprintf(name, sizeof name, "/T%02d", t);
      const std::string top = path_ + name;
      ::mkdir(top.c_str(), 0700);
      for (int m = 0; m < kMiddle; ++m) {
        std::snprintf(name, sizeof name, "/M%02d", m);
        const std::string middle = top + name;
        ::mkdir(middle.c_str(), 0700);
        // A file beside the folders, as a real drive has.
        std::snprintf(name, sizeof name, "/FILE%02d.TXT", m);
        if (FILE* f = std::fopen((middle + name).c_str(), "w")) std::fclose(f);
        for (int l = 0; l < kLeaves; ++l) {
          std::snprintf(name, sizeof name, "/L%02d", l);
          ::mkdir((middle + name).c_str(), 0700);
        }
      }
    }
  }
  ~GeneratedTree() {
    // With an error code remove_all reports a failed deletion there instead of throwing, which in
    // a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Tree() {
  static const GeneratedTree tree;
  return tree.path();
}

void BM_DriveScanPc(benchmark::State& state) {
  vd::DriveMap map;
  map.Set('C', Tree());
  vd::SetPcDriveMap(map);
  size_t nodes = 0;
  for (auto _ : state) {
    // A new window and dialog for each iteration, so their construction is timed along with the
    // scan.
    vd::PlainScanWindow window;
    vd::DriveScanDialog dialog(&window);
    dialog.SetSide(vd::Side::Pc);
    dialog.Run();
    nodes = dialog.Tree().size();
    benchmark::DoNotOptimize(nodes);
  }
  if (nodes != static_cast<size_t>(kFolders)) state.SkipWithError("the scan missed folders");
  state.counters["folders"] = static_cast<double>(nodes);
}

void BM_FindTypeD(benchmark::State& state) {
  const std::string& root = Tree();
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The listing is discarded, so no terminal or pipe slows find down.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"find", root.c_str(), "-type", "d", nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("find could not be started");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Waiting here keeps find's whole run inside the iteration and leaves no zombie behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  // Taken from the constant, not counted from find's output; find also visits the root, which the
  // constant leaves out.
  state.counters["folders"] = kFolders;
}

BENCHMARK(BM_DriveScanPc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindTypeD)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
