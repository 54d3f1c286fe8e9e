// The first action of each canvas tool at the press point: what the tool
// does before its stroke begins (picks, fills, the clone source, the first
// dab's preparation). The dabs themselves are the move handler's.
#include <QPainter>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/PixelBlocks.h"
#include "tools/ToolPicks.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

// L*a*b* of a packed colour (red low), as the quick panel's picks want it.
void labOf(uint32_t color, int& L, int& a, int& b) {
  // Lightness is unsigned, but a and b are signed: green and blue tones give negative values that
  // an unsigned byte would turn into large positive ones.
  uint8_t l;
  int8_t aa, bb;
  // ColorToLab takes red in bits 16..23.
  const TRGB p = TColor2TRGB(color);
  // Pure red arrives as 0x0000FF and is passed on as 0xFF0000; without this repacking red and blue
  // would trade places.
  mytools::ColorToLab((uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b, l, aa, bb);
  L = l;
  a = aa;
  b = bb;
}

}  // namespace

// The tool flags are tested in a fixed order and the first branch that matches ends the call, so
// an earlier one wins when two are set. lx and ly count from the layer's corner and index its
// bitmap; PressX and PressY count from the picture's corner and go to the selection and the magic
// wand.
void TForm1::firstAction(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  TIELayer& layer = layers.CurrentLayer();
  const bool shift = Shift & Qt::ShiftModifier;
  const bool right = Button == Qt::RightButton;
  const int lx = PressLayerX, ly = PressLayerY;
  const bool inside = InsideImage(lx, ly);
  const TIEBitmap& pic = layer.Bitmap();
  tools::TPickHooks& picks = tools::PickHooks();
  // Must run before move(). It puts the last dab STEP + 1 away on both axes: with STEP 4 and a
  // press at 100 it stands at 105, a distance of 5.
  auto dabNext = [this, lx, ly] {
    // The move handler, run next, dabs at once.
    LastDabX = lx + STEP + 1;
    LastDabY = ly + STEP + 1;
  };
  auto move = [&] { ImageEnVect1MouseMove(Shift, X, Y); };

  if (WandDragMode) {
    ToolMouseDown = true;
    if (!Auswahlausblenden || !Auswahlausblenden->isChecked()) v->ShowSelection();
    else Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
    // Taken before move(), so that the handler's first run already sees this press's colour.
    WandReferenceColor = tools::BlockSum(pic, lx, ly, 1, true).Mean();
    move();
    return;
  }
  if (transparent_color) {
    StrokeCopyValid = true;
    // This tool borrows the view's wand tolerance for one click. It is set back to Magic_toleranz
    // - 1 below even when the press missed the picture, or the next wand selection would work with
    // transp_dif.
    v->SetMagicWandTolerance(transp_dif - 1);
    if (inside) {
      v->SelectMagicWand(PressX, PressY, iespReplace);
      v->SetSelectedAreaAlpha(0);
      v->Deselect();
      copy_ok(false);
    }
    v->SetMagicWandTolerance(Magic_toleranz - 1);
    newwork = false;
    return;
  }
  if ((RedEyeMode || RedEyeGreenMode) && right) {
    // The left button draws the circle around the eye; the right one removes the red.
    if (!v->Selected()) {
      vcl::MessageDlg(mytools::LoadResText(547 + LangOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return;
    }
    v->SelectionPlane().Feather(2);  // 1.5 pixels, rounded
    v->SelectionRestored();
    if (RedEyeMode) doc->Proc().RemoveRedEyes();
    else RunPixelOperation(QStringLiteral("RedeyeGreen"), true, false);
    newwork = false;
    v->Deselect();
    copy_ok(false);
    doc->PictureChanged();
    return;
  }
  if (CursorStampMode) {
    // The stamp's background $FAFAFA is transparent.
    TIEBitmap& b = layer.Bitmap();
    // The hot spot, not the stamp's corner, lands on the press point: with a hot spot of (5, 7) a
    // press at (100, 50) starts the stamp at (95, 43).
    const int x0 = lx - CursorHotSpot.x(), y0 = ly - CursorHotSpot.y();
    for (int y = 0; y < CursorBitmap.height(); ++y)
      for (int x = 0; x < CursorBitmap.width(); ++x) {
        const QRgb c = CursorBitmap.pixel(x, y);
        // The mask drops the alpha byte, so the background is recognised whatever its alpha.
        // Pixels beyond the layer are skipped, which clips a stamp that hangs over the edge.
        if ((c & 0xFFFFFF) == 0xFAFAFA || !mytools::PointInBitmap(b, x0 + x, y0 + y)) continue;
        b.SetPixel(x0 + x, y0 + y, CreateRGB(qRed(c), qGreen(c), qBlue(c)));
      }
    newwork = false;
    doc->PictureChanged();
    return;
  }
  if (imgrubber) {
    if (!inside) return;
    StrokeCopyValid = true;
    newwork = false;
    dabNext();
    move();
    return;
  }
  // Has to stand before the pen and brush branches: those don't look at the button and would draw
  // on a right press.
  if ((pendraw || brushdraw) && right) {
    // The right button picks the colour under the pointer from the stroke-start copy.
    if (!inside) return;
    const TIEBitmap& copy = StrokeCopy.picture;
    // The copy can be empty or smaller than the layer; where it doesn't cover the point, the layer
    // itself supplies the colour.
    const TIEBitmap& from = mytools::PointInBitmap(copy, lx, ly) ? copy : pic;
    const uint32_t c = TRGB2TColor(from.Pixel(lx, ly));
    ShowPickedColor(c);
    Pen_color = brush_color = int(c);
    setForegroundColor(c);
    return;
  }
  if (pendraw) {
    if (!inside) return;
    Origin = MovePt = QPoint(lx, ly);
    newwork = false;
    dabNext();
    // The selection is asked in picture coordinates, the pixel is set in layer coordinates. A mask
    // value of 0 blocks the dot; any partial value lets it through at full strength.
    if (drawingtool == dtPoint && (!v->Selected() || v->SelectionPlane().Value(PressX, PressY) > 0)) {
      layer.Bitmap().SetPixel(lx, ly, TColor2TRGB(uint32_t(Pen_color)));
      // Without this the dot would stay invisible on a fully transparent part of the layer.
      if (layer.Bitmap().HasAlphaChannel()) layer.Bitmap().SetAlpha(lx, ly, 255);
    }
    move();
    return;
  }
  if (magicbrushdraw) {
    StrokeCopyValid = true;
    newwork = false;
    // The colour is taken only while CloneLabelFixed is false. With magicbrushstartpoint on, the
    // next line sets the flag, so later strokes keep the first colour; with it off, each press
    // inside picks anew.
    if (!CloneLabelFixed && inside) MagicBrushColor = TRGB2TColor(pic.Pixel(lx, ly));
    CloneLabelFixed = Prefs.magicbrushstartpoint;
    move();
    return;
  }
  if (brushdraw || spraydraw || graydraw || SpongeMode || dodgingdraw || quickmaskdraw || layerbrushdraw ||
      protocolbrushdraw) {
    StrokeCopyValid = true;
    // With Shift held the copy from an earlier stroke stays in use.
    if (layer.IsImageLayer() && !shift) takeStrokeCopy(doc);
    newwork = false;
    CloneLabelFixed = true;
    CloneSourceX = StrokeStartX = lx;
    CloneSourceY = StrokeStartY = ly;
    doc->CloneLabel->hide();
    Drawing = true;
    dabNext();
    if (layerbrushdraw) {
      // The same STEP + 1 distance as in dabNext, but measured in view pixels.
      LayerBrushThrottle = PressView - QPoint(STEP + 1, STEP + 1);
      if (doc->brushlayernr > 0 && doc->brushlayernr < layers.LayersCount()) {
        layers[doc->brushlayernr].Transparency = vcl::PercentToOpacity(Deckung);
        layers[doc->brushlayernr].Operation = TIERenderOperation(brushmod);
      }
    }
    // Copied before move(), or the first dab would already be in it. While continue_brush is set,
    // the copy of an earlier stroke is kept.
    if (!continue_brush) ImgViewCopy = layer.Bitmap();
    move();
    return;
  }
  if (DaubMode) {
    StrokeCopyValid = true;
    newwork = false;
    if (!shift) takeStrokeCopy(doc);
    LastDabX = lx;  // smudge: no step offset
    LastDabY = ly;
    move();
    return;
  }
  if (CloneBrushMode) {
    pressRepairBrush(doc, right);
    if (!right) move();
    return;
  }
  if (clone || CloneFromLayerMode) {
    pressClone(doc, right);
    return;
  }
  if (softdraw || sharpdraw) {
    StrokeCopyValid = true;
    newwork = false;
    Drawing = true;
    LastDabX = LastDabY = 0;
    if (doc->brushobj >= 0 && v->IsObject(doc->brushobj)) {
      TIEVObject& o = v->Object(doc->brushobj);
      // Centres the brush object on the press: with PressX 100, ra_brush 10 and the layer at 20,
      // Left becomes 70.
      o.Left = PressX - ra_brush - layer.PosX;
      o.Top = PressY - ra_brush - layer.PosY;
    }
    move();
    return;
  }
  if (filldraw) {
    if (layers.LayersCount() < 2 && !doc->templayer) SetTemplayer(this, true, false);
    if (!doc || !inside) return;
    // The difference set on the radius button since the tool was chosen applies at once.
    v->SetMagicWandTolerance(fill_dif - 1);
    v->SelectMagicWand(PressX, PressY, iespReplace);
    StrokeCopyValid = true;
    RunPixelOperation(QStringLiteral("ReTransparenz"), true, false);
    // AutoUndo is off only around Fill and then gets back the value it had, not simply true.
    const bool autoUndo = doc->Proc().AutoUndo;
    doc->Proc().AutoUndo = false;
    doc->Proc().Fill(TColor2TRGB(uint32_t(fill_color)));
    doc->Proc().AutoUndo = autoUndo;
    v->Deselect();
    copy_ok(false);
    doc->PictureChanged();
    newwork = false;
    return;
  }
  if (ParamMoveMode || GreyPointMode) {
    const TIELayer& source = layers[doc->befortemplayernr];
    // The block is read from the layer befortemplayernr names, which may lie elsewhere than the
    // current one, so its own position is subtracted: a press at 120 on a layer at 20 reads column
    // 100.
    const tools::TBlockSum s = tools::BlockSum(source.Bitmap(), PressX - source.PosX, PressY - source.PosY, 1, false);
    if (s.count == 0) return;
    int L, a, b;
    labOf(s.Mean(), L, a, b);
    if (ParamMoveMode) {
      ParamMoveStartY = PressY;
      if (picks.ParamMovePick) picks.ParamMovePick(QPoint(PressX, PressY), L, a, b);
    } else {
      // The offset is subtracted after the conversion to screen pixels, so the label keeps its
      // distance from the point at any zoom.
      doc->CloneLabel->move(v->XBmp2Scr(PressX) - 6, v->YBmp2Scr(PressY) - 12);
      doc->CloneLabel->show();
      if (picks.GreyPointPick) picks.GreyPointPick(L, a, b);
    }
    return;
  }
  if (pipcolor) pressPipette(doc, right);
}

void TForm1::pressPipette(TMDIChild* doc, bool right) {
  const int lx = PressLayerX, ly = PressLayerY;
  if (!InsideImage(lx, ly)) {
    // A press outside picks nothing; the selector just gets back the colour VShape shows.
    if (Brush_ColorSelector)
      Brush_ColorSelector->SetSelectedColor(vcl::FromQColor(VShape->palette().color(QPalette::Window)));
    return;
  }
  const TIELayerList& layers = doc->Layers();
  uint32_t c;
  if (Pipsize <= 1) {
    c = TRGB2TColor(layers.CurrentLayer().Bitmap().Pixel(lx, ly));
  } else {
    // The block of the action's source layer; at the border it picks nothing.
    const TIELayer& source = layers[doc->befortemplayernr];
    // Sizes 2 to 4 pass 1, sizes from 5 up pass 2.
    const tools::TBlockSum s =
        tools::BlockSum(source.Bitmap(), PressX - source.PosX, PressY - source.PosY, Pipsize >= 5 ? 2 : 1, false);
    if (s.count == 0) return;
    c = s.Mean();
  }
  ShowPickedColor(c);
  const TRGB p = TColor2TRGB(c);
  // The weights add up to 1, so the result stays within 0 to 255. Pure green gives about 150 and
  // gets black text, pure red about 76 and gets white.
  const bool light = 0.114 * p.b + 0.299 * p.r + 0.587 * p.g > 127;
  doc->ColorText->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                    .arg(vcl::ToQColor(vcl::TColor(c)).name(), light ? "black" : "white"));
  QWidget* swatch = right ? HShape : VShape;
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, vcl::ToQColor(vcl::TColor(c)));
  swatch->setPalette(pal);
  PipetteColorTaken = true;
}

