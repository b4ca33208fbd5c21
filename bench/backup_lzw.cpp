// Throughput of the backup compression, side by side with compress/uncompress
// (ncompress) and gzip -1 on the same data.
//
// The corpus has three parts: text (the licence texts of the system, or generated prose
// when they are missing), BASIC sources (generated programs), and binary (the start of
// this benchmark's own executable). Our LZW works as the backup writer does: pieces of
// 8192 bytes, each stored as it is when compression does not pay, 2 bytes of chunk
// header each. The external tools run as subprocesses (no shell) on temporary files;
// their times include starting the process. Counter "ratio" is output / input.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "backup/lzw.h"

// Passed to posix_spawnp in RunTool so the tools get this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each part is cut to exactly this size, which makes 128 pieces of 8192 bytes and gives the three
// equal weight in "mixed".
constexpr std::size_t kPartSize = 1 << 20;  // 1 MiB of each kind

// Gives an empty vector when the file cannot be opened; the part builders then fill up with
// generated data, and the round trip check in ToolBench fails.
Bytes ReadWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes TextPart() {
  Bytes out;
  std::error_code ec;
  // With ec, a missing directory gives an empty loop instead of an exception, and the generator
  // below then supplies the whole part.
  for (const auto& e : fs::directory_iterator("/usr/share/common-licenses", ec)) {
    if (!e.is_regular_file()) continue;
    const Bytes b = ReadWhole(e.path());
    out.insert(out.end(), b.begin(), b.end());
  }
  static const char* kWords[] = {"the ",    "palmtop ", "files ", "are ", "copied ",   "to ",     "a ",
                                 "backup ", "on ",      "drive ", "and ", "restored ", "later. ", "\r\n"};
  std::mt19937 gen(1);
  while (out.size() < kPartSize) {
    const char* w = kWords[gen() % std::size(kWords)];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
  }
  out.resize(kPartSize);
  return out;
}

// Numbers the lines from 10 in steps of 10 and picks statements with a fixed seed, so the text is
// the same on each run. The final resize may cut the last line short.
Bytes BasicPart() {
  static const char* kStatements[] = {"PRINT \"TOTAL: \"; T",
                                      "LET T = T + A(I)",
                                      "FOR I = 1 TO N",
                                      "NEXT I",
                                      "IF X > 10 THEN GOTO 200",
                                      "INPUT \"NAME\"; N$",
                                      "GOSUB 1000",
                                      "RETURN",
                                      "DIM A(100)",
                                      "REM ** MAIN LOOP **",
                                      "OPEN \"C:\\_DAT\\DATA.DAT\" FOR INPUT AS #1",
                                      "LINE INPUT #1, L$",
                                      "CLOSE #1",
                                      "X = INT(RND * 6) + 1",
                                      "LOCATE 5, 10: PRINT USING \"###.##\"; V"};
  std::mt19937 gen(2);
  std::string s;
  for (int line = 10; s.size() < kPartSize; line += 10)
    s += std::to_string(line) + " " + kStatements[gen() % std::size(kStatements)] + "\r\n";
  s.resize(kPartSize);
  return Bytes(s.begin(), s.end());
}

Bytes BinaryPart() {
  // The running executable, by way of Linux's /proc. Rebuilding the benchmark changes these bytes,
  // so the binary ratio can shift between builds.
  Bytes b = ReadWhole("/proc/self/exe");
  if (b.size() < kPartSize) {  // pad with pseudo-random bytes of small range
    std::mt19937 gen(3);
    while (b.size() < kPartSize) b.push_back(static_cast<std::uint8_t>(gen() % 16));
  }
  b.resize(kPartSize);
  return b;
}

// Built on the first call and shared afterwards. The benchmarks reach it through Part before their
// timed loops, so building it is not measured.
const std::map<std::string, Bytes>& Corpus() {
  static const std::map<std::string, Bytes> corpus = [] {
    std::map<std::string, Bytes> c{{"text", TextPart()}, {"basic", BasicPart()}, {"binary", BinaryPart()}};
    // This reference stays valid while c[k] is used below, since map nodes do not move.
    Bytes& mixed = c["mixed"];
    for (const char* k : {"text", "basic", "binary"}) mixed.insert(mixed.end(), c[k].begin(), c[k].end());
    return c;
  }();
  return corpus;
}

// Maps the benchmark argument to a corpus part. Label repeats the table, and both must keep the
// same order or results carry the wrong name.
const Bytes& Part(const benchmark::State& state) {
  static const char* kNames[] = {"mixed", "text", "basic", "binary"};
  return Corpus().at(kNames[state.range(0)]);
}

void Label(benchmark::State& state) {
  static const char* kNames[] = {"mixed", "text", "basic", "binary"};
  state.SetLabel(kNames[state.range(0)]);
}

// The chunks the backup writer would produce: header word, then the body.
struct Chunk {
  // True when body is the piece itself; the decompression run then copies it instead of decoding
  // it.
  bool stored;
  std::size_t pieceLen;
  Bytes body;
};

