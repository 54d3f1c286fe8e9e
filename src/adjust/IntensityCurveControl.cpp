/*
 * Shows one channel's tone curve and turns mouse input into changes of the curve model. Widget
 * pixels inside the 256 x 256 area are curve coordinates, with y running down, so an output value
 * is 255 - y. A press or a hover picks a node, moves shift it in the model with a repaint only,
 * and the release refreshes the hit map and maps the picture through ApplyAgain. A free-hand
 * stroke is gathered apart from the nodes and fitted on release. The picture is mapped from
 * srcCopy_ on each pass, so edits don't pile up in the destination.
 */
#include "adjust/IntensityCurveControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "vcl/Dialogs.h"

namespace {
// Covers 260..273 both ways, the corner between the two colour bars.
constexpr QRect kResetButton(260, 260, 14, 14);
QPoint clampToArea(QPoint p) { return QPoint(std::clamp(p.x(), 0, 255), std::clamp(p.y(), 0, 255)); }
}  // namespace

TIntensityCurve::TIntensityCurve(QWidget* parent) : QWidget(parent) {
  setFixedSize(274, 274);
  // Without tracking, moves would arrive only with a button down, and neither the hover cursor nor
  // MouseMoved would work.
  setMouseTracking(true);
}

// Converts the copy because the model maps 24-bit pictures only. A null source clears hasSrc_, and
// ApplyAgain then leaves the destination alone. Nothing is mapped here; that waits for the next
// ApplyAgain.
void TIntensityCurve::SetSrcIeBitmap(const TIEBitmap* src) {
  hasSrc_ = src != nullptr;
  srcCopy_ = src ? *src : TIEBitmap();
  if (hasSrc_ && srcCopy_.PixelFormat() != ie24RGB && !srcCopy_.IsEmpty()) srcCopy_.ConvertTo(ie24RGB);
  update();
}

vcl::TColor TIntensityCurve::ChannelColor(int channel) const {
  switch (channel) {
    case 1: return LabColor ? vcl::clBlack : vcl::clRed;
    case 2: return LabColor ? vcl::clGreen : vcl::clLime;
    case 3: return vcl::clBlue;
    default: return vcl::clWhite;
  }
}

// With all false the nodes stay as the caller has set them, which is how the reset button uses it.
void TIntensityCurve::ResetCurve(bool all) {
  if (all) model_.ResetCurve();
  // Apply works through the edited channels' tables only, so the whole source goes back first;
  // otherwise components mapped earlier could stay.
  if (hasSrc_ && DstIeBitmap) *DstIeBitmap = srcCopy_;
  CurveColor = vcl::clWhite;
  model_.SetChannel(0);
  model_.ComputeHitMap(0);
  ApplyAgain(true);
  if (Memo) Memo->clear();
}

void TIntensityCurve::SetChannel(int c) {
  model_.SetChannel(c);
  // The hit map holds one curve at a time, so it must follow the channel or OnCurve would test the
  // previous one.
  model_.ComputeHitMap(model_.Channel());
  ApplyAgain(true);
}

void TIntensityCurve::ApplyAgain(bool apply) {
  if (apply && hasSrc_ && DstIeBitmap) {
    // Apply needs two 24-bit pictures of the same size; a destination that differs becomes a copy
    // of the source first.
    if (DstIeBitmap->PixelFormat() != ie24RGB || DstIeBitmap->Width() != srcCopy_.Width() ||
        DstIeBitmap->Height() != srcCopy_.Height())
      *DstIeBitmap = srcCopy_;
    model_.Apply(srcCopy_, *DstIeBitmap);
    emit Changed();
  }
  update();
}

