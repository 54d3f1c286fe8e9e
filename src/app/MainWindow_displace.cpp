// The main window's "Versetzen": the current layer, or the selected part of
// it, displaced by a mask picture after the dialog's OK, as the undo step
// "Versetzen" (the user's previous step stays below it).
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <vector>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/Versatz_Unit.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"

// Works on copies: the displaced area is computed from a 24-bit copy of the layer and merged into
// a second copy, which replaces the layer's bitmap only at the end, inside the undo step.
void TForm1::Versetzen1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  QCoreApplication::processEvents();
  // The event loop has just run, so the current document may have changed or closed; it is looked
  // up again before use.
  if (!Active_Child(true)) return;
  hhTopic = QStringLiteral("versetzen.htm");
  QPointer<TMDIChild> c = ActiveChild;
  if (!c->Layers().CurrentLayer().IsImageLayer()) return;
  TImageEnVect* v = c->ImageEnVect;
  const TIEBitmap& picture = c->Layers().CurrentLayer().Bitmap();
  // The work area: the selection's box, else the whole layer.
  const bool selection = v->Selected();
  QRect area = picture.Rect();
  // SelX2 and SelY2 lie one past the selection, while QRect takes its last pixel inclusively: 10
  // to 20 gives columns 10 to 19, width 10. The intersection cuts off what reaches beyond the
  // layer.
  if (selection) area &= QRect(QPoint(v->SelX1(), v->SelY1()), QPoint(v->SelX2() - 1, v->SelY2() - 1));
  if (area.isEmpty()) return;

  TOwnedDialog<TVersatz_Form> dlg(this);
  dlg->LayerWidth = picture.Width();
  akt_sprache();
  if (!dlg.Ok() || !c) {
    Active_Child(false);
    return;
  }
  mytools::TBusyCursor busy;
  Set_Progressbar1(5);
  const TIEBitmap mask = filters::FitDisplacementMask(dlg->Mask(), area.width(), area.height(), dlg->TileMask());
  std::vector<uint8_t> coverage;
  if (selection) {
    // One byte per pixel of the area, row by row. With the area at (10, 5) and 4 wide, x = 2, y =
    // 1 is entry 6 and reads the selection mask at (12, 6).
    coverage.resize(size_t(area.width()) * area.height());
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x)
        coverage[size_t(y) * area.width() + x] = v->Selection().Mask().Value(area.x() + x, area.y() + y);
  }
  TIEBitmap source = picture;
  if (source.PixelFormat() != ie24RGB) source.ConvertTo(ie24RGB);
  const TIEBitmap work = filters::DisplaceArea(source, area.x(), area.y(), mask,
                                               selection ? coverage.data() : nullptr, dlg->Values(selection));
  Set_Progressbar1(95);
  // An empty result records no undo step and leaves the layer as it was.
  if (!work.IsEmpty()) {
    TIEEditScope step(c->Proc(), QStringLiteral("Versetzen"));
    TIELayer& layer = c->Layers().CurrentLayer();
    TIEBitmap out = layer.Bitmap();
    const TIEPixelFormat format = out.PixelFormat();
    if (format != ie24RGB) out.ConvertTo(ie24RGB);
    filters::MergeDisplaced(out, work, area.x(), area.y(), selection ? coverage.data() : nullptr, dlg->FillArea(),
                            TColor2TRGB(uint32_t(dlg->Back_ColorSelector->SelectedColor())));
    // The layer keeps the pixel format it had before the merge.
    if (format != ie24RGB) out.ConvertTo(format);
    layer.SetBitmap(out, true);
    step.Commit();
  }
  Set_Progressbar1(0);
  c->PictureChanged();
  Active_Child(false);
  Move_AdvGlowButtonClick(Sender);
}
