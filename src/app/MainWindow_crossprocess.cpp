// The main window's cross-processing: fixed tone curves - red and green
// lifted through (110, 140), blue lowered through (146, 114), and the
// curve of all colours an S through (62, 47), (128, 127) and (192, 208) -
// computed by the tone-curve model on the action layer.
#include "adjust/IntensityCurve.h"
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "mytools/MyTools.h"

namespace {

// The curves in curve-area coordinates (x the input, y = 255 - output).
TIntensityCurveModel crossCurves() {
  TIntensityCurveModel m;
  m.ResetCurve();
  m.SetChannel(0);
  m.AddPointsAnywhere(128, 128);
  for (int ch : {1, 2}) {
    m.SetChannel(ch);
    m.MovePointsAnywhere(2, 110, 115);
  }
  m.SetChannel(3);
  m.MovePointsAnywhere(2, 146, 141);
  m.SetChannel(0);
  m.MovePointsAnywhere(1, 62, 208);
  m.MovePointsAnywhere(2, 128, 128);
  m.MovePointsAnywhere(3, 192, 47);
  return m;
}

}  // namespace

void TForm1::Crossentwicklung1Click(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step(c->Proc(), QStringLiteral("CrossEntwicklung"), !MaskEditActive);
  SetTemplayer(Sender, true, false);
  if (!c) return;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer()) return;
  {
    mytools::TBusyCursor busy;
    TIEBitmap& b = layer.Bitmap();
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    const TIEBitmap source = b;
    crossCurves().Apply(source, b);
  }
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}
