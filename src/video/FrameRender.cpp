// Frame plans and the picture treatment of the slide-show video.
#include "video/FrameRender.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "imagepack/IEBlur.h"
#include "imagepack/IEBorderFade.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/io/TImageEnIO.h"
#include "video/StartPicture.h"

namespace framerender {

// The plan has pictures * F + (pictures - 1) * T frames, plus five with fadeOut. For 2 pictures, F
// = 3, T = 2 and fadeOut: 0 to 2 show picture 0, 3 and 4 lead to picture 1, 5 to 7 show it, 8 to
// 12 fade it out.
std::vector<TFrameJob> PlanFrames(int pictures, int F, int T, bool fadeOut) {
  std::vector<TFrameJob> jobs;
  F = std::max(1, F);
  T = std::max(0, T);
  int frame = 0;
  for (int i = 0; i < pictures; ++i) {
    // The transition frames take the place of the picture's first frame and
    // push its F frames on.
    if (i > 0)
      for (int a = 1; a <= T; ++a) jobs.push_back({TFrameJob::Transition, i, a, frame++});
    for (int k = 0; k < F; ++k) jobs.push_back({TFrameJob::Picture, i, 0, frame++});
  }
  if (fadeOut && pictures > 0)
    for (int k = 1; k <= 5; ++k) jobs.push_back({TFrameJob::FadeOut, pictures - 1, k, frame++});
  return jobs;
}

// The division comes first and drops its remainder: T = 3 steps by 26 and ends at 78, T = 5 steps
// by 16 and ends at 80.
int TransitionPercent(int a, int T) { return T > 0 ? a * (80 / T) : 0; }

QString FrameFileName(int frame) { return QStringLiteral("MV_VFrame%1.jpg").arg(frame, 4, 10, QLatin1Char('0')); }

QStringList FrameFilesIn(const QString& folder) {
  static const QRegularExpression form(QStringLiteral("^MV_VFrame[0-9]{4,5}\\.jpg$"));
  QStringList names;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("MV_VFrame*.jpg")}, QDir::Files))
    if (form.match(name).hasMatch()) names << name;
  return names;
}

int RotationOf(const QString& effect) {
  for (int degrees : {270, 180, 90})
    if (effect.contains(QString::number(degrees))) return degrees;
  return 0;
}

TIEBitmap Darkened(const TIEBitmap& picture, double blackOpacity) {
  // As a black layer of opacity a (a * 255 rounded) drawn over the picture.
  TIEBitmap out = picture;
  // Opacity 0.5 gives alpha 128 and keep 127, so a byte of 200 becomes (200 * 127 + 127) / 255 =
  // 100; the + 127 rounds to nearest. The three colour bytes scale alike, so their order in the
  // pixel does not matter.
  const int alpha = std::clamp(int(std::lround(blackOpacity * 255)), 0, 255), keep = 255 - alpha;
  out.Detach();
  const int bytes = out.Width() * 3;
  for (int y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < bytes; ++x) row[x] = uint8_t((row[x] * keep + 127) / 255);
  }
  return out;
}

namespace {

// Screen of the picture with itself, then that under a blurred copy of it in
// multiply mode at 100 of 255: lighter, softer and a little worn.
TIEBitmap Aged(const TIEBitmap& picture, int radius) {
  TIELayerList layers;
  layers.Reset(picture);
  const int screen = layers.LayersAdd(picture);
  layers[screen].Operation = ielScreen;
  layers.LayersMergeAll();
  // The merge leaves its result in layer 0. The blur works on a second bitmap, so the sharp one
  // stays below it.
  TIEBitmap merged = layers[0].Bitmap();
  TIEBitmap blurred = merged;
  IEBlur(blurred, radius);
  const int multiply = layers.LayersAdd(blurred);
  layers[multiply].Operation = ielMul;
  layers[multiply].Transparency = 100;
  layers.LayersMergeAll();
  TIEBitmap out = layers[0].Bitmap();
  out.RemoveAlphaChannel();
  return out;
}

}  // namespace

