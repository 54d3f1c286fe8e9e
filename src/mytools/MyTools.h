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
#include <vector>

#include "imagepack/IEBorderFade.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "mytools/StringTable.h"
#include "vcl/Graphics.h"
#include "vcl/Numbers.h"

class QPainter;
class QWidget;

class TImageEnView;

namespace mytools {

using vcl::TColor;

// ---------------------------------------------------------------------------
// Processes, shell and system queries

// Starts file (a program, or a document handed to the desktop's handler) with
// parameters split into an argument list at blanks, double quotes grouping
// words as on a Windows command line; never run through a shell. verb "open", "runas" or empty all start the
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
// fieldCodes go after the program on its Exec line ("%F": the files the user
// drops on the entry or opens with it).
bool CreateShellLink(const QString& targetPath, const QString& linkPath, const QString& description,
                     bool create, const QString& fieldCodes = QString());

// No-op: Linux desktops give a program no portable way to toggle Num Lock
// (Wayland refuses synthetic key events), so no key event is ever sent.
void SetNumLock(bool on);
// The wave-out volume has no portable counterpart here: both come back 0.
void GetWaveVolume(uint16_t& left, uint16_t& right);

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
// The dialogs that keep only their geometry, by section of the geometry file.
struct TFormPosSection {
  const char* section;
  const char* dialogClass;
};
inline constexpr TFormPosSection kFormPosSections[] = {
    {"BewUnsharpForm", "TBewUnsharp_Form"},   {"BlackForm1", "TBlack_Form"},
    {"CustomForm", "TCustom_Form"},           {"Desktop_AVI_Form", "TDesktop_AVI_Form"},
    {"Kanalberechnung", "TKanalBerechnung_Form"}, {"KanalMixer", "TKanal_Mixer_Form"},
    {"Kontur", "TKontur_Form"},               {"LayerMove", "TLayerMove_Form"},
    {"LayerName", "TLayerName_Form"},         {"LocalKontrast", "TLocalKontrast_Form"},
    {"MaskForm", "TMaskForm"},                {"MedianForm", "TMedian_Form"},
    {"MittenForm", "TMitten_Form"},           {"MoBlurForm", "TMoBlur_Form"},
    {"MosaicForm", "TMosaic_Form"},           {"PanoramaForm", "TPanorama_Form"},
    {"PenBrushColorForm", "TPenBrushColor_Form"}, {"PencilForm", "TPencil_Form"},
    {"PictureEffectsForm", "TPictureEffects_Form"}, {"RGBChangeForm", "TRGBChange_Form"},
    {"Reflexion_Form", "TReflexion_Form"},    {"SWForm", "TSW_Form"},
    {"ScannerForm", "TScanner_Form"},         {"SetupForm", "TSetup_Form"},
    {"JPGQuali", "TShowJPG_Form"},            {"TextForm", "TText_Form"},
    {"TintForm", "TTint_Form"},               {"TwStufenForm", "TTwStufen_Form"},
    {"USM_TS_SoftForm", "TUSM_TS_Soft_Form"}, {"VignetteForm", "TVignette_Form"},
};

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
// Cuts the first token off text at the first delimiter: token := what comes
// before it, text := what comes after it. Without a delimiter the token is all
// of text; text is empty afterwards in both that case and when the delimiter
// is text's last character.
void CutToken(QString& text, const QString& delimiters, QString& token);
QString RemoveChars(const QString& text, const QString& chars);

// ---------------------------------------------------------------------------
// Colour arithmetic on packed colours

// System colours (top bit set, the index in the low byte) become the style's
// plain colour; plain colours stay.
TColor ColorToRGB(TColor c);
using ::BlendColors;  // imagepack/IEBorderFade.h
TColor AverageColor(TColor c1, TColor c2);
void ColorToRGBValues(TColor c, int& r, int& g, int& b);
void SplitColor(TColor c, int& r, int& g, int& b);
inline uint8_t ClampByte(int v) { return vcl::ClampToByte(v); }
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

// Busy cursor for the life of the object (only where a GUI application runs).
class TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  bool set_ = false;
};

// ---------------------------------------------------------------------------
// Colour channels
//
// Channel letters (case matters): 'R' 'G' 'B'; 'C' 'M' 'Y' 'K'; 'L' 'a' 'b';
// 'X' (alpha view, like 'R'); "A" / "RGB" all; 'm' 'f' 'F' all channels of a
// work picture. Pictures are 24-bit TIEBitmaps (bytes B, G, R). Routines that
// return bool refuse (false, nothing written) pictures that are not 24-bit or
// whose sizes do not match what the routine needs.

