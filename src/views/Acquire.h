#pragma once
// Acquiring pictures from scanners and cameras.
//
// A source lists devices and opens one; a device describes its options (as
// the scanner's own driver names them), takes new values for them and
// transfers a picture. The system's sources are SANE (every scanner and the
// cameras a SANE backend offers) and camera folders (mounted volumes holding
// a DCIM folder). Tests install a source of their own (SetSources).
//
// Threads: List and a device's Read may run on a worker thread; every other
// call belongs to the thread that opened the device. Cancel may be called
// from any thread while Read runs.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace acquire {

enum class TApi { None, Sane, Dcim };

struct TSourceInfo {
  TApi api = TApi::None;
  QString id;      // SANE device name ("epson2:libusb:001:004") or the camera folder's DCIM path
  QString vendor;  // as the device reports it (empty for camera folders)
  QString model;   // the device's model, or the volume's name
  QString type;    // the device's own kind text ("flatbed scanner", "still camera", ...)
  QString display;  // the text of the source list
};

// ---- options ---------------------------------------------------------------------

enum class TOptionType { Bool, Int, Fixed, String, Button, Group };
enum class TConstraint { None, Range, WordList, StringList };
enum class TUnit { None, Pixel, Bit, Mm, Dpi, Percent, Microsecond };

struct TOption {
  int index = 0;             // the device's own number of the option
  QString name, title, desc;  // name: the well-known key ("mode", "resolution", "br-x", ...)
  QString group;             // title of the group it belongs to
  TOptionType type = TOptionType::Int;
  TUnit unit = TUnit::None;
  int count = 1;             // values of a Bool/Int/Fixed option (more than one: a table)
  bool active = true;        // an inactive option does not apply in the current settings
  bool settable = true;      // the program may set it (not only a button on the device)
  bool readable = true;
  bool advanced = false;
  TConstraint constraint = TConstraint::None;
  double min = 0, max = 0, quant = 0;  // Range
  QList<double> words;                  // WordList
  QStringList strings;                  // StringList
  // The current value: bool (Bool), double (Int, Fixed), QString (String);
  // invalid for tables, buttons, groups and what cannot be read.
  QVariant value;
};

// What setting an option did to the others (the device's answer).
enum TSetInfo : int {
  siInexact = 1 << 0,        // the value was rounded to one the device takes
  siReloadOptions = 1 << 1,  // other options changed: read them all again
  siReloadParams = 1 << 2,   // the picture's size or format changed
};

// The first option called name (ignoring case); null when the device has none.
const TOption* FindOption(const std::vector<TOption>& options, const QString& name);

// ---- frames ----------------------------------------------------------------------

// One frame of a transfer, as the device announces it. A colour picture
// comes as one RGB frame or as three frames of one colour each.
struct TFrameParams {
  enum TFormat { Gray, RGB, Red, Green, Blue } format = Gray;
  bool lastFrame = true;
  int bytesPerLine = 0;
  int pixelsPerLine = 0;
  int lines = -1;  // -1: not known before the end (hand scanners)
  int depth = 8;   // bits per sample: 1, 8 or 16
};

// Turns the bytes of one or more frames into a picture: grey frames become an
// 8-bit grey picture, colour an RGB one. 1-bit line art becomes 0/255 (a set
// bit is black in grey frames and full intensity in colour ones, as the SANE
// rules say); 16-bit samples (host byte order) are rounded to 8 bits. Sizes
// are checked before anything is allocated; a frame that does not fit the
// picture begun, or data beyond the announced lines, is an error.
class TFrameAssembler {
public:
  // False, with Error(), when the frame cannot be taken.
  bool BeginFrame(const TFrameParams& p);
  bool Append(const uint8_t* data, size_t n);
  // Ends the frame; a frame with fewer lines than announced is an error.
  bool EndFrame();
  // The picture once the last frame ended; empty before or after an error.
  TIEBitmap Picture() const;
  // Bytes expected of the whole transfer so far (0 when not known) and taken.
  long long ExpectedBytes() const { return expected_; }
  long long TakenBytes() const { return taken_; }
  const QString& Error() const { return error_; }
  bool Complete() const { return complete_; }

private:
  bool fail(const QString& why);
  void convertLine(const uint8_t* in);
  TFrameParams frame_;
  bool inFrame_ = false, complete_ = false, colour_ = false;
  int width_ = 0, rowsThisFrame_ = 0, rowsTotal_ = 0, framesSeen_ = 0;
  int channel_ = -1;  // Red/Green/Blue frames: the channel they fill (R 2, G 1, B 0 of B,G,R)
  unsigned channelsDone_ = 0;
  std::vector<uint8_t> rows_;     // the converted picture rows
  std::vector<uint8_t> partial_;  // the bytes of a line not yet complete
  long long expected_ = 0, taken_ = 0;
  QString error_;
};

