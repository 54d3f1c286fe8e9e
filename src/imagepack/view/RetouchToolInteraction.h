#pragma once
// The retouch brush of a view (interaction miRetouchTool): a press of the
// left button starts a stroke, moving with the button held paints the
// retouch dabs of IERetouch.h along the path, the release ends it. Each
// stroke is one undo step of the view's processing object, kept when the
// stroke ends; a stroke that changed nothing keeps none. The view forwards
// its mouse events to it (the owner decides when the tool is the view's
// interaction).
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

#include "imagepack/IERetouch.h"
#include "imagepack/TIEEditScope.h"

class TImageEnProc;
class TImageEnView;

class TIERetouchToolInteraction {
public:
  // Every brush value: mode, shape, size, feathering, transparency and the modes' parameters.
  TIERetouchParams Params;
  // The caption of each stroke's undo step.
  QString StrokeCaption = QStringLiteral("Retouch");
  // After each stroke that was kept.
  std::function<void()> OnStrokeDone;

  // Client coordinates of view; proc keeps the strokes' steps and works on
  // the view's current layer. False when the press starts no stroke.
  bool MouseDown(TImageEnView& view, TImageEnProc& proc, Qt::MouseButton button, int x, int y);
  void MouseMove(TImageEnView& view, int x, int y);
  void MouseUp(TImageEnView& view);
  bool Painting() const { return stroke_.has_value(); }

private:
  QPoint toLayer(TImageEnView& view, int x, int y) const;
  void paint(TImageEnView& view, QPoint from, QPoint to);

  std::optional<TIEEditScope> stroke_;
  QPoint last_;
  QRect changed_;
};