void TForm1::pressRepairBrush(TMDIChild* doc, bool right) {
  TImageEnVect* v = doc->ImageEnVect;
  // A right press only sets the source and paints nothing; the offset stays 0 until the next left
  // press works it out.
  if (right) {
    CloneLabelFixed = true;
    CloneSourceX = PressLayerX;
    CloneSourceY = PressLayerY;
    CloneOffsetX = CloneOffsetY = 0;
    v->SetViewCursor(mytools::cursorFor(14));
    showCloneSource(doc, true);
    StrokeCopy.picture = doc->Layers()[0].Bitmap();
    ToolMouseDown = false;
    if (newwork) {
      RunPixelOperation(QStringLiteral("ReparaturPinsel"), false, true);
      newwork = false;
    }
    return;
  }
  // Only the first left press after a source was set fixes the offset: source 40 and press 100
  // give -60. Later strokes keep it, so the source point moves along with the brush.
  if (CloneLabelFixed) {
    CloneOffsetX = CloneSourceX - PressLayerX;
    CloneOffsetY = CloneSourceY - PressLayerY;
    CloneLabelFixed = false;
  }
  LastDabX = PressLayerX;
  LastDabY = PressLayerY;
  TIELayerList& layers = doc->Layers();
  if (doc->brushlayernr > 0 && doc->brushlayernr < layers.LayersCount()) {
    layers[doc->brushlayernr].Operation = ielLuminosity2;
    layers[doc->brushlayernr].Visible = true;
  }
}

