#pragma once
// MyTools: the flat toolbox the whole editor shares. Stateless routines for
// processes and system facts, the launcher hand-over, dialog geometry, text
// tokens, packed-colour arithmetic, small geometry, file times; the colour
// channel routines (Lab, CMYK, channel views, levels); and picture routines
// over TIEBitmap. Everything runs on the user-interface thread unless a
// routine says otherwise; pixel loops split their rows over threads through
// ForEachRowBand and give the same result as a single-threaded run.
//
// Packed colours are vcl::TColor: red in the low byte, then green, then blue.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "app/StringTable.h"
#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

class QPainter;
class QWidget;

namespace mytools {

using vcl::TColor;

// ---------------------------------------------------------------------------
// Processes, shell and system queries

// Starts file (a program, or a document handed to the desktop's handler) with
// parameters split into an argument list the way a shell would split them, but
// never run through a shell. verb "open", "runas" or empty all start the
// program normally (no rights are ever asked for). showCmd is accepted for
// callers' sake; windows appear as the program decides.
// wait = false: 0 when started, -1 when it could not be started.
// wait = true: waits, keeping the interface alive (events every 100 ms; a
// second wait meanwhile is refused with -1); the exit code, or -1 when the
// program could not be started or did not exit normally. A document cannot be
// waited for: it is handed to the desktop and the result is 0 (or -1).
int RunAndWait(const QString& verb, const QString& file, const QString& parameters, const QString& folder,
               int showCmd, bool wait);
// The same with a ready argument list (preferred for new callers: nothing to split).
int RunAndWait(const QString& file, const QStringList& args, const QString& folder, bool wait);
// Fire-and-forget start; mode "ADMIN" (any case) starts normally as well.
void ShellRun(const QString& file, const QString& parameters, const QString& folder, const QString& mode);

// A running process whose executable name (file-name part or whole path)
// equals exeName without regard to case; a trailing ".exe" is ignored.
bool IsProcessRunning(const QString& exeName);
// Rights are never needed on this platform: both answer "has rights".
bool IsBuiltinGroupMember(int rid);
bool IsUserAdmin();
// Version questions of the original platform, answered for a current system:
// every supported system is "NT 5 or later" and "Windows 10 or later".
bool IsWinNT5Up();
bool IsWindows10();
bool IsWindows64();  // a 64-bit system
// The processor's model name; "Unbekannter Prozessor" when unknown.
QString GetProcessorName();
// The time-stamp counter's rate in MHz, measured against the steady clock.
int64_t GetCPUSpeedMHz();
int64_t ReadTimeStampCounter();

// Memory status. Amounts in MB (bytes / 1048576, cut). second := available
// virtual memory (available RAM plus free swap), third := free swap (the page
// file), first := available RAM + second + third.
void GetMemoryStatusText(QString& first, QString& second, QString& third);
struct TMemoryStatusEx {
  uint32_t dwLength = 0;
  uint32_t dwMemoryLoad = 0;  // percent of RAM in use
  uint64_t ullTotalPhys = 0, ullAvailPhys = 0;
  uint64_t ullTotalPageFile = 0, ullAvailPageFile = 0;  // RAM + swap, available RAM + free swap
  uint64_t ullTotalVirtual = 0, ullAvailVirtual = 0;    // address space of this process
  uint64_t ullAvailExtendedVirtual = 0;
};
// Sets dwLength to 64 and fills the record; false when the kernel's figures can't be read.
bool GetMemoryStatusEx(TMemoryStatusEx& status);
// Total RAM in bytes written as "<digits>.0"; "0" when unknown.
void GetTotalMemoryText(QString& out);

// Folders and drives. A "drive" is any path on a mounted file system.
bool IsDriveReady(const QString& rootPath);
// "<total GB> <free GB for the user>" (bytes / 1024^3, cut) of the file system holding path.
QString GetDriveSpaceText(const QString& path);
bool IsInternetConnected();
int GetScreenDPI();         // horizontal dots per inch of the primary screen; 96 without one
QString GetTempDir();       // the temp folder with a trailing '/'
QString GetDesktopFolder(); // the user's desktop folder; empty when unknown

// Desktop shortcut: a .desktop file named like linkPath with its extension
// replaced by ".desktop", starting targetPath in its own folder. create false
// deletes that file when it exists. False when the file could not be written.
bool CreateShellLink(const QString& targetPath, const QString& linkPath, const QString& description,
                     bool create);

// No-op: a program cannot toggle the keyboard's Num Lock state on this
// platform's desktops (Wayland forbids synthetic key events), so no key event
// is ever sent.
void SetNumLock(bool on);
// The wave-out volume has no portable counterpart here: both come back 0.
void GetWaveVolume(uint16_t& left, uint16_t& right);

// String-table text number id. Callers add the language offset themselves.
using app::LoadResText;

// Visual style other than "Windows": the form leaves its colours to the
// style; "Windows": the form's background becomes color.
void SetFormStyle(QWidget* form, const QString& styleName, TColor color);

// ---------------------------------------------------------------------------
// Launcher hand-over and dialog geometry

// The values "RunOK" and "ImgName" of the hand-over store. Reading a missing
// value gives false / an empty path. The path is only ever a picture to open.
void RW_Param(bool read, bool& runOK, QString& imgName);

// The geometry file of the dialogs, in the program folder.
QString FormPosFile();  // ProgramFolder() + "MervaloPro.ini"
// Reads or writes the form's position and size in section of the geometry
// file: "Form_Top" (default 80), "Form_Left" (100), "Form_height",
// "Form_width" (default: the form's current size). Errors are swallowed.
void RW_FormPos(QWidget* form, const QString& section, bool read);

// ---------------------------------------------------------------------------
// Dates and file times

// Days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;
TDateTime QtToDateTime(const QDateTime& dt);  // the clock reading, whatever its time spec
QDateTime DateTimeToQt(TDateTime dt, Qt::TimeSpec spec = Qt::LocalTime);
// 100-ns units since 1 January 1601: Round((dt + 109205) * 864000000000).
int64_t DateTimeToFileTime(TDateTime dt);
// which: 0 last access, 1 last write; 2 (creation) cannot be set on this
// platform and gives false, as do other values and files that can't be
// changed. Folders work too. dt is local time unless alreadyUTC.
bool SetFileDateTime(const QString& path, int which, bool alreadyUTC, TDateTime dt);
// The file time as calendar date and time, no time-zone conversion: the
// locale's short date, a blank and its long time.
QString FileTimeToText(int64_t fileTime);
// Size of the file (or of the first match of a name with * or ?); 0 when none.
int64_t GetFileSizeByName(const QString& path);

// ---------------------------------------------------------------------------
// Text helpers

// 1-based position of the first character of text that occurs in chars; 0 when none.
int FirstCharPos(const QString& text, const QString& chars);
// Cuts the first token off text at the first delimiter (see the .cpp for the
// rule when the delimiter is the last character).
void CutToken(QString& text, const QString& delimiters, QString& token);
QString RemoveChars(const QString& text, const QString& chars);

// ---------------------------------------------------------------------------
// Colour arithmetic on packed colours

// System colours (top bit set, the index in the low byte) become the style's
// plain colour; plain colours stay.
TColor ColorToRGB(TColor c);
// Per byte (all four): (c1 * (whole - part) + c2 * part) / whole.
TColor BlendColors(TColor c1, TColor c2, int part, int whole);
TColor AverageColor(TColor c1, TColor c2);
void ColorToRGBValues(TColor c, int& r, int& g, int& b);
void SplitColor(TColor c, int& r, int& g, int& b);
inline uint8_t ClampByte(int v) { return v > 255 ? 255 : (v < 0 ? 0 : static_cast<uint8_t>(v)); }
uint8_t ClampByteFlagged(bool upward, int limit, int value, bool& flag);
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline bool ByteSumBelow(uint8_t a, uint8_t b, uint8_t c) { return int(b) + int(c) < int(a); }
inline bool ByteDiffBelow(uint8_t a, uint8_t b, uint8_t c) { return std::abs(int(a) - int(b)) < int(c); }
inline bool ByteCloserTo(uint8_t a, uint8_t b, uint8_t c) {
  return std::abs(int(a) - int(b)) < std::abs(int(a) - int(c));
}

// ---------------------------------------------------------------------------
// Geometry and drawing

// Degrees of ArcTan2(x2 - x1, y2 - y1): the x difference comes first.
double LineAngle(double x1, double y1, double x2, double y2);
void PolarToXY(int angle, int length, int& x, int& y);
inline bool PointInRect(int left, int right, int top, int bottom, int x, int y) {
  return left <= x && x < right && top <= y && y < bottom;
}
inline bool PointInBitmap(const TIEBitmap& bmp, int x, int y) {
  return 0 <= x && x < bmp.Width() && 0 <= y && y < bmp.Height();
}
// Width, then height, then format; what fits of the old picture is kept.
void SetBitmapGeometry(QImage& bmp, int width, int height, QImage::Format format);
// Writes text at (x, y) (top-left of the text, as the classic text output)
// in the painter's font and pen colour, not antialiased, turned by angle
// degrees counter-clockwise. outline: only the glyphs' outlines, stroked with
// penWidth.
void TextOutOutlined(QPainter& canvas, int x, int y, const QString& text, int penWidth, bool outline, int angle);

// ---------------------------------------------------------------------------
// Threads

// Runs fn(firstRow, endRow) over [0, rows) split into bands, one per core
// (fewer for small jobs), and returns when all are done. fn must only write
// its own rows, so the result equals a single-threaded run.
void ForEachRowBand(int rows, const std::function<void(int, int)>& fn, int minRowsPerBand = 16);

}  // namespace mytools