// The Lab tables: 256^3 entries of 3 bytes each (50,331,648 bytes).
// RGB-to-Lab, index (R*65536 + G*256 + B)*3: b*+127, a*+127, L byte (L* x 2.55).
// Lab-to-RGB, index (Lbyte*65536 + (a*+127)*256 + (b*+127))*3: blue, green, red.
constexpr size_t kLabTableSize = size_t(256) * 256 * 256 * 3;
// The table files in the program folder (their names run against their
// contents): Lab2RGB.dat holds the RGB-to-Lab table, RGB2Lab.dat the other.
inline const char* const kRGBToLabFile = "Lab2RGB.dat";
inline const char* const kLabToRGBFile = "RGB2Lab.dat";

// Loads both tables from folder (with a trailing '/'). Files that are missing
// or not exactly kLabTableSize bytes long are computed afresh (on all cores,
// with a progress window) and written atomically. False only when the tables
// can't be held in memory; a failed write is logged and the tables still serve.
bool LoadLabTables(const QString& folder);
// Loads the tables from the program folder unless they are loaded already.
bool EnsureLabTables();
bool LabTablesLoaded();
// Computes both tables in memory only; progress(done slices 0..256) is called
// on the calling thread.
bool ComputeLabTables(const std::function<void(int)>& progress = {});
const uint8_t* RGBToLabTable();  // null until loaded
const uint8_t* LabToRGBTable();

// L byte, a*, b* of one colour by the sRGB formulas (D65, 0.95047/1/1.08883);
// pixel holds red in bits 16-23, green 8-15, blue 0-7. Rounds halves to even.
void ColorToLab(uint32_t pixel, uint8_t& L, int8_t& a, int8_t& b);
// The colour of an 8-bit Lab value (Lbyte 0..255 = L* 0..100), clamped to 0..255.
TRGB LabToColor(int Lbyte, int a, int b);

