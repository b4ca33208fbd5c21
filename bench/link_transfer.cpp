// A file through the link and the emulator with line emulation, in both directions, at
// each line speed: 1 MB at 57600 bit/s, at slower speeds what the line carries in about 20
// seconds. Reports the effective throughput as a fraction of the raw line rate (speed / 10
// bytes/s: 10 bits per byte), the link's CPU time for a file of one byte (what every file
// costs: opening, closing, the first block) and the CPU time per MB beyond that.
//
// bench_link_transfer_qt (bench/ui/) runs the same under the Qt front end's event host (offscreen),
// with the link waiting in the Qt loop, and, for comparison, under a Qt host that the link
// pumps every 30 ms instead (the "Pumped" runs).
//
// The emulator is bin/vardel-palmtop beside this program. VARDEL_BENCH_BYTES sets another
// file size for every speed.
#include "bench/link_transfer.h"

namespace {

using vdbench::Speeds;
using vdbench::Transfer;

void BM_PutFile(benchmark::State& state) { Transfer(state, true); }
void BM_GetFile(benchmark::State& state) { Transfer(state, false); }
BENCHMARK(BM_PutFile)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GetFile)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
