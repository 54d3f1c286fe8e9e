// The tool engine's pointer move on the document canvas: the read-outs of
// the pixel under the pointer, the quick panel's brightness drag, and one
// dab of the active tool while a button is held.
#include <cmath>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "mytools/MyTools.h"
#include "tools/BrushKernels.h"
#include "tools/BrushTables.h"
#include "tools/PixelBlocks.h"
#include "tools/ToolPicks.h"
#include "vcl/Numbers.h"

namespace {

// Rounds to the nearest whole percent by adding a half before cutting: 255 gives 0, 128 gives 50
// (49.8 + 0.5, cut), 0 gives 100.
int percentOfByte(int stored) { return int(vcl::Trunc((255 - stored) / 2.55L + 0.5L)); }

}  // namespace

// Fills the info panel for one pixel; x and y are shown as passed, and moveReadouts passes layer
// coordinates. Worked example for R 200, G 100, B 50: k is 200, the stored inks are 255, 127 and
// 63, and the labels read C 0, M 50, Y 75, K 22.
void TForm1::ShowPixelReadout(TRGB p, int x, int y) {
  red_label->setText(QStringLiteral("R: %1").arg(p.r));
  green_label->setText(QStringLiteral("G: %1").arg(p.g));
  blue_label->setText(QStringLiteral("B: %1").arg(p.b));
  X_Label->setText(QStringLiteral("X: %1").arg(x));
  Y_Label->setText(QStringLiteral("Y: %1").arg(y));
  // CMYK without a profile: K the brightest channel, each ink the channel
  // over K; the bytes keep 255 minus the ink.
  const int k = std::max({p.r, p.g, p.b});
  // Black has k = 0 and would divide by zero; storing 255 for each ink shows it as C, M and Y 0
  // with K 100.
  auto ink = [k](int c) { return k == 0 ? 255 : c * 255 / k; };
  Cyan_label->setText(QStringLiteral("C: %1").arg(percentOfByte(ink(p.r))));
  Magenta_Label->setText(QStringLiteral("M: %1").arg(percentOfByte(ink(p.g))));
  Yellow_label->setText(QStringLiteral("Y: %1").arg(percentOfByte(ink(p.b))));
  luminance_label->setText(QStringLiteral("K: %1").arg(percentOfByte(k)));
  showColourModel(p);
}

// x and y are the dab's centre in layer coordinates and r is its radius. Only the square around
// the dab is redrawn, not the whole view.
void TForm1::RepaintDab(TMDIChild* doc, int x, int y, int r) {
  TImageEnVect* v = doc->ImageEnVect;
  const TIELayer& layer = doc->Layers().CurrentLayer();
  v->LockPaint();
  v->UnlockPaint();
  // The square reaches one pixel beyond the radius on each side, so r = 4 gives 11 by 11. The
  // layer's position is added because the rectangle is in picture coordinates.
  v->UpdateRect(QRect(x - (r + 1) + layer.PosX, y - (r + 1) + layer.PosY, 2 * r + 3, 2 * r + 3));
}