// Slices the data as the writer does and keeps the bodies for decompression. outBytes may be null;
// otherwise it gets the bodies plus 2 bytes per chunk, so a 1 MiB part where nothing compresses
// comes to 1048576 + 256 bytes.
std::vector<Chunk> CompressAll(const Bytes& data, std::size_t* outBytes) {
  std::vector<Chunk> chunks;
  std::array<std::uint8_t, vd::kLzwWorkSize> work{};
  std::size_t total = 0;
  for (std::size_t at = 0; at < data.size(); at += vd::kLzwPieceMax) {
    const std::size_t n = std::min(vd::kLzwPieceMax, data.size() - at);
    const std::span<const std::uint8_t> piece(data.data() + at, n);
    const std::size_t packed = vd::LzwCompress(piece, work);
    if (packed == 0)
      chunks.push_back({true, n, Bytes(piece.begin(), piece.end())});
    else
      chunks.push_back({false, n, Bytes(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(packed))});
    total += 2 + chunks.back().body.size();
  }
  if (outBytes) *outBytes = total;
  return chunks;
}

// Does the slicing of CompressAll itself without storing bodies, which keeps allocation and
// copying out of the time. The ratio comes from one separate CompressAll call after the loop.
void BM_VardelLzwCompress(benchmark::State& state) {
  const Bytes& data = Part(state);
  std::array<std::uint8_t, vd::kLzwWorkSize> work{};
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < data.size(); at += vd::kLzwPieceMax) {
      const std::size_t n = std::min(vd::kLzwPieceMax, data.size() - at);
      const std::size_t packed = vd::LzwCompress({data.data() + at, n}, work);
      total += 2 + (packed ? packed : n);
    }
    benchmark::DoNotOptimize(total);
  }
  std::size_t out = 0;
  CompressAll(data, &out);
  // Counts uncompressed bytes, as the decompression and tool runs do, so the rates compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(out) / static_cast<double>(data.size());
  Label(state);
}

void BM_VardelLzwDecompress(benchmark::State& state) {
  const Bytes& data = Part(state);
  std::size_t out = 0;
  const auto chunks = CompressAll(data, &out);
  std::array<std::uint8_t, vd::kLzwPieceMax> piece{};
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& c : chunks) {
      if (c.stored) {
        std::copy(c.body.begin(), c.body.end(), piece.begin());  // as the reader hands it on
        total += c.body.size();
      } else {
        // A chunk that fails to decompress adds 0, so the length check below reports it.
        total += vd::LzwDecompress(c.body, piece).value_or(0);
      }
    }
    if (total != data.size()) state.SkipWithError("round trip lost bytes");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(out) / static_cast<double>(data.size());
  Label(state);
}

// Runs argv with stdin from `in` and stdout to `out`; true on exit status 0.
bool RunTool(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  // argv points into copy, which is complete before the first pointer is taken and outlives the
  // spawn.
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns its error number directly, and there is no child to wait for then.
  if (rc != 0) return false;
  int st = 0;
  // Waiting here puts the tool's whole run inside the caller's timing and reaps the child.
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// Owns a fresh temporary directory and deletes it with its contents on destruction, which covers
// the early returns in ToolBench too.
struct TempFiles {
  fs::path dir;
  TempFiles() {
    // mkdtemp replaces the X characters in place, so p holds the real name afterwards.
    std::string p = (fs::temp_directory_path() / "vdbench-XXXXXX").string();
    if (mkdtemp(p.data())) dir = p;
  }
  ~TempFiles() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// One external tool, compressing (packArgs) or unpacking (unpackArgs) the part.
void ToolBench(benchmark::State& state, const std::vector<std::string>& packArgs,
               const std::vector<std::string>& unpackArgs, bool unpack) {
  const Bytes& data = Part(state);
  TempFiles t;
  const fs::path plain = t.dir / "plain", packed = t.dir / "packed", back = t.dir / "back";
  {
    // The inner scope closes the file, so its data is flushed before the tool opens it.
    std::ofstream o(plain, std::ios::binary);
    o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  // An untimed first run: it shows whether the tool works and makes the packed file that unpacking
  // reads and the ratio uses.
  if (!RunTool(packArgs, plain, packed)) {
    state.SkipWithError((packArgs[0] + " is not installed or failed").c_str());
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = unpack ? RunTool(unpackArgs, packed, back) : RunTool(packArgs, plain, packed);
    const auto end = std::chrono::steady_clock::now();
    if (!ok) {
      state.SkipWithError("tool failed");
      return;
    }
    // Wall time around the child, whose CPU time is not spent in this process; it takes effect
    // through UseManualTime in the registrations.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  // Compared once after the loop, outside the timing; back holds the output of the last iteration.
  if (unpack && ReadWhole(back) != data) state.SkipWithError("tool round trip differs");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(fs::file_size(packed)) / static_cast<double>(data.size());
  Label(state);
}

void BM_NcompressCompress(benchmark::State& s) { ToolBench(s, {"compress", "-c"}, {"uncompress", "-c"}, false); }
// Needs both commands, as ToolBench packs the part before it unpacks it.
void BM_NcompressUncompress(benchmark::State& s) { ToolBench(s, {"compress", "-c"}, {"uncompress", "-c"}, true); }
void BM_Gzip1Compress(benchmark::State& s) { ToolBench(s, {"gzip", "-1", "-c"}, {"gzip", "-d", "-c"}, false); }
void BM_Gzip1Decompress(benchmark::State& s) { ToolBench(s, {"gzip", "-1", "-c"}, {"gzip", "-d", "-c"}, true); }

// Range 0: 0 mixed, 1 text, 2 basic, 3 binary.
BENCHMARK(BM_VardelLzwCompress)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VardelLzwDecompress)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// The tool benchmarks report the times set by ToolBench; the two LZW ones above use the library's
// own timing.
BENCHMARK(BM_NcompressCompress)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcompressUncompress)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gzip1Compress)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gzip1Decompress)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