void TForm1::showCloneSource(TMDIChild* doc, bool showMarker) {
  // The marker is hidden in all documents first, since the source may have been in another one.
  for (TMDIChild* c : MDIChildren()) c->CloneLabel->hide();
  CloneSourceChild = doc;
  if (!showMarker) return;
  const TIELayer& layer = doc->Layers().CurrentLayer();
  placeCloneMarker(doc, CloneSourceX + layer.PosX, CloneSourceY + layer.PosY);
  doc->CloneLabel->show();
}

void TForm1::pressClone(TMDIChild* doc, bool right) {
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // In CloneFromLayerMode a left press comes through here too, and goes on to draw below.
  if (right || CloneFromLayerMode) {
    CloneLabelFixed = true;
    CloneSourceX = StrokeStartX = PressLayerX;
    CloneSourceY = StrokeStartY = PressLayerY;
    // A negative index means no layer is chosen yet; one already chosen is kept.
    if (CloneLayerIndex < 0) CloneLayerIndex = layers.LayersCurrent();
    v->SetViewCursor(mytools::cursorFor(14));
    showCloneSource(doc, !CloneFromLayerMode);
    if (newwork) {
      newwork = false;
      if (CloneFromLayerMode) {
        pox = layers.CurrentLayer().PosX;
        poy = layers.CurrentLayer().PosY;
        Undo4RGBChannel(this, QStringLiteral("CloneVonLayer-1"), false);
      } else {
        // The undo step waits for the first left press, so choosing a source alone doesn't make
        // one.
        clone_change = true;
      }
    }
    if (right) return;
  }
  if (clone_change) {
    Undo4RGBChannel(this, QStringLiteral("ClonePinsel"), false);
    clone_change = false;
    // A source in another document: its picture is read from a copy of ours.
    if (CloneSourceChild && CloneSourceChild != doc) ImgViewCopy = layers.CurrentLayer().Bitmap();
  }
  if (CloneLabelFixed) {
    StrokeStartX = PressLayerX;
    StrokeStartY = PressLayerY;
    // Source and press are the same point here, so the offset becomes 0 and the other layer is
    // read at the same place.
    if (CloneFromLayerMode) {
      CloneSourceX = PressLayerX;
      CloneSourceY = PressLayerY;
    }
    CloneOffsetX = CloneSourceX - PressLayerX;
    CloneOffsetY = CloneSourceY - PressLayerY;
    CloneLabelFixed = false;
  }
  CloneUndoPending = false;
  Drawing = true;
  // Comes after the undo step and the copy above, which still need the layer that was current at
  // the press.
  if (doc->templayernr > 0 && doc->templayernr < layers.LayersCount()) v->SetLayersCurrent(doc->templayernr);
  // With the source at 40, strokes at 100 and 200 get the offsets -60 and -160, and both begin
  // reading at 40. Without this setting the second would keep -60 and begin at 140.
  if (Prefs.clonestartpoint) {
    // Every stroke starts again at the source itself.
    StrokeStartX = PressLayerX;
    StrokeStartY = PressLayerY;
    CloneOffsetX = CloneSourceX - PressLayerX;
    CloneOffsetY = CloneSourceY - PressLayerY;
  }
  // The source marker follows the stroke.
  if (CloneSourceChild) {
    TMDIChild* src = CloneSourceChild;
    src->CloneLabel->move(int(src->ImageEnVect->XBmp2Scr(PressLayerX + CloneOffsetX)),
                          int(src->ImageEnVect->YBmp2Scr(PressLayerY + CloneOffsetY)));
  }
  LastDabX = PressLayerX;
  LastDabY = PressLayerY;
  // The first clone dab is the move handler's kernel at the press point.
  ImageEnVect1MouseMove(Qt::NoModifier, PressView.x(), PressView.y());
}
