#pragma once
// The slide-show video's frames without the window: which frame files a show
// writes (the frame plan), how one listed picture becomes a frame (fitting,
// the start text, rotations, aging, sharpening, the soft edge), fades, and the
// atomic JPEG write. Nothing here touches a widget; the routines may run on a
// worker thread.
#include <QSize>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"

namespace framerender {

// One frame file of a show, in the order the frames are written.
struct TFrameJob {
  enum TKind { Picture, Transition, FadeOut } kind = Picture;
  int picture = 0;  // the list position it shows (of a transition: the one it leads to)
  int step = 0;     // transition a = 1 .. T, fade k = 1 .. 5; 0 for pictures
  int frame = 0;    // the frame number
  bool operator==(const TFrameJob&) const = default;
};

// The frames of `pictures` pictures shown F frames each, with T transition
// frames before every picture but the first (T = 0: none) and five closing
// frames with fadeOut. Numbers run from 0 without a gap.
std::vector<TFrameJob> PlanFrames(int pictures, int F, int T, bool fadeOut);
// The percent of transition frame a of T: a * (80 div T).
int TransitionPercent(int a, int T);
// "MV_VFrame0007.jpg"; at least four digits.
QString FrameFileName(int frame);
// The frame files a folder holds (names of FrameFileName's form only).
QStringList FrameFilesIn(const QString& folder);

// How a listed picture becomes a frame.
struct TRenderParams {
  QSize frame{1280, 720};
  bool highQuality = true;  // Lanczos3 instead of linear where the scales differ
  bool autofit = true;      // keep the ratio on black, else stretch
  bool aging = false;
  int agingRadius = 10;
  bool sharpen = false, soften = false;
  bool softEdge = true;
  int softWidth = 5;
};

// The picture fitted to the frame, the start text merged in (null: none), the
// rotations applied in order (90, 180, 270 counter-clockwise; a quarter turn
// is fitted into the frame again so that every frame has the frame's size),
// then aging, sharpening or softening and the soft edge. 24-bit.
TIEBitmap RenderPicture(const TIEBitmap& loaded, const TRenderParams& p, const TIELayer* startText,
                        const std::vector<int>& rotations);
// A black layer of that opacity (0 .. 1) merged onto the picture.
TIEBitmap Darkened(const TIEBitmap& picture, double blackOpacity);
// The rotations that a rotation row's effect text names ("Rotate 90°" ...), 0 for none.
int RotationOf(const QString& effect);

// Writes the frame as JPEG through a temporary file: a stopped or failed
// write leaves no half-written frame. False with the reason.
bool WriteFrame(const TIEBitmap& frame, const QString& path, QString* error);

// Writes frame files in order on a thread of its own, so that the next frames
// are rendered while the last ones are written. Up to `depth` frames wait
// for the writer (a slow write, such as a disk flush, does not hold up the
// render); Write waits only when that many are waiting. The first failure
// refuses every later frame; nothing after it is written.
class TFrameWriter {
 public:
  explicit TFrameWriter(int depth = 2);
  TFrameWriter(const TFrameWriter&) = delete;
  TFrameWriter& operator=(const TFrameWriter&) = delete;
  ~TFrameWriter();
  // Hands the frame over; false when an earlier write failed.
  bool Write(TIEBitmap frame, const QString& path, int number);
  // Waits for every write handed over; true when all of them are written.
  bool Finish();
  QString Error() const;
  int LastWritten() const;  // -1 before the first

 private:
  struct TJob {
    TIEBitmap frame;
    QString path;
    int number;
  };
  void run();
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<TJob> queue_;
  size_t depth_;
  bool busy_ = false, stop_ = false, failed_ = false;
  QString error_;
  int last_ = -1;
  std::thread thread_;
};

}  // namespace framerender
