/*
 * Reads machine facts from /proc, /sys, Qt and the C++ library at the moment of each call and
 * caches none of them. The memory figures all pass through MemInfo, so a text set by
 * SetMemInfoText changes every one of them at once. A fact that cannot be read becomes zero, an
 * empty table or a plainer substitute rather than an error.
 */
#include "platform/SystemStatus.h"

#include <QFile>
#include <algorithm>
#include <QNetworkInterface>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>
#include <thread>

namespace platform {

namespace {
QByteArray& memInfoStandIn() {
  static QByteArray text;
  return text;
}
}  // namespace

namespace testing {
void SetMemInfoText(const QByteArray& text) { memInfoStandIn() = text; }
}  // namespace testing

QHash<QByteArray, uint64_t> MemInfo() {
  QByteArray text = memInfoStandIn();
  if (text.isEmpty()) {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // /proc files report size 0, so read them whole rather than testing atEnd().
    text = f.read(1 << 20);
  }
  QHash<QByteArray, uint64_t> out;
  for (const QByteArray& line : text.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon <= 0) continue;
    // "MemTotal:   2048 kB" gives the parts "2048" and "kB" and is stored as 2048 * 1024 =
    // 2097152. A line without a unit has no second part; value(1) is then empty and the number is
    // kept as it is.
    const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
    const uint64_t unit = parts.value(1) == "kB" ? 1024u : 1u;
    out.insert(line.left(colon), parts.value(0).toULongLong() * unit);
  }
  return out;
}

uint64_t AvailableMemory() {
  const auto m = MemInfo();
  // A missing field counts as 0, so a machine without swap still reports its free memory.
  return m.value("MemAvailable") + m.value("SwapFree");
}
uint64_t TotalMemory() { return MemInfo().value("MemTotal"); }

uint64_t DiskFree(const QString& path) {
  QStorageInfo s(path);
  return s.isValid() ? static_cast<uint64_t>(s.bytesAvailable()) : 0;
}

uint64_t DiskSize(const QString& path) {
  QStorageInfo s(path);
  return s.isValid() ? static_cast<uint64_t>(s.bytesTotal()) : 0;
}

int CpuCount() {
  // The standard allows 0 here for "unknown"; callers get at least 1, so they may divide by it.
  unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}

QString CpuName() {
  QFile f(QStringLiteral("/proc/cpuinfo"));
  if (f.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
      // Not every architecture writes a "model name" line; those fall through to the
      // architecture's name.
      if (line.startsWith("model name")) return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
  }
  return QSysInfo::currentCpuArchitecture();
}

QString OsName() { return QStringLiteral("Linux ") + QSysInfo::kernelVersion(); }

double CpuSpeedMHz() {
  // The kernel's frequency scaling knows the top clock (kHz); without it the
  // current clocks of /proc/cpuinfo are the best there is.
  QFile top(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  if (top.open(QIODevice::ReadOnly)) {
    bool ok = false;
    // The file holds plain text in kHz: "3600000" becomes 3600 MHz.
    const double khz = QString::fromLatin1(top.read(64)).trimmed().toDouble(&ok);
    if (ok && khz > 0) return khz / 1000.0;
  }
  QFile info(QStringLiteral("/proc/cpuinfo"));
  double best = 0;
  if (info.open(QIODevice::ReadOnly))
    for (const QByteArray& line : info.read(4 * 1024 * 1024).split('\n'))
      if (line.startsWith("cpu MHz")) best = std::max(best, line.mid(line.indexOf(':') + 1).trimmed().toDouble());
  return best;
}

bool IsOnline() {
  const auto ifaces = QNetworkInterface::allInterfaces();
  for (const auto& i : ifaces) {
    auto f = i.flags();
    if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && !(f & QNetworkInterface::IsLoopBack))
      return true;
  }
  return false;
}

}  // namespace platform