// The order of the steps decides who gets the move: each stage may return and keep it from the
// later ones, and only what passes them all reaches moveKernels. pressTool also calls this once
// when Alt is held, after it has set ToolMouseDown and PressButton, so that call counts as a drag
// and not as hovering.
void TForm1::ImageEnVect1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
  // 1.
  if (undoaktiv || gradbrushdraw || !Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (doc->SelPaste || (v->MouseInteractGeneral() & miCropTool)) return;
  // 2. The view draws these selections; the pickers wait for their click.
  if ((v->MouseInteractGeneral() & (miSelectLasso | miSelectPolygon)) || reptool || WandActive ||
      BlackFormPickActive || LupeActive)
    return;
  const TIELayer& layer = doc->Layers().CurrentLayer();
  // Floor, not a plain cast: a pointer at -0.3 must become -1. A cast would give 0 and count a
  // point just outside as the first column or row.
  MoveBitmap_ = QPoint(int(std::floor(v->XScr2Bmp(X))), int(std::floor(v->YScr2Bmp(Y))));
  // The kernels and read-outs index the layer's bitmap, so its position comes off: picture x 100
  // on a layer at 30 is column 70.
  MoveLayer_ = MoveBitmap_ - QPoint(layer.PosX, layer.PosY);
  MoveView_ = QPoint(X, Y);
  // The object's number may be stale, so it is checked with IsObject before use.
  if (doc->brushobj >= 0 && v->IsObject(doc->brushobj)) {
    // While an action layer exists the outline is placed relative to that layer, even if another
    // one is current.
    const TIELayer& at = doc->templayer && doc->templayernr > 0 ? doc->Layers()[doc->templayernr] : layer;
    TIEVObject& o = v->Object(doc->brushobj);
    o.Left = MoveBitmap_.x() - ra_tmp - at.PosX;
    o.Top = MoveBitmap_.y() - ra_tmp - at.PosY;
    // Hidden between strokes, back once the tool has painted.
    if (!(o.Style & ievsVisible) && OutlineVisible && !newwork) o.Style |= ievsVisible;
    v->Update();
  }
  // 3. The read-outs.
  moveReadouts(doc, Shift);
  // Warp pushes the picture along every move while the left button is held.
  if (warp) {
    // The point keeps its fractions, unlike MoveLayer_, just as the press stored WarpLast.
    if (ToolMouseDown && PressButton == Qt::LeftButton)
      warpDab(doc, QPointF(v->XScr2Bmp(X) - layer.PosX, v->YScr2Bmp(Y) - layer.PosY));
    // Returns without a button too, so no other tool acts while warp is on.
    return;
  }
  // 4. The layer brush and the repair brush stamp their dab layer.
  if (moveBrushLayer(doc, Shift) || !ActiveChild) return;
  // 5. The quick panel's brightness drag takes the move for itself.
  if (moveBrightnessDrag(doc)) return;
  // 6. Without a button the clone marker follows the pointer.
  if (!ToolMouseDown) {
    // Everything below needs a held button; hovering ends here and never paints.
    moveCloneMarker(doc);
    return;
  }
  if (PressButton == Qt::LeftButton && ((v->MouseInteractGeneral() & miSelect) || copyreg))
    StatusBar1->SetPanelText(2, QStringLiteral("Selektion = h:%1 x b:%2")
                                    .arg(v->SelY2() - v->SelY1())
                                    .arg(v->SelX2() - v->SelX1()));
  // Painting needs a view with no mouse mode of its own. Scrolling is tolerated only alone:
  // miScroll combined with another flag fails the comparison.
  const TIEMouseInteract general = v->MouseInteractGeneral();
  if ((general != 0 && general != miScroll) || v->MouseInteractVt() != 0) return;
  if (!(pipcolor || o_l || PressButton == Qt::LeftButton)) return;
  // False from moveKernels means that no dab was repainted, so the whole view is redrawn. The
  // smudge and clone tools are left out of that.
  if (!moveKernels(doc, Shift) && !DaubMode && !clone && !CloneFromLayerMode) v->Update();
}

