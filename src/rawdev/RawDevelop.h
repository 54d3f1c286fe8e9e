#pragma once
// The raw developer's pipeline without its window: which files of a folder
// are raw files, the development options and the engine option text they
// make, the brightness/gamma slider's factors, and one development of a raw
// file (full size, turned upright by its EXIF orientation 6 or 8).
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"

namespace rawdev {

// The extensions listed after opening a file, at start and after a style
// change (36), and after "Letztes Bild öffnen" (24). Compared without case.
const QStringList& RawExtensionsOpen();
const QStringList& RawExtensionsLast();
bool HasRawExtension(const QString& path, const QStringList& extensions);
// The regular files of folder whose extension is in extensions, by name.
QStringList RawFilesOfFolder(const QString& folder, const QStringList& extensions);

// The options of the panel "RAW Optionen" as the reader takes them.
struct TRawOptions {
  bool autoWB = true;
  bool cameraWB = false;
  bool quickInterpolate = true;
  bool fourColorRGB = false;
  bool autoAdjustColors = false;
  bool autoBright = true;
  int outputColor = 1;            // 0 camera, 1 sRGB, 2 Adobe, 3 Wide Gamut, 4 ProPhoto, 5 XYZ
  double brightFactor = 0.97;
  double gammaFactor = 3.2;
  int aberRed = 0, aberBlue = 0;  // slider positions, -15 .. 15
  double caRedScale = 1.0, caBlueScale = 1.0;
  int noise = 100;                // 100 = off
};

// Numbers of the option text: the shortest decimal text that reads back as
// the same double, with '.'.
QString ShortestDecimal(double v);
// "-C r b " when either aberration slider is off 0, then "-n N" when the
// noise slider stands above 100; empty otherwise.
QString RawOptionText(const TRawOptions& o);
// The scale of an aberration slider position: 1 + position / 1000.
double AberrationScale(int position);

// The brightness/gamma slider: the left thumb stays at -10 or below, the
// right one at 10 or above; the factors follow from the thumbs.
int SnapGammaThumb(int left);
int SnapBrightThumb(int right);
double GammaOfThumb(int left);   // sqrt(|left|) / 3
double BrightOfThumb(int right);  // sqrt(right) / 10

// The reader's settings for o (full size always, the picture left unturned).
void ApplyOptions(const TRawOptions& o, TIOParams& p);

struct TDevelopResult {
  bool ok = false;
  bool cancelled = false;
  TIEBitmap picture;               // turned upright for orientation 6 and 8
  QString camera;                  // as the reader names it
  int width = 0, height = 0;       // of the picture as loaded, before turning
  int orientation = 1;             // EXIF code of the file
  QString error;                   // the reader's reason when !ok
};
// Develops path with o; cancel (when set) is asked now and then and stops
// it. turn: upright by the EXIF orientation (the batch saves unturned).
TDevelopResult DevelopRawFile(const QString& path, const TRawOptions& o, std::function<bool()> cancel = {},
                              bool turn = true);
// Orientation 6: a quarter turn clockwise; 8: counter-clockwise; others: none.
void TurnByOrientation(TIEBitmap& picture, int orientation);
// "Size: 6000Px x 4000Px".
QString SizeText(int width, int height);
// path + " ist kein RAW-Format. oder Parameter falsch !"
QString DevelopErrorText(const QString& path);

// Developments on a worker thread. A newer request cancels the older one
// through the reader's progress hook, so only the latest result is told.
class TRawDeveloper : public QObject {
  Q_OBJECT
public:
  explicit TRawDeveloper(QObject* parent = nullptr);
  ~TRawDeveloper() override;
  // Starts developing; the result comes through Developed (on this object's thread).
  void Request(const QString& path, const TRawOptions& o);
  bool Busy() const { return running_ > 0; }
  // Waits (keeping events flowing) until no development runs; false on timeout.
  bool Wait(int timeoutMs = 120000);
  // Stops the running development; its result is not told.
  void Cancel();

signals:
  void Developed(const QString& path, const rawdev::TDevelopResult& result);

private:
  std::shared_ptr<std::atomic<int>> generation_;
  int running_ = 0;
};

}  // namespace rawdev

Q_DECLARE_METATYPE(rawdev::TDevelopResult)
