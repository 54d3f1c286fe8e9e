/*
 * Draws the colour counts of an attached processing object into an off-screen image, which is then
 * painted or returned. Setters that change only the look just schedule a repaint; Update() and a
 * first wish for hue counts also set stale_. render() fetches its numbers through Histogram(), the
 * one place that counts and clears stale_.
 */
#include "imagepack/view/THistogramBox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "imagepack/TImageEnProc.h"

namespace {
// The low byte is red: 0x0000FF becomes pure red, 0xFF0000 pure blue.
QColor qcolor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
constexpr int kPlotTop = 1, kPlotBottom = 115;  // the plot's rows; the grid lines span the same
}  // namespace

THistogramBox::THistogramBox(QWidget* parent) : QWidget(parent) {
  setFixedSize(150, 130);
  // The attribute promises Qt that each paint covers the whole widget; render() keeps it by
  // filling the image with the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistogramBox::SetAttachedImageEnProc(TImageEnProc* proc) {
  proc_ = proc;
  // The weak pointer stands guard over the raw one: once the object is gone, AttachedImageEnProc()
  // returns null and proc_ is not touched.
  life_ = proc ? proc->Lifetime() : std::weak_ptr<const void>();
  Update();
}

TImageEnProc* THistogramBox::AttachedImageEnProc() const { return life_.expired() ? nullptr : proc_; }

void THistogramBox::SetHistogramKind(THistogramKind k) {
  kind_ = k;
  // Counts made without hue cannot serve the hue plot, so they are made again; other changes of
  // kind reuse what is there.
  if ((k & hkHue) && !hasHue_) stale_ = true;
  update();
}

void THistogramBox::SetHistogramStyle(THistogramStyle s) {
  style_ = s;
  update();
}

void THistogramBox::SetHistogramScale(THistogramScale s) {
  scale_ = s;
  update();
}

void THistogramBox::SetBackground(uint32_t c) {
  background_ = c;
  update();
}

void THistogramBox::SetGrayColor(uint32_t c) {
  grayColor_ = c;
  update();
}

void THistogramBox::SetGridLines(std::vector<TGridLine> lines) {
  grid_ = std::move(lines);
  update();
}

void THistogramBox::Update() {
  stale_ = true;
  update();
}

// The reference points at the box's own counts, which the next count overwrites.
const TIEHistogram& THistogramBox::Histogram() {
  if (stale_) {
    const bool hue = (kind_ & hkHue) != 0;
    TImageEnProc* p = AttachedImageEnProc();
    hist_ = p ? p->GetHistogram(hue) : TIEHistogram();
    hasHue_ = hue;
    stale_ = false;
    ++countRuns_;
  }
  return hist_;
}

QImage THistogramBox::Picture() {
  QImage img(size(), QImage::Format_RGB32);
  render(img);
  return img;
}

void THistogramBox::paintEvent(QPaintEvent*) {
  QImage img(size(), QImage::Format_RGB32);
  render(img);
  QPainter(this).drawImage(0, 0, img);
}

void THistogramBox::render(QImage& img) {
  img.fill(qcolor(background_));
  const TIEHistogram& h = Histogram();
  QPainter p(&img);
  const int w = img.width();
  const double plotH = kPlotBottom - kPlotTop;
  // Scales a count to the 114 plot rows. With count 50 and max 200 the linear height is 28.5, the
  // logarithmic one about 84.5. log1p keeps a count of 1 above zero, and the first test avoids a
  // division by zero for an empty histogram.
  auto heightOf = [&](double count, double max) {
    if (max <= 0 || count <= 0) return 0.0;
    return scale_ == iehsLinear ? plotH * count / max : plotH * std::log1p(count) / std::log1p(max);
  };

  if (kind_ & hkHue) {
    const double max = *std::max_element(h.Hue.begin(), h.Hue.end());
    QLinearGradient hues(0, 0, w, 0);
    // 360 degrees wraps to 0 because fromHsv takes hues up to 359; both ends of the gradient are
    // red.
    for (int d = 0; d <= 360; d += 60) hues.setColorAt(d / 360.0, QColor::fromHsv(d % 360, 255, 255));
    if (style_ == hsBars) {
      for (int bin = 0; bin < 360; ++bin) {
        const double bh = heightOf(h.Hue[size_t(bin)], max);
        if (bh <= 0) continue;
        // Bins are placed by their centres: in a box 150 wide, bin 0 lies at about 0.2 and bin 359
        // at 149.8.
        const double x = (bin + 0.5) * w / 360.0;
        p.setPen(QColor::fromHsv(bin, 255, 255));
        p.drawLine(QPointF(x, kPlotBottom), QPointF(x, kPlotBottom - bh));
      }
    } else {
      QPainterPath path(QPointF(0, kPlotBottom));
      for (int bin = 0; bin < 360; ++bin)
        path.lineTo((bin + 0.5) * w / 360.0, kPlotBottom - heightOf(h.Hue[size_t(bin)], max));
      path.lineTo(w, kPlotBottom);
      path.closeSubpath();
      p.fillPath(path, hues);
    }
  } else {
    struct TChannel {
      THistogramKindItem item;
      const std::array<uint32_t, 256>* counts;
      QColor color;
    };
    const TChannel channels[] = {{hkGray, &h.Gray, qcolor(grayColor_)},
                                 {hkRed, &h.R, QColor(255, 0, 0)},
                                 {hkGreen, &h.G, QColor(0, 255, 0)},
                                 {hkBlue, &h.B, QColor(0, 0, 255)}};
    // One scale for every channel shown, so that their heights compare.
    double max = 0;
    for (const TChannel& c : channels)
      if (kind_ & c.item) max = std::max<double>(max, *std::max_element(c.counts->begin(), c.counts->end()));
    // Level 0 falls on the first column and level 255 on the last: 255 * 149 / 255 = 149.
    const double step = (w - 1) / 255.0;
    for (const TChannel& c : channels) {
      if (!(kind_ & c.item)) continue;
      if (style_ == hsBars) {
        p.setPen(c.color);
        for (int level = 0; level < 256; ++level) {
          const double bh = heightOf((*c.counts)[size_t(level)], max);
          if (bh > 0) p.drawLine(QPointF(level * step, kPlotBottom), QPointF(level * step, kPlotBottom - bh));
        }
      } else {
        QPainterPath path(QPointF(0, kPlotBottom));
        for (int level = 0; level < 256; ++level)
          path.lineTo(level * step, kPlotBottom - heightOf((*c.counts)[size_t(level)], max));
        path.lineTo((w - 1), kPlotBottom);
        path.closeSubpath();
        QColor fill = c.color;
        fill.setAlpha(150);  // overlapping channels stay visible
        p.fillPath(path, fill);
      }
    }
  }
  // Drawn last, so that the lines lie over the curves.
  for (const TGridLine& g : grid_) {
    p.setPen(qcolor(g.color));
    p.drawLine(g.x, g.y1, g.x, g.y2);
  }
}
