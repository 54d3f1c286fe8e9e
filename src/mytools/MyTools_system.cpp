// Process starts, system facts, the launcher hand-over and dialog geometry.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QWidget>
#include <chrono>
#include <thread>

#include "forms/FormSettings.h"
#include "mytools/MyTools.h"
#include "platform/DesktopEntry.h"
#include "platform/HandOver.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemStatus.h"
#include "vcl/AtomicFile.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace mytools {

namespace {

// Starts programs and documents, answers questions about the machine, and passes launcher values
// and form positions on to other modules. The calls that start something end in the first
// RunAndWait, which chooses between the desktop's handler, a detached start and a waiting one.
// Process and memory facts come from /proc and the platform helpers, while some Windows-style
// queries return fixed answers. Nothing is cached between calls, so each query reads the system
// afresh.
QString withoutExe(QString name) {
  if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return name;
}

// A document (not a program) is handed to the desktop's handler; it has no
// process of ours to wait for.
bool isDocument(const QString& file) {
  // Programs are tested first, so an executable that exists as a file is run rather than opened. A
  // name that is neither program, file nor URL also counts as no document, and the failure then
  // shows when it is started.
  if (!platform::FindProgram(file).isEmpty()) return false;
  return QFileInfo::exists(file) || file.contains(QStringLiteral("://"));
}

}  // namespace

// Returns -1 for an empty name or a failed hand-over and 0 for a successful one; only the waiting
// path passes on the result of platform::RunAndWait. For a document the arguments, folder and wait
// flag are ignored.
int RunAndWait(const QString& file, const QStringList& args, const QString& folder, bool wait) {
  if (file.isEmpty()) return -1;
  if (isDocument(file)) return platform::ShellOpen(file) ? 0 : -1;
  if (!wait) return platform::StartDetached(file, args, folder) ? 0 : -1;
  return platform::RunAndWait(file, args, -1, folder);
}

// Double quotes keep words together: the parameters -x "a b" become the two arguments -x and a b.
int RunAndWait(const QString& verb, const QString& file, const QString& parameters, const QString& folder,
               int showCmd, bool wait) {
  Q_UNUSED(verb);  // "open" and "runas" both start normally: rights are never asked for
  Q_UNUSED(showCmd);
  // Split like a shell would, but the words go to the program as they are:
  // nothing in them can change what is run.
  return RunAndWait(file, QProcess::splitCommand(parameters), folder, wait);
}

// Does not wait and drops the result, so the caller learns nothing of a failed start. The mode
// only selects the verb, which RunAndWait ignores.
void ShellRun(const QString& file, const QString& parameters, const QString& folder, const QString& mode) {
  RunAndWait(mode.toUpper() == QLatin1String("ADMIN") ? QStringLiteral("runas") : QStringLiteral("open"), file,
             parameters, folder, 1, false);
}

// Compares without regard to case or an .exe ending, against the full path or just the file name:
// Tool.exe matches /usr/bin/tool. A name that is empty or only .exe is never found.
bool IsProcessRunning(const QString& exeName) {
  const QString want = withoutExe(exeName);
  if (want.isEmpty()) return false;
  auto matches = [&](const QString& path) {
    if (path.isEmpty()) return false;
    return withoutExe(path).compare(want, Qt::CaseInsensitive) == 0 ||
           withoutExe(QFileInfo(path).fileName()).compare(want, Qt::CaseInsensitive) == 0;
  };
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    // Only the folders of /proc named by a number are processes.
    if (!pid.front().isDigit()) continue;
    const QString base = QStringLiteral("/proc/") + pid;
    // The exe link names the real program; the command line's first word
    // covers processes of other users whose link we may not read.
    if (matches(QFileInfo(base + QStringLiteral("/exe")).symLinkTarget())) return true;
    QFile cmd(base + QStringLiteral("/cmdline"));
    if (cmd.open(QIODevice::ReadOnly)) {
      const QByteArray all = cmd.readAll();
      // The words in cmdline are separated by zero bytes, so the first one ends at the first zero.
      // Kernel threads have an empty command line, which matches nothing.
      if (matches(QString::fromLocal8Bit(all.left(all.indexOf('\0'))))) return true;
    }
    // The kernel cuts this name to 15 characters, so longer names can match only through the two
    // sources above.
    QFile comm(base + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly) && matches(QString::fromLocal8Bit(comm.readAll()).trimmed())) return true;
  }
  return false;
}

// This and the next three answer yes without examining anything, so callers' checks for rights or
// Windows version pass.
bool IsBuiltinGroupMember(int) { return true; }
bool IsUserAdmin() { return true; }
bool IsWinNT5Up() { return true; }
bool IsWindows10() { return true; }
bool IsWindows64() { return QSysInfo::buildAbi().contains(QLatin1String("64")) || sizeof(void*) == 8; }

QString GetProcessorName() {
  const QString n = platform::CpuName();
  return n.isEmpty() ? QStringLiteral("Unbekannter Prozessor") : n;
}

// Ticks of the processor's counter on x86, nanoseconds of the steady clock elsewhere; only
// differences between two readings mean anything.
int64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<int64_t>(__rdtsc());
#else
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

int64_t GetCPUSpeedMHz() {
  // A quarter of a second against the steady clock measures the counter's
  // rate to well under a per mille; a full second would only block longer.
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const int64_t t0 = ReadTimeStampCounter();
  // Spins instead of sleeping, so the calling thread is blocked and one core kept busy for the
  // whole quarter second.
  while (clock::now() - start < std::chrono::milliseconds(250)) {
  }
  const int64_t t1 = ReadTimeStampCounter();
  // The time that really passed is used, not the nominal 250 ms, so an overrun does not distort
  // the rate. 750,000,000 ticks in 0.25 s give 3000.
  const double secs = std::chrono::duration<double>(clock::now() - start).count();
  return static_cast<int64_t>((t1 - t0) / secs) / 1000000;
}

