// A whole palmtop drive backed up through the link and the emulator with line emulation at
// 57600 bit/s, compressed and not: a drive of text and binary files in a few folders (128
// KiB; VARDEL_BENCH_BYTES sets another total). Reports the drive's bytes per second as a
// fraction of the raw line rate (speed / 10 bytes/s), which the backup must keep at 0.95 or
// more, compressed as well as not (the compression runs between files and must not slow
// the run down).
//
// The emulator is bin/vardel-palmtop beside this program.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "backup/procedure.h"
#include "bench/bench_emulator.h"
#include "palmtop/hplink.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "view/drive.h"


namespace {

namespace fs = std::filesystem;

constexpr unsigned kSpeed = 57600;

using vdbench::Emulator;

// Half text, half random bytes, in files of 16 KiB spread over the root and two folders.
std::size_t MakeDrive(const fs::path& root) {
  const char* e = std::getenv("VARDEL_BENCH_BYTES");
  const std::size_t total = e ? std::strtoul(e, nullptr, 10) : 128 * 1024;
  const char* folders[] = {"", "_DAT", "BASIC"};
  std::mt19937 rng(11);
  const std::string words = "the palmtop backup of drive C: keeps every file ";
  std::size_t made = 0;
  for (int i = 0; made < total; ++i) {
    const std::size_t size = std::min<std::size_t>(16 * 1024, total - made);
    std::string data(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
      data[k] = i % 2 ? static_cast<char>(rng()) : words[(k * 7 + static_cast<std::size_t>(i)) % words.size()];
    const fs::path dir = root / folders[i % 3];
    fs::create_directories(dir);
    std::ofstream(dir / ("FILE" + std::to_string(i) + ".DAT"), std::ios::binary).write(data.data(), size);
    made += size;
  }
  return made;
}

class Quiet : public vd::BackupRunView {
 public:
  int CannotRead(const std::string&) override { return vd::IDABORT; }
  int Overwrite(const std::string&) override { return vd::IDCANCEL; }
  void Error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

vd::LRESULT Plain(vd::HWND h, vd::UINT m, vd::WPARAM w, vd::LPARAM l) { return vd::DefWindowProc(h, m, w, l); }

void BM_BackupDrive(benchmark::State& state) {
  const bool compressed = state.range(0) != 0;
  const fs::path root = fs::temp_directory_path() / ("vdbench-backup-" + std::to_string(getpid()));
  const std::size_t bytes = MakeDrive(root / "hp");
  const vd::HWND owner = vd::CreateWindowHandle(Plain);
  {
    Emulator emu(root / "hp", kSpeed);
    vd::CHPLink link(owner);
    link.SetPort(vd::MakePortAndSpeed(1, kSpeed));
    link.Connect();
    if (!link.IsConnected()) {
      state.SkipWithError("no connection to the emulator");
      return;
    }
    vd::PalmtopDrive drive(link);
    Quiet view;
    double seconds = 0;
    for (auto _ : state) {
      vd::BackupOptions options;
      options.compressed = compressed;
      options.file = (root / "HP200_C.VBK").string();
      const auto t0 = std::chrono::steady_clock::now();
      const vd::RunOutcome out = vd::BackupPalmtopDrive(link, drive, options, view);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(s);
      seconds += s;
      if (out.status != vd::RunOutcome::Status::kFinished || out.bytes != bytes) state.SkipWithError("backup failed");
    }
    state.counters["line_fraction"] =
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / seconds / (kSpeed / 10.0);
    state.counters["backup_bytes"] = static_cast<double>(fs::file_size(root / "HP200_C.VBK"));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    link.Disconnect();
  }
  vd::DestroyWindow(owner);
  fs::remove_all(root);
}

BENCHMARK(BM_BackupDrive)
    ->ArgName("compressed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
