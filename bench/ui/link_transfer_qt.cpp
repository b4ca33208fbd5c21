// bench_link_transfer under the Qt front end's event host (offscreen): the link waits in the
// Qt loop. The "Pumped" runs, for comparison, use a Qt host that the link pumps every 30 ms
// while it polls the line alone.
#include <QApplication>

#include "bench/link_transfer.h"
#include "platform/eventhost.h"
#include "ui/platform/qteventhost.h"

namespace {

using vdbench::Speeds;
using vdbench::Transfer;

class PumpedQtHost : public vd::ui::QtEventHost {
 public:
  short WaitForDescriptor(int fd, short events, int ms) override {
    return EventHost::WaitForDescriptor(fd, events, ms);
  }
  bool OwnEventsNeedPumping() const override { return true; }
};

template <class Host>
void UnderHost(benchmark::State& state, bool put) {
  Host host;
  vd::ScopedEventHost installed(host);
  Transfer(state, put);
}
void BM_PutFileQt(benchmark::State& state) { UnderHost<vd::ui::QtEventHost>(state, true); }
void BM_GetFileQt(benchmark::State& state) { UnderHost<vd::ui::QtEventHost>(state, false); }
void BM_PutFileQtPumped(benchmark::State& state) { UnderHost<PumpedQtHost>(state, true); }
void BM_GetFileQtPumped(benchmark::State& state) { UnderHost<PumpedQtHost>(state, false); }
BENCHMARK(BM_PutFileQt)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PutFileQtPumped)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GetFileQt)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GetFileQtPumped)->Apply(Speeds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