// The CMYK work picture: 4 bytes a pixel, C, M, Y, K ink amounts (0 = none).
class TCMYKPicture {
public:
  void Allocate(int width, int height);
  void Clear() { *this = TCMYKPicture(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  uint8_t* ScanLine(int y) { return data_.data() + size_t(y) * size_t(width_) * 4; }
  const uint8_t* ScanLine(int y) const { return data_.data() + size_t(y) * size_t(width_) * 4; }

private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> data_;
};

// The module's work pictures, kept from one call to the next.
const TIEBitmap& LabWorkPicture();     // 24-bit layout holding b*+127, a*+127, L byte
const TCMYKPicture& CMYKWorkPicture();
const TIEBitmap& BackupPicture();

// Lab work picture := Lab of source (rebuild: allocated anew, required when
// the size changed); target := 'L' / 'a' / 'b' as grey, any other letter the
// whole Lab picture shown as RGB (red L, green a*+127, blue b*+127).
bool SplitLab(const TIEBitmap& source, TIEBitmap& target, QChar channel, bool rebuild);
// The named Lab channels of the work picture := source bytes ('L' red, 'a'
// green, 'b' blue; 'm' 'f' 'F' all); target := the work picture as RGB.
bool MergeLab(const TIEBitmap& source, TIEBitmap& target, const QString& letters);
// CMYK by the plain formula: K = 255 - max(R,G,B); C = (max - R) * 255 / max,
// likewise M and Y (0 for black); back: R = (255 - C) * (255 - K) / 255.
// Without rebuild the existing work picture is used and source is not read.
bool SplitCMYK(const TIEBitmap& source, TIEBitmap& target, QChar channel, bool rebuild);
bool MergeCMYK(const TIEBitmap& source, TIEBitmap& target, const QString& letters);
// Which bytes ChannelToGray copies from the source. The values are the
// channel palette's.
enum TChannelCopy { ccAll = 0, ccRed = 1, ccGreen = 2, ccBlue = 3, ccGreenBlue = 4 };
// The named bytes of source into target; the others stay. Same sizes.
bool ChannelToGray(const TIEBitmap& source, TIEBitmap& target, TChannelCopy bytes);
// The planes of the CMYK work picture, in their byte order.
enum TCMYKPlane { cpCyan = 0, cpMagenta = 1, cpYellow = 2, cpBlack = 3 };
// Cyan := red, magenta := green, yellow := blue, black := red. Same sizes.
bool ChannelToPlane(const TIEBitmap& source, TCMYKPicture& target, TCMYKPlane plane);
bool KeepChannels(const TIEBitmap& source, TIEBitmap& target, const QString& letters, bool zeroOthers);
void BackupRGB(const TIEBitmap& picture, bool allocate);
// Every channel not named is copied back from the backup into target, within
// sizePicture's width and height; "f" changes nothing.
bool RestoreOtherChannels(const TIEBitmap& sizePicture, TIEBitmap& target, const QString& letters);
// Input levels per channel. Red gives its input range; green and blue give
// mirrored slider positions (the range is 255 - right .. 255 - left).
struct TLevelsRGB {
  int redLow = 0, redHigh = 255;
  int greenLeft = 0, greenRight = 255;
  int blueLeft = 0, blueRight = 255;
};
// All at their defaults: target is not touched. A range of zero width is a
// step: values below it 0, from it on 255.
bool LevelsRGB(const TIEBitmap& source, TIEBitmap& target, const TLevelsRGB& levels);

// A set of the red, green and blue channels.
enum TRGBChannel : unsigned { rcRed = 1, rcGreen = 2, rcBlue = 4, rcAll = 7 };
using TRGBChannels = unsigned;  // TRGBChannel bits

struct TRGBFilter {
  std::array<uint8_t, 256> redvalues{}, greenvalues{}, bluevalues{};
};
// A power curve through (x, y) (both limited to 1..254) into the chosen tables.
void BuildPowerCurve(int x, int y, TRGBChannels channels, TRGBFilter& filter);

// ---------------------------------------------------------------------------
// Picture routines (24-bit pictures)

// Each channel moved away from (amount > 0) or toward (amount < 0) the
// pixel's integer mean m: c + amount * (c - m) / 255; -255 gives grey m.
void SaturatePixel(int r, int g, int b, int& ro, int& go, int& bo, int amount);
// SaturatePixel over every pixel of source, written to target.
bool SaturateBitmap(TIEBitmap& target, const TIEBitmap& source, int amount);
// Vibrance, strength -100..100: HSV saturation s (0..1) becomes s^(1/k),
// k = 1 + strength/100 (strength > 0) or 1 + strength/175; hue and value are
// kept exactly, grey stays grey.
void ApplySaturationCurve(TIEBitmap& picture, int strength);
float PowerF(float base, float exponent);
// Each input pushed away from 127 by |127 - x| * amount / 255 (127 stays).
void ContrastPixel(int x1, int x2, int x3, int& y1, int& y2, int& y3, int amount);
// Motion blur along rows: forward averages x-n+1..x, backward x..x+n-1,
// each over pixels of the row only (past an end the edge pixel repeats);
// both halves n and runs forward then backward.
void BoxBlurRows(TIEBitmap& picture, bool both, bool forward, int n);
// Soft borders: imagepack/IEBorderFade.h.
using ::TBorderFade;
using ::FadeBitmapBorder;
// The target's per-channel mean and spread become the source's; a flat
// target channel is kept.
bool TransferColorStats(TIEBitmap& target, const TIEBitmap& source);

struct TFitParams {
  int width = 0, height = 0;  // of the target
  int blur = 0;               // radius of the blur over the covering source; 0 none
  double opacity = 1.0;       // of the covering source over the fill, 0..1
  TColor fill = vcl::clWhite;
};
// Fitted rendering: target := width x height, the source covering it
// (scaled keeping its aspect, centred, cut; nearest pixel) drawn with opacity
// over the fill colour, blurred, the overlay fitted inside and centred. A
// size of 0 empties the target.
void RenderFitted(TIEBitmap& target, const TIEBitmap& source, const TIEBitmap* overlay, const TFitParams& fit);

// Shadow inside the opaque shape of a 24-bit picture with alpha, cast by its
// transparent surroundings moved by (dx, dy) and blurred by radius.
void InnerShadow(TIEBitmap& bmp, TColor colour, int dx, int dy, int radius);
struct TSoftShadow {
  int radius = 3;            // of the blur
  int dx = 0, dy = 0;        // where the shadow falls, relative to the shape
  TColor colour = vcl::clBlack;
  int intensity = 100;       // percent, 0..100
  int alphaThreshold = 128;  // pixels with at least this alpha cast the shadow
};
// Shadow of the shape moved, blurred, in its colour at its intensity, under
// the picture, within its size. The picture gains an alpha plane.
void SoftShadow(TIEBitmap& bmp, const TSoftShadow& shadow);

// ---------------------------------------------------------------------------
// Layer helpers (over a view's layer list)

enum TFontStyleBits { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// Where the text sits in its layer, column by column; the values are the
// position list's indexes (0..8).
enum TTextPosition {
  tpLeftTop = 0, tpLeftMiddle, tpLeftBottom,
  tpCentreTop, tpCentre, tpCentreBottom,
  tpRightTop, tpRightMiddle, tpRightBottom,
};
struct TShadowText {
  QString text;
  QString fontName;                // empty: the application's font
  int fontSize = 12;               // points
  TColor fontColor = vcl::clBlack;
  int fontStyle = 0;               // TFontStyleBits
  int layerTransparency = 255;     // 0 transparent .. 255 opaque
  TTextPosition position = tpLeftTop;
  bool centre = false;             // the layer is centred on the background
  bool bevel = false;              // lit at the top left, shaded at the bottom right
  bool innerShadow = false;        // an inner shadow (glow) of its own radius and colour
  int innerRadius = 1;
  TColor innerColor = vcl::clBlack;
  bool softShadow = false;         // a soft shadow of its own radius, offset and colour
  int softRadius = 3;
  int softX = 0, softY = 0;
  TColor softColor = vcl::clBlack;
};
// Adds an image layer (it becomes current) holding "  " + text at its
// position (from tpLeftBottom on the layer grows to hold the text), with an
// inner shadow of the font colour, optional bevel, inner and soft shadow, the
// given transparency, centred on the background when asked. Returns its index.
int AddShadowTextLayer(TIELayerList& layers, const TShadowText& t);
// The current layer is an image layer.
bool IsImageLayer(const TIELayerList& layers);
// The current layer takes the position of the layer below it; the background: 0, 0.
void AlignLayerToBelow(TIELayerList& layers);

// ---------------------------------------------------------------------------
// Blur-difference filters (24-bit pictures, changed in place). Each compares
// the picture with a blurred copy (the picture library's IEBlur, IEMotionBlur
// or IEMedianFilter) and changes pixels by the difference; the caller hands
// in the working picture (a dialog's visible part for previews, the whole
// picture for the final run). A radius of 0 leaves the picture as it is where
// noted. The CMYK and Lab work pictures are rebuilt by a split.

// Colour models of the filters, numbered as the dialogs store them.
enum class TBlurDiffModel { RGB = 0, CMYK = 1, Lab = 2, RGBLuminance = 3 };
// Channel sets: the bytes a filter may change. L and K name the grey channel
// of a Lab or CMYK split, which sits in the red byte.
enum TBlurDiffChannel : unsigned { bdRed = 1, bdGreen = 2, bdBlue = 4, bdLabL = 8, bdBlackK = 16 };
using TBlurDiffChannels = unsigned;  // TBlurDiffChannel bits
constexpr TBlurDiffChannels bdRGB = bdRed | bdGreen | bdBlue;
// The set that channel letters name, as the dialogs store them ("RGB", "R",
// "L", "K", ...; case matters): 'R' 'G' 'B' 'L' 'K'.
TBlurDiffChannels BlurDiffChannels(const QString& letters);

// Smoothing: the named channel bytes (red by R, L or K, green by G, blue by
// B) that differ from the blurred copy by less than Threshold become
// (o * (255 - s) + u * s) / 255, s = Trunc(Strength). Model CMYK or Lab
// works on the K or L channel of a split.
struct TSoftenParams {
  TBlurDiffModel Model = TBlurDiffModel::RGB;
  TBlurDiffChannels Channels = bdRGB;
  int Threshold = 0;
  double Strength = 0;  // 0..255
  double Radius = 0;
};
void SoftenUSM(TIEBitmap& picture, const TSoftenParams& p);

// Clarity: a high-pass layer (128 + p - blurred, 128 below the threshold,
// kept at a difference of 128 or more) blended over the picture at
// Trunc(Opacity * 2.55). Radius 0 changes nothing.
enum class THighPassBlend { Overlay = 0, HardLight = 1, SoftLight = 2 };
struct THighPassParams {
  THighPassBlend Blend = THighPassBlend::SoftLight;
  int Threshold = 0;
  double Opacity = 80;  // percent
  double Radius = 0;
};
void HighPassBlend(TIEBitmap& picture, const THighPassParams& p);

// Unsharp mask with separate dark/light edge strengths (percent), a soft
// threshold above 3 and a halo limit of 45 * strength; first and last rows
// stay. Channels with L or K: split into that grey channel and measure
// brightness on it. Model RGBLuminance takes only the lightness of the
// result; MotionBlur blurs along Angle by Trunc(Radius), else the mask is a
// Gaussian of spread Radius (IEGaussianBlur). Radius 0 changes nothing.
struct TUnsharpParams {
  bool MotionBlur = false;
  TBlurDiffModel Model = TBlurDiffModel::RGB;
  TBlurDiffChannels Channels = bdRGB;
  int Threshold = 0;
  double Radius = 0;
  double Angle = 0;            // degrees, with MotionBlur
  double DarkStrength = 100;   // percent
  double LightStrength = 100;  // percent
  // The USM+ rule: d = Trunc((o - u) x strength), no cap; with a threshold
  // of 6 or more, d div 3 at the level of the threshold and d div 2 one
  // level beyond it (instead of the soft threshold above 3).
  bool Plus = false;
};
void UnsharpMaskView(TIEBitmap& picture, const TUnsharpParams& p);

// Red-channel contrast against the blurred surroundings; green and blue
// stay. Radius 0 changes nothing.
struct TLocalContrastParams {
  int Threshold = 0;
  double Radius = 0;
  double DarkStrength = 0;   // percent
  double LightStrength = 0;  // percent
};
void LocalContrastUSM(TIEBitmap& picture, const TLocalContrastParams& p);

// Noise reduction: a pixel with any chosen channel off the blur by more than
// Threshold becomes the blurred pixel, else chosen channels are mixed by
// Trunc(Mixing) of 255. No channel chosen changes nothing.
struct TSmoothParams {
  TBlurDiffChannels Channels = bdRGB;  // red, green and blue bits
  int Threshold = 0;
  double Mixing = 0;  // 0..255
  double Radius = 0;
};
void SmoothByThreshold(TIEBitmap& picture, const TSmoothParams& p);

// Chosen channels := those of a blurred copy, or with Median of a median
// over a Trunc(Radius) square window that replaces bytes off it by more than
// Threshold.
struct TChannelBlurParams {
  TBlurDiffChannels Channels = bdRGB;  // red, green and blue bits
  bool Median = false;
  int Threshold = 0;
  double Radius = 0;
};
void BlurSelectedChannels(TIEBitmap& picture, const TChannelBlurParams& p);

// The filters' frame on a view: the working picture is the part of view's
// picture shown on screen (visiblePart; previews set the zoom to 100 % first)
// or a copy of the whole picture; filter changes it; the result is drawn back
// at the scroll position or replaces target's picture, and target repaints.
void ApplyBlurDiff(TImageEnView& view, TImageEnView& target, bool visiblePart,
                   const std::function<void(TIEBitmap&)>& filter);

// ---------------------------------------------------------------------------
// Threads

// Runs fn(firstRow, endRow) over [0, rows) split into bands on the image
// pack's shared row-band helper (ie::ParallelRows) and returns when all are
// done. fn must only write its own rows, so the result equals a
// single-threaded run (ie::SetMaxThreads(1) gives one).
inline void ForEachRowBand(int rows, const std::function<void(int, int)>& fn, int minRowsPerBand = 16) {
  ie::ParallelRows(rows, fn, minRowsPerBand);
}
// The same for bands that write into the given pictures: each gets its own
// buffers before the bands start (ie::ParallelRows), so a picture that still
// shares its buffer with a copy is safe to write from every band.
inline void ForEachRowBand(TIEBitmap& written, int rows, const std::function<void(int, int)>& fn,
                           int minRowsPerBand = 16) {
  ie::ParallelRows(written, rows, fn, minRowsPerBand);
}
inline void ForEachRowBand(std::initializer_list<TIEBitmap*> written, int rows,
                           const std::function<void(int, int)>& fn, int minRowsPerBand = 16) {
  ie::ParallelRows(written, rows, fn, minRowsPerBand);
}

// The Gaussian blur of the blur dialog on a colour representation of the
// picture: space 0 RGB (the channels not named keep their bytes), 1 CMY(K)
// (C, M, Y blurred together in the CMYK work picture, K on its own; only the
// named planes are written back), 2 Lab (L, a, b likewise). channels is the
// dialog's channel string ("RGB", "XB", "XCMY", "KC", "Xab", ...); "X" alone
// names no channel and changes nothing. radius is the Gaussian's spread in
// pixels; 0 or less changes nothing.
void ChannelBlur(TIEBitmap& picture, int space, const QString& channels, double radius);

}  // namespace mytools
