/*
 * Develops camera raw files: options become reader parameters, one blocking function loads a file
 * and turns it, and a QObject runs that function on worker threads. A shared counter decides which
 * result is current: a request or a cancel raises it, the worker's cancel callback compares it
 * while the reader runs, and the finished handler compares it again on the object's own thread
 * before emitting. The smaller functions list a folder's raw files and make the texts and slider
 * factors.
 */
#include "rawdev/RawDevelop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <cstdlib>

#include "imagepack/IEGeometry.h"
#include "imagepack/io/TImageEnIO.h"

namespace rawdev {

const QStringList& RawExtensionsOpen() {
  static const QStringList l = QStringLiteral(
                                   "crw,cr2,cr3,dng,nef,raw,raf,x3f,orf,srf,mrw,dcr,bay,pef,sr2,arw,kdc,mef,3fr,k25,erf,cam,"
                                   "cs1,dc2,dcs,fff,mdc,mos,nrw,ptx,pxn,rdc,rw2,rwl,iiq,srw")
                                   .split(QLatin1Char(','));
  return l;
}

const QStringList& RawExtensionsLast() {
  static const QStringList l =
      QStringLiteral("crw,cr2,srw,NEF,NRW,RAW,RW2,PEF,RAF,X3F,BAY,ORF,MRW,MDC,ARW,SRF,SR2,DNG,DCR,DCS,KDC,3FR,FFF,ERF")
          .split(QLatin1Char(','));
  return l;
}

bool HasRawExtension(const QString& path, const QStringList& extensions) {
  const QString ext = QFileInfo(path).suffix();
  return !ext.isEmpty() && extensions.contains(ext, Qt::CaseInsensitive);
}

// Looks at this folder alone, without subfolders. The empty name is caught first, because QDir
// would take it as the current directory.
QStringList RawFilesOfFolder(const QString& folder, const QStringList& extensions) {
  QStringList out;
  if (folder.isEmpty()) return out;
  const QDir dir(folder);
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : files)
    if (fi.isFile() && HasRawExtension(fi.fileName(), extensions)) out << fi.absoluteFilePath();
  return out;
}

