// A file through the link and the emulator with line emulation, in both directions, at
// each line speed: 1 MB at 57600 bit/s, at slower speeds what the line carries in about 20
// seconds. Reports the effective throughput as a fraction of the raw line rate (speed / 10
// bytes/s: 10 bits per byte) and the link's CPU time per MB.
//
// The emulator is bin/vardel-palmtop beside this program. VARDEL_BENCH_BYTES sets another
// file size for every speed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_emulator.h"
#include "link/lxlink.h"


namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

std::size_t FileBytes(unsigned speed) {
  const char* e = std::getenv("VARDEL_BENCH_BYTES");
  return e ? std::strtoul(e, nullptr, 10) : std::min<std::size_t>(1u << 20, speed / 10 * 20);
}

using vdbench::Emulator;

void Transfer(benchmark::State& state, bool put) {
  const auto speed = static_cast<unsigned>(state.range(0));
  const double lineBytesPerSecond = speed / 10.0;
  const fs::path root = fs::temp_directory_path() / ("vdbench-" + std::to_string(getpid()));
  fs::create_directories(root / "hp");
  const std::size_t size = FileBytes(speed);
  std::vector<char> data(size);
  std::mt19937 rng(7);
  for (char& c : data) c = static_cast<char>(rng());
  std::ofstream(root / "pc.bin", std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
  std::ofstream(root / "hp" / "BIG.BIN", std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
  {
    Emulator emu(root / "hp", speed);
    TALKTOHP(vd::TH_SET_PORT, vd::PackPortAndSpeed(1, speed));
    if (TALKTOHP(vd::TH_CONNECT, 0) != 0) {
      state.SkipWithError("no connection to the emulator");
      return;
    }
    const std::string pc = (root / "pc.bin").string(), back = (root / "back.bin").string();
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
      const double cpu0 = CpuSeconds();
      const auto t0 = std::chrono::steady_clock::now();
      vd::HPFileXfer x =
          put ? vd::HPFileXfer{pc.c_str(), "C:\\BIG.BIN", 0} : vd::HPFileXfer{"C:\\BIG.BIN", back.c_str(), 0};
      const int rc = TALKTOHP(put ? vd::TH_PUT_FILE : vd::TH_GET_FILE, reinterpret_cast<std::uintptr_t>(&x));
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.SetIterationTime(s);
      seconds += s;
      cpu += CpuSeconds() - cpu0;
      if (rc != 0) state.SkipWithError("transfer failed");
    }
    const double mb = static_cast<double>(size) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["line_fraction"] =
        static_cast<double>(size) * static_cast<double>(state.iterations()) / seconds / lineBytesPerSecond;
    state.counters["cpu_ms_per_MB"] = cpu * 1000 / mb;
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    TALKTOHP(vd::TH_DISCONNECT, 0);
  }
  fs::remove_all(root);
}

void BM_PutFile(benchmark::State& state) { Transfer(state, true); }
void BM_GetFile(benchmark::State& state) { Transfer(state, false); }

void Speeds(benchmark::internal::Benchmark* b) {
  for (int speed : {57600, 38400, 19200, 9600, 4800, 2400, 1200}) b->Arg(speed);
}

BENCHMARK(BM_PutFile)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GetFile)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
