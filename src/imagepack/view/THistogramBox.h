#pragma once
// THistogramBox: the histogram of a picture's current layer as a small box.
//
// The box is attached to a processing object (a document's) and shows the
// histogram of its current layer inside the selection: any of the red, green,
// blue and grey (Rec.601 luma) channels, or the hue distribution alone (the
// integer HSV hue of the coloured pixels, 360 bins across the box). Each
// channel is drawn as filled lines or as bars, on a linear or a logarithmic
// scale, in its own colour over the background; grid lines can be laid over
// the plot.
//
// Counting is deferred: Update() marks the histogram stale and schedules a
// repaint, so that several picture-change reports before the next paint count
// the pixels once. Histogram() counts at once when stale (the caller and the
// next paint then share that count); Picture() renders now. Counting runs on
// the row-band helper. A processing object that is destroyed detaches itself.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "imagepack/IEColorOps.h"

class TImageEnProc;

enum THistogramKindItem : unsigned { hkRed = 1, hkGreen = 2, hkBlue = 4, hkGray = 8, hkHue = 16 };
using THistogramKind = unsigned;
enum THistogramStyle { hsBars, hsFilledLines };
enum THistogramScale { iehsLinear, iehsLogarithmic };

class THistogramBox : public QWidget {
  Q_OBJECT
public:
  explicit THistogramBox(QWidget* parent = nullptr);

  // The processing object whose current layer is shown; null: none (empty box).
  void SetAttachedImageEnProc(TImageEnProc* proc);
  TImageEnProc* AttachedImageEnProc() const;

  THistogramKind HistogramKind() const { return kind_; }
  void SetHistogramKind(THistogramKind k);
  THistogramStyle HistogramStyle() const { return style_; }
  void SetHistogramStyle(THistogramStyle s);
  THistogramScale HistogramScale() const { return scale_; }
  void SetHistogramScale(THistogramScale s);
  // 0x00BBGGRR colours.
  uint32_t Background() const { return background_; }
  void SetBackground(uint32_t c);
  uint32_t GrayColor() const { return grayColor_; }
  void SetGrayColor(uint32_t c);

  // Vertical lines laid over the plot from y1 to y2 (box pixels).
  struct TGridLine {
    int x, y1, y2;
    uint32_t color;
  };
  void SetGridLines(std::vector<TGridLine> lines);

  // The picture changed: count again before the next paint.
  void Update();
  // The histogram of the attached layer (counted now when stale).
  const TIEHistogram& Histogram();
  // Renders the box now.
  QImage Picture();
  // How often the pixels were counted (tests, benchmarks).
  int CountRuns() const { return countRuns_; }

  QSize sizeHint() const override { return QSize(150, 130); }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void render(QImage& img);
  TImageEnProc* proc_ = nullptr;
  std::weak_ptr<const void> life_;
  THistogramKind kind_ = hkRed | hkGreen | hkBlue | hkGray;
  THistogramStyle style_ = hsFilledLines;
  THistogramScale scale_ = iehsLinear;
  uint32_t background_ = 8158332;
  uint32_t grayColor_ = 0x808080;
  std::vector<TGridLine> grid_;
  TIEHistogram hist_;
  bool stale_ = true;
  bool hasHue_ = false;  // hist_ holds the hue counts
  int countRuns_ = 0;
};