QString ShortestDecimal(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

double AberrationScale(int position) {
  // (1000 + p) / 1000 is one correctly rounded division: +5 gives the double
  // nearest 1.005, whose shortest text is "1.005".
  return (1000.0 + position) / 1000.0;
}

// Both scales are written as soon as one slider is off 0: red at 5 and blue at 0 give "-C 1.005 1
// ". The trailing space keeps a following -n apart. The scales are read from their own fields, so
// a caller must set them together with the positions.
QString RawOptionText(const TRawOptions& o) {
  QString t;
  if (o.aberRed != 0 || o.aberBlue != 0)
    t += QStringLiteral("-C ") + ShortestDecimal(o.caRedScale) + QLatin1Char(' ') + ShortestDecimal(o.caBlueScale) +
         QLatin1Char(' ');
  if (o.noise > 100) t += QStringLiteral("-n ") + QString::number(o.noise);
  return t;
}

int SnapGammaThumb(int left) { return std::min(left, -10); }
int SnapBrightThumb(int right) { return std::max(right, 10); }
// -100 gives 10 / 3, about 3.33; the sign is dropped, as the gamma thumb lives on the negative
// side.
double GammaOfThumb(int left) { return std::sqrt(double(std::abs(left))) / 3.0; }
double BrightOfThumb(int right) { return std::sqrt(double(right)) / 10.0; }

void ApplyOptions(const TRawOptions& o, TIOParams& p) {
  p.RAW_ExtraParams = RawOptionText(o);
  p.RAW_FourColorRGB = o.fourColorRGB;
  p.RAW_QuickInterpolate = o.quickInterpolate;
  p.RAW_AutoWB = o.autoWB;
  p.RAW_CameraWB = o.cameraWB;
  p.RAW_AutoAdjustColors = o.autoAdjustColors;
  p.RAW_AutoBright = o.autoBright;
  p.RAW_OutputColor = o.outputColor;
  p.RAW_Bright = o.brightFactor;
  p.RAW_Gamma = o.gammaFactor;
  // Every development is at full size; the turn is the developer's own.
  p.RAW_HalfSize = false;
  p.RAW_Unturned = true;
}

void TurnByOrientation(TIEBitmap& picture, int orientation) {
  if (orientation == 6) picture = IERotate(picture, 270, true, TRGB{0, 0, 0});
  else if (orientation == 8) picture = IERotate(picture, 90, true, TRGB{0, 0, 0});
}

TDevelopResult DevelopRawFile(const QString& path, const TRawOptions& o, std::function<bool()> cancel, bool turn) {
  TDevelopResult r;
  TImageEnIO io;
  ApplyOptions(o, io.Params());
  io.Params().RAW_Cancel = std::move(cancel);
  if (!io.LoadFromFile(path)) {
    r.error = io.LastError();
    // A cancelled load fails like a broken one, so the callback is asked again to tell them apart;
    // it was moved into the parameters above and can only be reached there.
    r.cancelled = io.Params().RAW_Cancel && io.Params().RAW_Cancel();
    return r;
  }
  // The loader can also succeed on a file that is not raw, so a good load is not enough.
  if (io.Params().FileType != ioRAW) {
    r.error = QStringLiteral("This is not a camera raw file.");
    return r;
  }
  r.picture = std::move(*io.IEBitmap());
  r.width = r.picture.Width();
  r.height = r.picture.Height();
  r.camera = io.Params().RAW_Camera;
  r.orientation = io.Params().RAW_Orientation;
  if (turn) TurnByOrientation(r.picture, r.orientation);
  r.ok = true;
  return r;
}

QString SizeText(int width, int height) {
  return QStringLiteral("Size: ") + QString::number(width) + QStringLiteral("Px x ") + QString::number(height) +
         QStringLiteral("Px");
}

QString DevelopErrorText(const QString& path) { return path + QStringLiteral(" ist kein RAW-Format. oder Parameter falsch !"); }

// ---- the worker -------------------------------------------------------------------------------

TRawDeveloper::TRawDeveloper(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<int>>(0)) {
  qRegisterMetaType<rawdev::TDevelopResult>();
}

TRawDeveloper::~TRawDeveloper() {
  // The workers hold no pointer to this object: stopping them is enough.
  Cancel();
  for (auto* w : findChildren<QFutureWatcherBase*>()) w->waitForFinished();
}

void TRawDeveloper::Request(const QString& path, const TRawOptions& o) {
  // Raising the counter makes the callbacks of earlier workers return true; mine keeps the value
  // this request stands for.
  const int mine = ++*generation_;
  auto gen = generation_;
  auto* watcher = new QFutureWatcher<TDevelopResult>(this);
  ++running_;
  connect(watcher, &QFutureWatcher<TDevelopResult>::finished, this, [this, watcher, mine, gen, path] {
    --running_;
    const TDevelopResult r = watcher->result();
    watcher->deleteLater();
    // A newer request makes this one stale, whatever it gave.
    if (gen->load() == mine) emit Developed(path, r);
  });
  // Set after connecting, so that even a very quick development reports its end.
  watcher->setFuture(QtConcurrent::run([path, o, mine, gen] {
    return DevelopRawFile(path, o, [mine, gen] { return gen->load() != mine; });
  }));
}

void TRawDeveloper::Cancel() { ++*generation_; }

bool TRawDeveloper::Wait(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // running_ is lowered by the finished handlers, which need the event loop; sleeping alone would
  // never end this loop. Developed can therefore be emitted from inside this call.
  while (running_ > 0) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (running_ > 0) QThread::msleep(2);
  }
  return true;
}

}  // namespace rawdev