bool TIntensityCurve::LoadFromFile(const QString& path) {
  if (hasSrc_ && DstIeBitmap) *DstIeBitmap = srcCopy_;
  QString error;
  const bool ok = model_.LoadFromFile(path, &error);
  CurveColor = ok ? ChannelColor(model_.Channel()) : vcl::clWhite;
  if (!ok) {
    model_.SetChannel(0);
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  ApplyAgain(true);
  return ok;
}

// The model replaces the extension of path with Extension, so "a.txt" is written as "a.crv" by
// default.
bool TIntensityCurve::SaveToFile(const QString& path) {
  QString error;
  if (model_.SaveToFile(path, &error, Extension)) return true;
  vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
  return false;
}

int TIntensityCurve::nodeAt(QPoint p) const {
  const auto& n = model_.Nodes(model_.Channel());
  // The first and last nodes are skipped because the model refuses to move them. In the four-node
  // identity, nodes 1 and 2 lie on the same corners as the ends, so those corners can still be
  // dragged.
  for (int i = 1; i + 1 < int(n.size()); ++i) {
    const int x = n[size_t(i)].X >> 16, y = n[size_t(i)].Y >> 16;
    if (std::abs(p.x() - x) <= 5 && std::abs(p.y() - y) <= 5) return i;
  }
  return -1;
}

void TIntensityCurve::fillMemo() {
  if (!Memo) return;
  std::array<TLUT8, 4> t;
  for (int c = 0; c < 4; ++c) t[size_t(c)] = model_.ChannelLUT(c);
  QStringList lines{QStringLiteral("Showing values : [X, LUT]"), QStringLiteral("-------------------------------------")};
  for (int x = 0; x < 256; ++x)
    lines << QStringLiteral("[%1, %2]-%3]-%4]-%5]")
                 .arg(x).arg(t[0][size_t(x)]).arg(t[1][size_t(x)]).arg(t[2][size_t(x)]).arg(t[3][size_t(x)]);
  Memo->SetLines(lines);
}

void TIntensityCurve::mousePressEvent(QMouseEvent* e) {
  if (!EditingVisible) return;
  const QPoint p = e->position().toPoint();
  // In free-hand mode a press only starts a stroke; nodes, reset button and right click are out of
  // reach until it ends.
  if (FreeHand) {
    if (e->button() == Qt::LeftButton) stroke_ = {clampToArea(p)};
    update();
    return;
  }
  model_.ComputeHitMap(model_.Channel());
  if (e->button() == Qt::LeftButton && kResetButton.contains(p)) {
    if (LabColor) return;
    // Every channel straight again with its three nodes, none edited.
    for (int c = 0; c < TIntensityCurveModel::Channels; ++c) {
      // The start node is doubled so that one inner node remains as a handle in the lower left
      // corner.
      model_.SetNodes(c, {{0, FixedOf(255)}, {0, FixedOf(255)}, {FixedOf(255), 0}});
      model_.SetEdited(c, false);
    }
    resetDown_ = true;
    ResetCurve(false);
    return;
  }
  if (e->button() == Qt::LeftButton) {
    const int n = nodeAt(p);
    if (n >= 0) {
      node_ = n;
      setCursor(Qt::SizeAllCursor);
    }
    // Set even when the press misses, since node_ may still hold a node hovered before, which this
    // drag then moves.
    dragging_ = true;
  } else if (e->button() == Qt::RightButton) {
    bool near = false;
    // Accepts a click up to two pixels off the curve in each direction, a 5 x 5 square, and stops
    // at the first hit.
    for (int dx = -2; dx <= 2 && !near; ++dx)
      for (int dy = -2; dy <= 2 && !near; ++dy) near = model_.OnCurve(p.x() + dx, p.y() + dy);
    if (near) {
      QString error;
      if (!model_.AddPointsAnywhere(p.x(), p.y(), &error)) vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
      update();
    }
  }
}

void TIntensityCurve::mouseMoveEvent(QMouseEvent* e) {
  const QPoint raw = e->position().toPoint();
  emit MouseMoved(raw.x(), raw.y());
  if (!EditingVisible) return;
  const QPoint p = clampToArea(raw);
  if (FreeHand) {
    if (!(e->buttons() & Qt::LeftButton) || stroke_.empty()) return;
    const QPoint last = stroke_.back();
    const double d = std::hypot(p.x() - last.x(), p.y() - last.y());
    if (d < 3) return;
    // Fills gaps so the fit gets points about three pixels apart. From (20, 50) to (30, 50), d is
    // 10 and n is 3: x = 23 and 27 are inserted, then 30 is added. Steps under three pixels are
    // dropped.
    const int n = int(d / 3);
    for (int c = 1; c < n; ++c)
      stroke_.push_back(QPoint(int(std::nearbyint(double(c) * (p.x() - last.x()) / n)) + last.x(),
                               int(std::nearbyint(double(c) * (p.y() - last.y()) / n)) + last.y()));
    stroke_.push_back(p);
    update();
    return;
  }
  if (e->buttons() & Qt::LeftButton) {
    if (model_.OnCurve(p.x(), p.y())) emit PointInCurve(p.x(), 255 - p.y());
    // Only the model changes during the drag; the picture is mapped once, on release.
    if (node_ >= 0 && model_.MovePointsAnywhere(node_, p.x(), p.y())) {
      update();
      emit CurveUpdate(model_.Channel(), p.x(), 255 - p.y());
    }
    return;
  }
  const int n = nodeAt(p);
  if (n >= 0) node_ = n;  // hovered: stays chosen until the next release
  setCursor(n >= 0 || model_.OnCurve(p.x(), p.y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TIntensityCurve::mouseReleaseEvent(QMouseEvent*) {
  // The press already did the reset, so the release only lifts the button and skips the end of a
  // drag.
  if (resetDown_) {
    resetDown_ = false;
    update();
    return;
  }
  if (FreeHand) {
    // Fewer than three points cannot be fitted: the curve stays as it was.
    if (model_.FitFreeHand(stroke_)) ApplyAgain(true);
    stroke_.clear();
    // The mode lasts for one stroke, whether or not it could be fitted; FreeHandDisabled tells the
    // owner.
    FreeHand = false;
    unsetCursor();
    update();
    emit FreeHandDisabled();
    return;
  }
  if (node_ >= 0 && dragging_) {
    model_.ComputeHitMap(model_.Channel());
    ApplyAgain(true);
    fillMemo();
  }
  node_ = -1;
  dragging_ = false;
  unsetCursor();
  emit Changed();
}

void TIntensityCurve::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), vcl::ToQColor(vcl::clSilver));
  if (EditingVisible) {
    QPen grid(Qt::white, 1, Qt::CustomDashLine);
    grid.setDashPattern({4, 4});
    p.setPen(grid);
    for (int v = 0; v < 256; v += 32) {
      p.drawLine(v, 0, v, 256);
      p.drawLine(0, v, 256, v);
    }
  }
  if (!stroke_.empty()) {
    p.setPen(Qt::black);
    for (size_t i = 1; i < stroke_.size(); ++i) p.drawLine(stroke_[i - 1], stroke_[i]);
  } else {
    // The curve as the table shows it: one point per input value.
    p.setPen(QPen(vcl::ToQColor(CurveColor), 1));
    const TLUT8 t = model_.ChannelLUT(model_.Channel());
    for (int x = 1; x < 256; ++x) p.drawLine(x - 1, 255 - t[size_t(x - 1)], x, 255 - t[size_t(x)]);
    if (EditingVisible) {
      const auto& n = model_.Nodes(model_.Channel());
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      for (size_t i = 1; i + 1 < n.size(); ++i) {
        // Keeps the whole marker inside the area: a node at (0, 255) is drawn around (3, 252).
        // Only the drawing shifts, and the offset of three stays within nodeAt's reach of five.
        const int x = std::clamp(n[i].X >> 16, 3, 252), y = std::clamp(n[i].Y >> 16, 3, 252);
        p.drawRect(QRect(x - 3, y - 3, 6, 6));
      }
    }
  }
  p.setPen(QColor(250, 250, 250));
  for (int i = 0; i < 256; i += 2) p.drawPoint(i, 255 - i);
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::darkGray);
  p.drawRect(QRect(0, 0, 256, 256));
  if (!EditingVisible) return;
  const int ch = model_.Channel();
  for (int v = 0; v < 256; ++v) {
    QColor c(v, v, v);
    if (ch == 1 && !LabColor) c = QColor(v, 0, 0);
    if (ch == 2) c = LabColor ? QColor(255 - v, v, 255 - v) : QColor(0, v, 0);
    if (ch == 3) c = LabColor ? QColor(255 - v, 255 - v, v) : QColor(0, 0, v);
    // Channel 4 maps nothing and gets no bars, but the reset button is still drawn.
    if (ch == 4) break;
    p.setPen(c);
    p.drawLine(v, 260, v, 273);
    // The vertical bar runs upwards, v = 0 at row 255, to match the output axis.
    const int row = 255 - v;
    p.drawLine(260, row, 274, row);
  }
  p.fillRect(kResetButton, resetDown_ ? Qt::darkGray : Qt::lightGray);
  p.setPen(resetDown_ ? Qt::white : Qt::black);
  p.drawText(kResetButton, Qt::AlignCenter, QStringLiteral("R"));
}