// Runs only while hovering; during a stroke the labels keep their last values.
void TForm1::moveReadouts(TMDIChild* doc, Qt::KeyboardModifiers) {
  if (ToolMouseDown) return;
  TImageEnVect* v = doc->ImageEnVect;
  SetDocControlEnabled(QStringLiteral("Copy_AdvGlowButton"), v->Selected());
  const TIEBitmap& pic = doc->Layers().CurrentLayer().Bitmap();
  const int x = MoveLayer_.x(), y = MoveLayer_.y();
  // Pixel may only be read inside the layer's bitmap, and the pointer can well be beside a small
  // layer.
  const bool inside = x >= 0 && y >= 0 && x < pic.Width() && y < pic.Height();
  if (Hist_AdvPageControl && Hist_AdvPageControl->currentWidget() == Info_AdvTabSheet && inside) {
    ShowPixelReadout(pic.Pixel(x, y), x, y);
    if (v->Selected()) {
      Selx_Label->setText(QStringLiteral("B: %1").arg(v->SelX2() - v->SelX1()));
      Sely_label->setText(QStringLiteral("H: %1").arg(v->SelY2() - v->SelY1()));
    } else {
      Selx_Label->setText(QStringLiteral("B:"));
      Sely_label->setText(QStringLiteral("H:"));
    }
  }
  if (CursorKoordanzeigen2 && CursorKoordanzeigen2->isChecked())
    StatusBar1->SetPanelText(2, QStringLiteral("x:%1 y:%2").arg(x).arg(y));
  moveColorText(doc);
}

