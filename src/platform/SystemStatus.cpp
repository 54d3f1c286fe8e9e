#include "platform/SystemStatus.h"

#include <QFile>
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
    const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
    const uint64_t unit = parts.value(1) == "kB" ? 1024u : 1u;
    out.insert(line.left(colon), parts.value(0).toULongLong() * unit);
  }
  return out;
}

uint64_t AvailableMemory() {
  const auto m = MemInfo();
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
  unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}

QString CpuName() {
  QFile f(QStringLiteral("/proc/cpuinfo"));
  if (f.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
      if (line.startsWith("model name")) return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
  }
  return QSysInfo::currentCpuArchitecture();
}

QString OsName() { return QStringLiteral("Linux ") + QSysInfo::kernelVersion(); }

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
