#pragma once
// Memory, disk and machine facts.
#include <QString>
#include <cstdint>

namespace platform {

// MemAvailable plus SwapFree from /proc/meminfo, in bytes: the design's
// "available virtual memory". 0 when unknown.
uint64_t AvailableMemory();
uint64_t TotalMemory();
// Free bytes for the user on the file system that holds path; 0 when unknown.
uint64_t DiskFree(const QString& path);
uint64_t DiskSize(const QString& path);
int CpuCount();
QString CpuName();
QString OsName();   // "Linux <kernel release>"
bool IsOnline();    // a network interface other than loopback is up

}  // namespace platform