namespace {

uint64_t toMB(uint64_t bytes) { return bytes / 1048576u; }

}  // namespace

void GetMemoryStatusText(QString& first, QString& second, QString& third) {
  const auto m = platform::MemInfo();
  const uint64_t phys = toMB(m.value("MemAvailable"));
  const uint64_t virt = toMB(m.value("MemAvailable") + m.value("SwapFree"));
  const uint64_t page = toMB(m.value("SwapFree"));
  first = QString::number(phys + virt + page);
  second = QString::number(virt);
  third = QString::number(page);
}

// Returns false when MemTotal is missing; by then only dwLength has been set, so the other fields
// must not be used.
bool GetMemoryStatusEx(TMemoryStatusEx& s) {
  s.dwLength = 64;
  const auto m = platform::MemInfo();
  if (!m.contains("MemTotal")) return false;
  s.ullTotalPhys = m.value("MemTotal");
  s.ullAvailPhys = m.value("MemAvailable");
  // With 16,000 in total and 4,000 available this gives 100 - 25 = 75. The test avoids a division
  // by zero.
  s.dwMemoryLoad = s.ullTotalPhys ? uint32_t(100 - s.ullAvailPhys * 100 / s.ullTotalPhys) : 0;
  s.ullTotalPageFile = s.ullTotalPhys + m.value("SwapTotal");
  s.ullAvailPageFile = s.ullAvailPhys + m.value("SwapFree");
  // The size of the address space, not of any memory: 2^47 bytes for 64-bit processes, 4 GB
  // otherwise.
  s.ullTotalVirtual = sizeof(void*) == 8 ? (uint64_t(1) << 47) : (uint64_t(1) << 32);
  uint64_t used = 0;
  QFile st(QStringLiteral("/proc/self/status"));
  if (st.open(QIODevice::ReadOnly)) {
    // The line holds a label, blanks, a number and kB; the label is cut off, the blanks are
    // collapsed, and the first word is multiplied by 1024 to get bytes.
    for (const QByteArray& line : st.readAll().split('\n'))
      if (line.startsWith("VmSize:")) used = line.mid(7).simplified().split(' ').value(0).toULongLong() * 1024u;
  }
  // The values are unsigned, so a plain subtraction would wrap to a huge number if more were used
  // than assumed.
  s.ullAvailVirtual = s.ullTotalVirtual > used ? s.ullTotalVirtual - used : 0;
  s.ullAvailExtendedVirtual = 0;
  return true;
}

// The byte count gets a .0 ending, as in 17179869184.0, but a failed query gives a plain 0.
void GetTotalMemoryText(QString& out) {
  TMemoryStatusEx s;
  out = GetMemoryStatusEx(s) ? QString::number(s.ullTotalPhys) + QStringLiteral(".0") : QStringLiteral("0");
}

bool IsDriveReady(const QString& rootPath) {
  QStorageInfo s(rootPath);
  return s.isValid() && s.isReady();
}

// Total and free space in whole GB, parted by a blank and rounded down, so anything below 1 GB
// shows as 0.
QString GetDriveSpaceText(const QString& path) {
  constexpr uint64_t GB = 1024ull * 1024ull * 1024ull;
  return QString::number(platform::DiskSize(path) / GB) + QLatin1Char(' ') +
         QString::number(platform::DiskFree(path) / GB);
}

bool IsInternetConnected() { return platform::IsOnline(); }

// Falls back to 96 when there is no GUI application or no primary screen to ask.
int GetScreenDPI() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? qRound(s->logicalDotsPerInchX()) : 96;
}

// The result ends in a slash, so a file name can be appended directly.
QString GetTempDir() {
  QString t = QDir::tempPath();
  if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
  return t;
}

QString GetDesktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

bool CreateShellLink(const QString& targetPath, const QString& linkPath, const QString& description, bool create,
                     const QString& fieldCodes) {
  return platform::CreateDesktopEntry(targetPath, linkPath, description, create, fieldCodes);
}

void SetNumLock(bool) {}

void GetWaveVolume(uint16_t& left, uint16_t& right) {
  left = 0;
  right = 0;
}

void SetFormStyle(QWidget* form, const QString& styleName, TColor color) {
  if (!form) return;
  if (vcl::TStyleManager::IsPlain(styleName)) {
    QPalette p = form->palette();
    p.setColor(QPalette::Window, vcl::ToQColor(ColorToRGB(color)));
    form->setPalette(p);
    // A child widget does not paint its own Window colour unless this is on, so the palette alone
    // might not show.
    form->setAutoFillBackground(true);
  } else {
    // A palette with nothing set lets the form inherit the style's colours.
    form->setPalette(QPalette());
    form->setAutoFillBackground(false);
  }
}

// The flag gives the direction: reading overwrites both references, with false and an empty name
// as defaults, and writing leaves them unchanged. Both branches must use the same keys.
void RW_Param(bool read, bool& runOK, QString& imgName) {
  if (read) {
    runOK = platform::ReadHandOverBool(QStringLiteral("RunOK"), false);
    imgName = platform::ReadHandOver(QStringLiteral("ImgName"), QString());
  } else {
    platform::WriteHandOverBool(QStringLiteral("RunOK"), runOK);
    platform::WriteHandOver(QStringLiteral("ImgName"), imgName);
  }
}

QString FormPosFile() { return forms::FormPosFile(); }

void RW_FormPos(QWidget* form, const QString& section, bool read) { forms::RW_FormPos(form, section, read); }

}  // namespace mytools