// ---- devices and sources ---------------------------------------------------------

struct TAcquireResult {
  TIEBitmap picture;  // empty unless the transfer succeeded
  bool cancelled = false;
  QString error;      // the device's reason (SANE's status text); empty on success or cancel
  bool Ok() const { return !picture.IsEmpty() && !cancelled && error.isEmpty(); }
};

class IAcquireDevice {
public:
  virtual ~IAcquireDevice() = default;
  virtual const TSourceInfo& Info() const = 0;
  // The current options, read afresh.
  virtual std::vector<TOption> Options() = 0;
  // Sets option index (a button: value ignored); info gets TSetInfo bits.
  virtual bool SetOption(int index, const QVariant& value, int* info, QString* error) = 0;
  // The picture the current settings give, as far as the device knows it.
  virtual bool Parameters(TFrameParams* p) = 0;
  // The transfer: progress 0..100 (any thread); stops early when cancel is set.
  virtual TAcquireResult Read(const std::function<void(int)>& progress, const std::atomic<bool>& cancel) = 0;
  // A camera folder: the folder the user picks a picture from before Read.
  virtual QString PickFolder() const { return QString(); }
  virtual void SetPickedFile(const QString& path) { Q_UNUSED(path); }
};

class IAcquireSource {
public:
  virtual ~IAcquireSource() = default;
  // Every device found; error tells why listing stopped early (what was found stays).
  virtual QList<TSourceInfo> List(QString* error) = 0;
  virtual std::unique_ptr<IAcquireDevice> Open(const TSourceInfo& source, QString* error) = 0;
};

// The system's sources, or the one a test installed.
IAcquireSource& Sources();
// null: the system's again.
void SetSources(std::shared_ptr<IAcquireSource> sources);

// The entry for a stored device: by id (the device keeps its name when the
// order changes), else by index, else the first; -1 for an empty list.
int FindStoredSource(const QList<TSourceInfo>& list, const QString& id, int index);
// Texts of the list: "vendor model"; entries that would read alike get their id.
void SetDisplayNames(QList<TSourceInfo>& list);

// Runs device.Read on a worker thread while this thread goes on handling
// events; progress is told on this thread. cancel may be set meanwhile (by an
// Esc, say); the device sees it at its next block.
TAcquireResult RunTransfer(IAcquireDevice& device, const std::function<void(int)>& progress,
                           std::atomic<bool>& cancel);

// ---- names of scanned documents -----------------------------------------------------

// The typed name with "%d" replaced by number and "%%" by "%"; every other
// character stays as typed (the name is never a format text).
QString ExpandScanName(const QString& typed, int number);
// The menu's name: with two or more documents open the scan name and their
// count; otherwise the scan name with the count + 1 put in for "%d".
QString MenuScanName(const QString& scanName, int documentCount);
// The tool button's name: an empty answer is "MervScan"; a name that differs
// from scanName (ignoring case) restarts counter; the counter goes up by one
// and the answer becomes the scan name. Gives answer + "_" + counter.
QString ToolScanName(QString& scanName, int& counter, const QString& answer);

// ---- the capability list of the source window -------------------------------------

// "Device Name: ...", "API: ...", ... one line per capability, from the
// device's options; a capability the device lacks shows "-".
QStringList CapabilityLines(const TSourceInfo& source, const std::vector<TOption>& options);
// The paper sizes (portrait / landscape) that fit width x height millimetres.
QString PaperSizesThatFit(double widthMm, double heightMm);

}  // namespace acquire
