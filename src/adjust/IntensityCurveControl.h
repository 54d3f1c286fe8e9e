#pragma once
// TIntensityCurve: the 274 x 274 tone-curve control over the curve model.
// It paints the current channel's curve with its grid, nodes, colour bars
// and reset button, turns the mouse into node drags, new nodes (right click
// on the curve) and free-hand strokes, and maps its source picture into its
// destination after every edit.
#include <QPointer>
#include <QWidget>

#include "adjust/IntensityCurve.h"
#include "vcl/Controls.h"

class TIntensityCurve : public QWidget {
  Q_OBJECT
public:
  explicit TIntensityCurve(QWidget* parent = nullptr);

  TIntensityCurveModel& Model() { return model_; }
  const TIntensityCurveModel& Model() const { return model_; }

  // The caller's pictures: the source is copied at once (the control maps
  // its copy), the destination is written after every edit.
  void SetSrcIeBitmap(const TIEBitmap* src);
  TIEBitmap* DstIeBitmap = nullptr;
  // true: every channel the identity; the destination shows the source again.
  void ResetCurve(bool all = true);
  void SetChannel(int c);
  int Channel() const { return model_.Channel(); }
  void ApplyAgain(bool apply = true);
  bool LoadFromFile(const QString& path);  // a damaged file: message, control reset
  bool SaveToFile(const QString& path);

  bool LabColor = false;
  bool FreeHand = false;
  bool EditingVisible = true;  // decorations and editing
  vcl::TColor CurveColor = vcl::clWhite;
  QPointer<vcl::TMemo> Memo;
  QString Extension = QStringLiteral("crv");

  // The colour of a channel's curve (the file's first flagged channel takes it).
  vcl::TColor ChannelColor(int channel) const;
  int SelectedNode() const { return node_; }

signals:
  void Changed();
  void CurveUpdate(int channel, int in, int out);
  void PointInCurve(int in, int out);
  void FreeHandDisabled();
  void MouseMoved(int x, int y);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  int nodeAt(QPoint p) const;
  void fillMemo();
  TIntensityCurveModel model_;
  TIEBitmap srcCopy_;
  bool hasSrc_ = false;
  int node_ = -1;
  bool resetDown_ = false;
  bool dragging_ = false;
  std::vector<QPoint> stroke_;
};