TIEBitmap RenderPicture(const TIEBitmap& loaded, const TRenderParams& p, const TIELayer* startText,
                        const std::vector<int>& rotations) {
  TIEBitmap pic = startpicture::FitToFrame(loaded, p.frame, p.highQuality ? rfLanczos3 : rfLinear, p.autofit);
  if (pic.IsEmpty()) return pic;
  // The text goes in before the rotations and so turns with the picture.
  if (startText) {
    TIELayerList layers;
    layers.Reset(pic);
    layers.LayersAdd(*startText);
    layers.LayersMergeAll();
    pic = layers[0].Bitmap();
    pic.RemoveAlphaChannel();
    if (pic.PixelFormat() != ie24RGB) pic.ConvertTo(ie24RGB);
  }
  for (int degrees : rotations) {
    if (degrees == 0) continue;
    // 1280 x 720 turned by 90 is 720 x 1280; fitted again with the ratio kept, whatever p.autofit
    // says, it fills 405 x 720 between black bars. A half turn keeps the size and skips that step.
    pic = IERotate(pic, degrees, false, TRGB{0, 0, 0});
    // A quarter turn swaps the sides: the frame keeps the show's size.
    if (pic.Width() != p.frame.width() || pic.Height() != p.frame.height())
      pic = startpicture::FitToFrame(pic, p.frame, p.highQuality ? rfLanczos3 : rfLinear, true);
  }
  if (p.aging) pic = Aged(pic, p.agingRadius);
  // This call runs in either case; p.sharpen raises its argument from 1 to 2.
  IESharpen(pic, p.sharpen ? 2 : 1, 4);
  if (p.soften) IEBlur(pic, 1);
  // The edge comes last so that neither the blur nor the sharpening changes the faded border.
  if (p.softEdge) {
    TBorderFade fade;
    fade.colour = 0;
    fade.width = p.softWidth;
    FadeBitmapBorder(pic, fade);
  }
  return pic;
}

namespace {
bool writeOwned(TIEBitmap& frame, const QString& path, QString* error) {
  TImageEnIO io(&frame);
  if (io.SaveToFile(path)) return true;
  if (error) *error = io.LastError();
  return false;
}
}  // namespace

bool WriteFrame(const TIEBitmap& frame, const QString& path, QString* error) {
  TIEBitmap copy = frame;
  return writeOwned(copy, path, error);
}

// A depth of 0 would make Write wait until a failure, hence at least 1. The thread starts in the
// body, when the mutex and queue it uses exist.
TFrameWriter::TFrameWriter(int depth) : depth_(size_t(std::max(1, depth))) { thread_ = std::thread([this] { run(); }); }

// Frames still queued are written before the join returns, since run leaves its loop only on an
// empty queue.
TFrameWriter::~TFrameWriter() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void TFrameWriter::run() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopped with nothing left to write
    TJob job = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so that Finish cannot see an empty queue while this
    // frame is still on its way to disk.
    busy_ = true;
    cv_.notify_all();  // room for the next frame
    lock.unlock();
    QString why;
    const bool ok = writeOwned(job.frame, job.path, &why);
    job.frame = TIEBitmap();  // the pixels go before the next frame comes
    lock.lock();
    busy_ = false;
    if (ok) {
      last_ = job.number;
    } else {
      failed_ = true;
      error_ = why;
      queue_.clear();  // nothing after a failure is written
    }
    cv_.notify_all();
  }
}

// True means queued, not written: Finish tells whether the writes succeeded. With depth 2 up to
// three frames are held, one being written and two waiting.
bool TFrameWriter::Write(TIEBitmap frame, const QString& path, int number) {
  std::unique_lock lock(m_);
  cv_.wait(lock, [this] { return failed_ || queue_.size() < depth_; });
  if (failed_) return false;
  queue_.push_back(TJob{std::move(frame), path, number});
  cv_.notify_all();
  return true;
}

bool TFrameWriter::Finish() {
  std::unique_lock lock(m_);
  cv_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return !failed_;
}

QString TFrameWriter::Error() const {
  std::lock_guard lock(m_);
  return error_;
}

int TFrameWriter::LastWritten() const {
  std::lock_guard lock(m_);
  return last_;
}

}  // namespace framerender
