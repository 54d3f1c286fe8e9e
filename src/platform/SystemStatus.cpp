#include "platform/SystemStatus.h"

#include <QFile>
#include <QNetworkInterface>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>
#include <thread>

namespace platform {

namespace {
uint64_t meminfoField(const char* field) {
  QFile f(QStringLiteral("/proc/meminfo"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray want = QByteArray(field) + ':';
  // /proc files report size 0, so read them whole rather than testing atEnd().
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (line.startsWith(want)) {
      QList<QByteArray> parts = line.mid(want.size()).simplified().split(' ');
      return parts.value(0).toULongLong() * 1024ull;  // the kernel counts kB
    }
  }
  return 0;
}
}  // namespace

uint64_t AvailableMemory() { return meminfoField("MemAvailable") + meminfoField("SwapFree"); }
uint64_t TotalMemory() { return meminfoField("MemTotal"); }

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
