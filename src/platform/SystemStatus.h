#pragma once
// Memory, disk and machine facts.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

namespace platform {

// Every field of /proc/meminfo, in bytes (values the kernel gives in kB are
// multiplied out). Empty when the file cannot be read.
QHash<QByteArray, uint64_t> MemInfo();

// MemAvailable plus SwapFree from /proc/meminfo, in bytes: the design's
// "available virtual memory". 0 when unknown.
uint64_t AvailableMemory();
uint64_t TotalMemory();
// Free bytes for the user on the file system that holds path; 0 when unknown.
uint64_t DiskFree(const QString& path);
uint64_t DiskSize(const QString& path);
int CpuCount();
QString CpuName();
double CpuSpeedMHz();  // the fastest core's top clock; 0 when unknown
QString OsName();   // "Linux <kernel release>"
bool IsOnline();    // a network interface other than loopback is up

namespace testing {
// Puts text in the place of /proc/meminfo, so that both sides of a rule on
// the memory left can run on any machine; an empty text reads the real file again.
void SetMemInfoText(const QByteArray& text);
}  // namespace testing

}  // namespace platform
