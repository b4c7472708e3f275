// What the line monitor costs, printed for docs/performance.md. The window runs offscreen in this
// process against a virtual reader in this process, as in the tool's tests, with the monitor
// shown.
//
// 1. A command's round trip, monitor on and off: the buzzer volume's Get, from the button's click
//    to its return. On, the libraries write their trace into the monitor's pipe, which the tap's
//    thread reads and the window shows; off, XERV_TRACE is unset before the port is opened, so
//    the library writes no trace at all. Blocks of each alternate, so that a change in the
//    machine's load falls on both alike; the figure is the ratio of the two.
// 2. A burst of trace lines through the monitor: frames written into its pipe as fast as a
//    thread can write them, as a library writes them (one write per line, without blocking),
//    while the window's own event loop runs. A 1 ms timer measures the window's longest stall
//    (the longest time between two of its ticks); the burst ends when every line is either shown
//    or counted as dropped.
//
// Usage: monitor_bench [commands per mode (60)] [lines in the burst (10000)]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_window.h"
#include "dispatch.h"
#include "monitor_dock.h"
#include "tfrm_main.h"
#include "virtual_reader.h"
#include "window_runner.h"

namespace {

namespace fs = std::filesystem;

double median_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean_of(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void open_port(TfrmMain& w, xtool::Dispatch& d, const std::string& port, bool monitor,
               const std::string& fifo) {
  d.rs_PortClose();
  if (monitor) {
    ::setenv("XERV_TRACE", fifo.c_str(), 1);
  } else {
    ::unsetenv("XERV_TRACE");
  }
  w.edtComPort->setText(QString::fromStdString(port));
  w.btnPortOpen->click();
  if (!w.StatusBar1->currentMessage().endsWith("Port Open OK !!")) {
    std::fprintf(stderr, "port open failed: %s\n",
                 w.StatusBar1->currentMessage().toStdString().c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int commands = argc > 1 ? std::atoi(argv[1]) : 60;
  const int burst = argc > 2 ? std::atoi(argv[2]) : 10000;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string tmpl = (fs::temp_directory_path() / "monitor-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
  ::setenv("XERV_COM_DIR", tmpl.c_str(), 1);
  ::unsetenv("XERV_TRACE");
  QApplication app(argc, argv);

  xtool::Libraries libs;
  bind_or_exit(libs);
  WindowRunner runner;
  xtool::Dispatch dispatch(libs, runner);
  TfrmMain w(dispatch, bench_environment());
  w.show();
  w.dckMonitor->show();
  const std::string fifo = std::getenv("XERV_TRACE");

  xsim::Options options;
  options.com = 70;
  options.dir = tmpl;
  xsim::VirtualReader reader(options);
  reader.start();

  // 1. Round trips, in alternating blocks.
  std::vector<double> on, off;
  const int blocks = 4;
  for (int b = 0; b < 2 * blocks; ++b) {
    const bool monitor = b % 2 == 0;
    open_port(w, dispatch, reader.port(), monitor, fifo);
    for (int i = 0; i < commands / blocks; ++i) {
      QElapsedTimer clock;
      clock.start();
      w.btnCmd_SV_Get->click();
      (monitor ? on : off).push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      QCoreApplication::processEvents();
    }
  }
  dispatch.rs_PortClose();
  QCoreApplication::processEvents();
  const int shown_commands = static_cast<int>(w.dckMonitor->shownLines().size());
  std::printf("monitor_bench %d %d\n", commands, burst);
  std::printf("round trip (Get of SV), %zu commands each way, in %d alternating blocks\n",
              on.size(), 2 * blocks);
  std::printf("  median: monitor off %.3f ms, on %.3f ms, ratio %.4f\n", median_of(off),
              median_of(on), median_of(on) / median_of(off));
  std::printf("  mean:   monitor off %.3f ms, on %.3f ms, ratio %.4f\n", mean_of(off), mean_of(on),
              mean_of(on) / mean_of(off));
  std::printf("  monitor lines shown: %d\n", shown_commands);

  // 2. The burst.
  w.dckMonitor->btnMonitorClear->click();
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 1;
  int refused = 0;
  QElapsedTimer clock;
  clock.start();
  std::thread writer([&] {
    for (int i = 0; i < burst; ++i) {
      char line[160];
      const int ms = i / 10;
      const int n = std::snprintf(line, sizeof line,
                                  "%6d.%03d rdr>host  02 43 52 43 30 25 42 35 34 31 31 3F 03 %02X  "
                                  "|<STX>CRC0%%B54113?<ETX>.|\n",
                                  ms / 1000, ms % 1000, i & 0xFF);
      if (::write(fd, line, static_cast<std::size_t>(n)) != n) ++refused;
    }
  });
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start();
  while (static_cast<qint64>(w.dckMonitor->shownLines().size()) +
             static_cast<qint64>(w.dckMonitor->dropped()) + refused <
         burst) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (clock.elapsed() > 60000) break;
  }
  writer.join();
  const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  tick.stop();
  ::close(fd);
  std::printf("burst of %d frames written into the monitor's pipe as fast as they go\n", burst);
  std::printf(
      "  shown %lld, dropped by the monitor %llu, refused by the full pipe %d, in %.1f ms\n",
      static_cast<long long>(w.dckMonitor->shownLines().size()),
      static_cast<unsigned long long>(w.dckMonitor->dropped()), refused, took);
  std::printf("  the window's longest stall: %.1f ms (goal < 100 ms)\n",
              static_cast<double>(longest) / 1e6);
  reader.stop();
  fs::remove_all(tmpl);
  return 0;
}