// Places a small label beside the pointer. The modes are tried in turn and the first that applies
// sets the text; when none does, the label is left as it is.
void TForm1::moveColorText(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  const TIELayerList& layers = doc->Layers();
  const TIEBitmap& pic = layers.CurrentLayer().Bitmap();
  vcl::TLabel* label = doc->ColorText;
  const int off = pic.Width() < 50 && v->AutoFit() ? 35 : 10;
  const QPoint at(int(v->XBmp2Scr(MoveBitmap_.x())) + off, int(v->YBmp2Scr(MoveBitmap_.y())) + off);
  const int x = MoveLayer_.x(), y = MoveLayer_.y();
  const bool inside = x >= 0 && y >= 0 && x < pic.Width() && y < pic.Height();
  auto show = [&](int width, const QString& text) {
    label->setFixedWidth(width);
    label->setText(text);
    label->move(at);
    label->show();
  };
  const TIELayer& source = layers[doc->befortemplayernr];
  // The averaged colours come from the layer before the action layer, which can lie elsewhere, so
  // the point is worked out again from its own position.
  const int sx = MoveBitmap_.x() - source.PosX, sy = MoveBitmap_.y() - source.PosY;
  if (pipcolor && !layers.CurrentLayer().IsMask) {
    if (!inside) {
      show(40, QStringLiteral("R=-1\rG=-1\rB=-1\rA=-1"));
      return;
    }
    TRGB c;
    int alpha = 0;
    if (Pipsize <= 1) {
      c = pic.Pixel(x, y);
      alpha = pic.Alpha(x, y);
    } else {
      // Sizes from 5 up take a reach of 2 around the point, sizes 2 to 4 a reach of 1.
      const tools::TBlockSum s = tools::BlockSum(source.Bitmap(), sx, sy, Pipsize >= 5 ? 2 : 1, false);
      // No pixel under the block means no mean; the label keeps its former text and place.
      if (s.count == 0) return;
      c = TColor2TRGB(s.Mean());
    }
    my_color = int(TRGB2TColor(c));
    if (PressButton == Qt::RightButton && ToolMouseDown) {
      int h, s, val;
      IERGBToIntHSV(c.r, c.g, c.b, h, s, val);
      show(80, QStringLiteral("R=%1 H=%2\rG=%3 S=%4\rB=%5 L=%6").arg(c.r).arg(h).arg(c.g).arg(s).arg(c.b).arg(val));
    } else {
      show(40, QStringLiteral("R=%1\rG=%2\rB=%3\rA=%4").arg(c.r).arg(c.g).arg(c.b).arg(alpha));
    }
    return;
  }
  if (GreyPointMode && !layers.CurrentLayer().IsMask) {
    const tools::TBlockSum s = tools::BlockSum(source.Bitmap(), sx, sy, 1, false);
    if (s.count == 0) return;
    const TRGB c = TColor2TRGB(s.Mean());
    uint8_t L;
    int8_t a, b;
    // The colour goes in as red, green, blue from the high byte down: 200, 100, 50 is 0xC86432.
    mytools::ColorToLab((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b, L, a, b);
    // L arrives as a byte and is shown as a percentage: 128 reads 50.
    show(40, QStringLiteral("L=%1\ra=%2\rb=%3").arg(vcl::Trunc(L / 2.55L + 0.5L)).arg(int(a)).arg(int(b)));
    return;
  }
  if (ParamMoveMode && !ToolMouseDown) {
    const TRGB c = inside ? pic.Pixel(x, y) : TColor2TRGB(uint32_t(my_color));
    show(50, QStringLiteral("R=%1\rG=%2\rB=%3").arg(c.r).arg(c.g).arg(c.b));
  }
}

// Returns true for every move of the drag, including those that change nothing, so that no kernel
// paints meanwhile.
bool TForm1::moveBrightnessDrag(TMDIChild* doc) {
  Q_UNUSED(doc);
  if (!(ParamMoveMode && ToolMouseDown)) return false;
  // Upward is positive, since rows count downward. Each 1.5 rows make one step, cut toward zero: 3
  // rows up give 2, one row gives 0.
  const int delta = ParamMoveStartY - MoveBitmap_.y();
  const int step = int(vcl::Trunc(delta / 1.5L));
  // Only on odd rows: a one-row move changes the slider every second row.
  if (MoveBitmap_.y() % 2 != 0) {
    if (tools::PickHooks().BrightnessDrag) tools::PickHooks().BrightnessDrag(step);
    // The start is reset only together with a report, so skipped rows add up: from 101 to 100
    // nothing happens, and at 99 the difference is 2 and the step 1.
    ParamMoveStartY = MoveBitmap_.y();
  }
  return true;
}

// Applies one dab of the first tool whose condition holds, so the order of the branches is the
// precedence between mode flags. True means that the branch has handled its own display; false
// means no dab was due or no tool matched, and the caller decides on a redraw.
bool TForm1::moveKernels(TMDIChild* doc, Qt::KeyboardModifiers Shift) {
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  TIELayer& layer = layers.CurrentLayer();
  TIEBitmap& pic = layer.Bitmap();
  const tools::TBrushTables& tables = tools::Brushes();
  const bool shift = Shift & Qt::ShiftModifier;
  const int x = MoveLayer_.x(), y = MoveLayer_.y();
  const bool useSel = v->Selected() && ActionSelActive;
  tools::TDab dab;
  dab.x = x;
  dab.y = y;
  dab.selection = v->Selected() ? &v->SelectionPlane() : nullptr;
  // The dab is in layer coordinates but the selection plane is in picture coordinates; these
  // offsets link the two.
  dab.layerX = layer.PosX;
  dab.layerY = layer.PosY;
  const TIEBitmap& copy = StrokeCopy.picture;
  // Measured from the last dab, on either axis and strictly greater: with a step of 5, a move of 5
  // pixels is not enough and 6 is.
  auto stepped = [&](int step) { return std::abs(x - LastDabX) > step || std::abs(y - LastDabY) > step; };
  // Must come after the kernel: it moves the reference point for the next distance check and
  // repaints the square of radius r.
  auto done = [&](int r) {
    LastDabX = x;
    LastDabY = y;
    RepaintDab(doc, x, y, r);
    return true;
  };
  // Shift paints the stroke-start copy back.
  auto restoreDab = [&](tools::TDab& d, int r) {
    tools::TBrushDab b;
    b.restore = true;
    b.copy = &copy;
    tools::BrushDab(pic, tables, d, b);
    return done(r);
  };

  if (WandDragMode) {
    if (shift) {
      TIEMask mask = v->SelectionPlane();
      // The mask has to match the picture's size before the window is added to it.
      if (mask.Width() != layers.Width() || mask.Height() != layers.Height()) mask.SetSize(layers.Width(), layers.Height());
      tools::WandWindow(pic, x, y, WandReferenceColor, Magic_toleranz, mask);
      v->SelectCustom(mask, iespReplace);
    } else {
      v->SelectMagicWand(MoveBitmap_.x(), MoveBitmap_.y(), iespReplace);
    }
    return true;
  }
  // On a mask layer this branch is passed over and the later conditions are still tried.
  if (imgrubber && !layer.IsMask) {
    if (!stepped(STEP)) return false;
    dab.radius = ra_rub;
    tools::TEraserDab e;
    e.restore = shift;
    e.copy = &copy;
    e.toTransparency = TrImgrubber;
    // The bottom layer, number 0, counts as the background.
    e.background = layers.LayersCurrent() == 0;
    e.actionSelActive = ActionSelActive;
    tools::EraserDab(pic, tables, dab, e);
    return done(ra_rub);
  }
  if (pendraw && !quickmaskdraw) {
    if (drawingtool != dtPoint) {
      // The rubber band is the canvas's overlay; only the release draws pixels.
      if (!Drawing) {
        // The first move of a shape fixes its origin; later moves only shift MovePt until the
        // release.
        newwork = false;
        Drawing = true;
        Origin = MovePt = MoveLayer_;
      }
      MovePt = MoveLayer_;
      if (skew)
        StatusBar1->SetPanelText(2, QStringLiteral("Winkel: %1").arg(mytools::LineAngle(Origin.x(), Origin.y(),
                                                                                          MovePt.x(), MovePt.y())));
      // Origin and MovePt are kept in layer coordinates, while the overlay needs picture
      // coordinates.
      v->SetRubberBand(drawingtool, QRect(Origin + QPoint(layer.PosX, layer.PosY), MovePt + QPoint(layer.PosX, layer.PosY)),
                       Pen_color, ra_pen);
      return true;
    }
    if (!InsideImage(x, y)) return false;
    dab.radius = ra_pen;
    if (pic.PixelFormat() == ie8g) {
      const TRGB c = TColor2TRGB(uint32_t(Pen_color));
      // An 8-bit picture takes the plain mean of the pen colour: 200, 100, 50 gives 116. This path
      // has no distance check, so it paints on every move inside the image.
      tools::PenDab8(pic, tables, dab, shift, uint8_t((c.r + c.g + c.b) / 3));
      return done(ra_pen);
    }
    if (shift) return restoreDab(dab, ra_pen);
    // Unlike stepped, a move of exactly STEP is enough here.
    if (std::abs(x - LastDabX) < STEP && std::abs(y - LastDabY) < STEP) return false;
    // Tests only the centre: a dab whose centre is unselected is dropped whole.
    if (dab.selection && dab.selection->Value(MoveBitmap_.x(), MoveBitmap_.y()) == 0) return false;
    my_color = int(TRGB2TColor(pic.Pixel(x, y)));
    uint32_t pen = uint32_t(Pen_color);
    if (EditChannel != QLatin1Char('A')) {
      const TRGB c = TColor2TRGB(pen);
      // While a single channel is edited the pen paints a grey weighted by brightness: 200, 100,
      // 50 gives 124.
      const int g = int(vcl::Round(0.299L * c.r + 0.587L * c.g + 0.114L * c.b));
      pen = TRGB2TColor(CreateRGB(g, g, g));
    }
    tools::PaintPenMarker(pic, x, y, 255, uint32_t(my_color), pen, ra_pen);
    return done(ra_pen);
  }
  if (magicbrushdraw) {
    dab.radius = ra_brush;
    if (shift) return restoreDab(dab, ra_brush);
    tools::PaintPenMarker(pic, x, y, Deckung, MagicBrushColor, uint32_t(brush_color), 2 * ra_brush);
    return done(ra_brush);
  }
  if ((brushdraw || spraydraw || graydraw || SpongeMode || dodgingdraw || protocolbrushdraw || quickmaskdraw) && Drawing) {
    if (!stepped(STEP)) return false;
    dab.radius = SpongeMode ? ra_sponge : (spraydraw ? ra_spray : ra_brush);
    tools::TBrushDab b;
    // Several flags can be set at once, and the first match wins. gray2color is therefore looked
    // at only when no more specific brush is on.
    b.kind = quickmaskdraw      ? tools::TBrushKind::QuickMask
             : spraydraw        ? tools::TBrushKind::Spray
             : graydraw         ? tools::TBrushKind::Grey
             : SpongeMode       ? tools::TBrushKind::Sponge
             : dodgingdraw      ? tools::TBrushKind::Dodge
             : protocolbrushdraw ? tools::TBrushKind::History
             : gray2color       ? tools::TBrushKind::Colourise
                                : tools::TBrushKind::Brush;
    b.color = uint32_t(spraydraw ? spray_color : (dodgingdraw ? dodging_color : brush_color));
    b.restore = shift;
    b.copy = &copy;
    if (protocolbrushdraw) b.history = &layers[doc->befortemplayernr].Bitmap();
    b.continueBrush = continue_brush;
    b.alphaStart = &ImgViewCopy;
    b.actionSelActive = ActionSelActive;
    b.greyPaint = EditChannel != QLatin1Char('A');
    b.deckung = Deckung;
    b.random = SprayRandom;
    if (!useSel) dab.selection = v->Selected() ? dab.selection : nullptr;
    tools::BrushDab(pic, tables, dab, b);
    return done(dab.radius);
  }
  if (DaubMode && !layer.IsMask) {
    if (!stepped(Daub_Step)) return false;
    dab.radius = ra_daub;
    // Needs the previous dab's position as the start of the smear, so done may overwrite LastDabX
    // and LastDabY only afterwards.
    tools::SmudgeDab(pic, tables, dab, LastDabX, LastDabY, shift, &copy, ActionSelActive);
    return done(ra_daub);
  }
  if (((clone && Drawing && !newwork) || CloneFromLayerMode) && !CloneBrushMode && !layer.IsMask) {
    // The source runs parallel to the stroke: with the source at 300 and the stroke begun at 100,
    // a pointer at 120 reads from 320.
    const int srcX = CloneSourceX + x - StrokeStartX, srcY = CloneSourceY + y - StrokeStartY;
    // The marker moves on odd coordinates only.
    if (!CloneFromLayerMode && CloneSourceChild && ((srcX % 2) != 0 || (srcY % 2) != 0))
      placeCloneMarker(CloneSourceChild, srcX, srcY);
    // Checked after the marker has been placed, so the marker keeps following even when no dab is
    // due.
    if (!stepped(STEP)) return false;
    dab.radius = ra_brush;
    tools::TCloneDab c;
    c.sourceX = srcX;
    c.sourceY = srcY;
    // The source document may have been closed; the current one then stands in for it.
    TMDIChild* src = CloneSourceChild ? CloneSourceChild.data() : doc;
    if (CloneFromLayerMode && layers.LayersCount() >= 2) {
      // Reads from the layer directly below the topmost, shifted by pox and poy; this needs at
      // least two layers.
      c.source = &layers[layers.LayersCount() - 2].Bitmap();
      c.sourceOffX = pox;
      c.sourceOffY = poy;
    } else {
      // Reads the stroke copy, not the live layer, so pixels just painted are not cloned again.
      c.source = &copy;
    }
    // With a source in another document StrokeCopy serves as the source, so the original pixels
    // come from ImgViewCopy instead.
    if (shift) c.restoreFrom = src == doc ? &copy : &ImgViewCopy;
    c.actionSelActive = ActionSelActive;
    tools::CloneDab(pic, tables, dab, c);
    if (src != doc) src->ImageEnVect->Update();
    return done(ra_brush);
  }
  if ((softdraw || sharpdraw) && !layer.IsMask) {
    // The spacing is fixed at 5 here, whatever STEP is.
    if (!(Drawing && stepped(5))) return false;
    dab.radius = ra_brush;
    tools::BlurSharpenDab(pic, tables, dab, sharpdraw, shift, &copy, ActionSelActive);
    return done(ra_brush);
  }
  return false;
}
