// One file through the link and the emulator at one line speed, for bench_link_transfer and
// bench_link_transfer_qt (bench/ui/): what they measure is described in link_transfer.cpp.
#pragma once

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
#include "platform/eventhost.h"

namespace vdbench {

namespace fs = std::filesystem;

// User plus system time of this whole process, all threads included. The emulator is a separate
// process, so its work is not counted.
inline double CpuSeconds() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Twenty seconds of line time at 10 bits per byte, capped at 1 MiB: 9600 gives 960 * 20 = 19200
// bytes, and 57600 gives 115200, still below the cap. A size from the environment is used as it
// is, without the cap.
inline std::size_t FileBytes(unsigned speed) {
  const char* e = std::getenv("VARDEL_BENCH_BYTES");
  return e ? std::strtoul(e, nullptr, 10) : std::min<std::size_t>(1u << 20, speed / 10 * 20);
}

// The link's CPU seconds for one transfer.
inline double TransferCpu(bool put, const std::string& pc, const std::string& palmtop, double* seconds, int* rc) {
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  // The structure holds the source first and the target second, so the two paths swap with the
  // direction. It only borrows the callers' strings, which outlive the call.
  vd::HPFileXfer x =
      put ? vd::HPFileXfer{pc.c_str(), palmtop.c_str(), 0} : vd::HPFileXfer{palmtop.c_str(), pc.c_str(), 0};
  *rc = TALKTOHP(put ? vd::TH_PUT_FILE : vd::TH_GET_FILE, reinterpret_cast<std::uintptr_t>(&x));
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return CpuSeconds() - cpu0;
}

inline void Transfer(benchmark::State& state, bool put) {
  const auto speed = static_cast<unsigned>(state.range(0));
  const double lineBytesPerSecond = speed / 10.0;
  const fs::path root = fs::temp_directory_path() / ("vdbench-" + std::to_string(getpid()));
  fs::create_directories(root / "hp");
  const std::size_t size = FileBytes(speed);
  std::vector<char> data(size);
  // The fixed seed gives the same bytes in every run, so runs at one size stay comparable.
  std::mt19937 rng(7);
  for (char& c : data) c = static_cast<char>(rng());
  // Both ends get the file, so one setup serves either direction: a put reads pc.bin, a get reads
  // BIG.BIN.
  for (const fs::path& p : {root / "pc.bin", root / "hp" / "BIG.BIN"})
    std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
  for (const fs::path& p : {root / "one.bin", root / "hp" / "ONE.BIN"}) std::ofstream(p, std::ios::binary) << 'x';
  {
    // The emulator must exist before the connection, since its constructor sets VARDEL_COM1. The
    // enclosing block ends it before its folder is deleted below.
    Emulator emu(root / "hp", speed);
    TALKTOHP(vd::TH_SET_PORT, vd::PackPortAndSpeed(1, speed));
    if (TALKTOHP(vd::TH_CONNECT, 0) != 0) {
      state.SkipWithError("no connection to the emulator");
      return;
    }
    // A get writes to a separate back file, so the generated pc.bin is left as it was.
    const std::string big = (root / (put ? "pc.bin" : "back.bin")).string();
    const std::string one = (root / (put ? "one.bin" : "back1.bin")).string();
    double seconds = 0, cpu = 0, cpuOne = 0;
    for (auto _ : state) {
      double s = 0, s1 = 0;
      int rc = 0, rc1 = 0;
      cpuOne += TransferCpu(put, one, "C:\\ONE.BIN", &s1, &rc1);
      cpu += TransferCpu(put, big, "C:\\BIG.BIN", &s, &rc);
      // Only the big file's wall time counts as the iteration; the one-byte file contributes
      // nothing but its CPU time.
      state.SetIterationTime(s);
      seconds += s;
      if (rc != 0 || rc1 != 0) state.SkipWithError("transfer failed");
    }
    const double n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(size) / (1 << 20) * n;
    // For example, 19200 bytes in 25 s are 768 bytes/s, and on a 9600 line that carries 960 the
    // fraction is 0.8.
    state.counters["line_fraction"] = static_cast<double>(size) * n / seconds / lineBytesPerSecond;
    state.counters["cpu_ms_per_file"] = cpuOne * 1000 / n;
    // The one-byte run stands for the fixed cost and is taken off first: 30 ms less 8 ms for
    // 115200 bytes (0.11 MB) is about 200 ms per MB. Timer noise can make the difference negative,
    // hence the floor of 0.
    state.counters["cpu_ms_per_MB"] = std::max(0.0, cpu - cpuOne) * 1000 / mb;
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    TALKTOHP(vd::TH_DISCONNECT, 0);
  }
  fs::remove_all(root);
}

inline void Speeds(benchmark::internal::Benchmark* b) {
  for (int speed : {57600, 38400, 19200, 9600, 4800, 2400, 1200}) b->Arg(speed);
}

}  // namespace vdbench
