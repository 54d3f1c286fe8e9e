// Decorations of the main window: scan lines, a raster of dots in the
// foreground colour, a fading reflection below the picture, rounded corners
// and the edge-and-shadow dialog.
#include <QPointer>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/PreviewEffects_Unit.h"
#include "imagepack/IEDecorations.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEMagicWand.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Graphics.h"

namespace {

// A typed whole number, or nothing (other text leaves the setting as it was).
bool wholeNumber(const QString& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}


// The right button's tile: the square drawn into a white picture of its size
// distorted to the corners (0, 0), (W, Trunc(H f)), (W, H), (Trunc(W f), H);
// the white corner that the drawing leaves around (W - 1, 1) becomes
// transparent (the magic wand with tolerance 0 there). A distortion that
// leaves no quadrilateral keeps the square as it is.
TIEBitmap distortedTile(const TIEBitmap& square, int percent) {
  const int W = square.Width(), H = square.Height();
  const long double f = percent / 100.0L;
  TIEBitmap tile(W, H, ie24RGB);
  tile.Fill(TRGB{255, 255, 255});
  const TIEQuad corners{QPointF(0, 0), QPointF(W, int(H * f)), QPointF(W, H), QPointF(int(W * f), H)};
  if (!IEPerspectiveDraw(tile, square, corners)) return square;
  // Only where the drawing left the corner white: the picture itself is never cut.
  if (int(H * f) <= 1) return tile;
  TMagicWandParams wand;
  wand.tolerance = 0;
  wand.sampleRadius = 0;
  const std::optional<TIEMask> outside = IEMagicWand(tile, QPoint(W - 1, 1), wand);
  if (!outside) return tile;
  tile.EnsureAlphaChannel(255);
  for (int y = 0; y < H; ++y) {
    const uint8_t* m = outside->ScanLine(y);
    if (!m) break;
    uint8_t* a = tile.AlphaScanLine(y);
    for (int x = 0; x < W; ++x)
      if (m[x]) a[x] = 0;
  }
  return tile;
}

}  // namespace

TMDIChild* TForm1::decorationStart(QObject* Sender) {
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer() || !SelPasteOK()) return nullptr;
  return filterCommandStart(Sender);
}

bool TForm1::refuseUnlessTruecolor(TMDIChild* c) {
  if (c->Layers().CurrentLayer().Bitmap().PixelFormat() == ie24RGB) return false;
  vcl::MessageDlg(mytools::LoadResText(170), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  return true;
}

void TForm1::Scanline_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button) {
  QPointer<TMDIChild> c = decorationStart(Sender);
  if (!c || refuseUnlessTruecolor(c)) return;
  SetTemplayer(Sender, true, false);
  // Odd rows darkened (c div 2), or lightened with the right button (c + (255 - c) div 2).
  RunPixelOperation(Button == Qt::RightButton ? QStringLiteral("Scanlines1") : QStringLiteral("Scanlines"), true, true);
  if (c) filterCommandDone(c);
}

void TForm1::Black1Click(QObject* Sender) { Scanline_AdvGlowButtonMouseUp(Sender, Qt::LeftButton); }

void TForm1::White1Click(QObject* Sender) { Scanline_AdvGlowButtonMouseUp(Sender, Qt::RightButton); }

void TForm1::Raster_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button) {
  QPointer<TMDIChild> c = decorationStart(Sender);
  if (!c) return;
  if (Button == Qt::RightButton) {
    QString answer = QString::number(RasterWidth);
    if (!vcl::InputQuery(QStringLiteral("Rasterweite"), QStringLiteral("Werte zwischen 1..."), answer) || !c) return;
    wholeNumber(answer, RasterWidth);
  }
  if (refuseUnlessTruecolor(c)) return;
  RasterWidth = std::max(1, RasterWidth);
  const TRGB fore = TColor2TRGB(uint32_t(vcl::FromQColor(VShape->palette().color(QPalette::Window))));
  const int spacing = RasterWidth;
  applyOnActionLayer(Sender, QStringLiteral("Rastern_") + QString::number(spacing),
                     [&](TIEBitmap& b) { IEPaintMark(b, spacing, fore); });
  if (c) selectionAfterFilter(c);
}

void TForm1::Raster1Click(QObject* Sender) { Raster_AdvGlowButtonMouseUp(Sender, Qt::RightButton); }

void TForm1::Reflexion_AdvGlowButtonClick(QObject* Sender) {
  QPointer<TMDIChild> c = decorationStart(Sender);
  if (!c) return;
  Move_AdvGlowButtonClick(Sender);
  c->Proc().AutoUndo = false;
  TIEEditScope step(c->Proc(), QStringLiteral("Reflection_Ch") + EditChannel);
  TIELayer& layer = c->Layers().CurrentLayer();
  TIEBitmap picture = IEReflection(layer.Bitmap(), 0, 220, 80);
  // Flattened onto white below the first row: colour := (white x (255 - a) + colour x a) div 255.
  const int w = picture.Width();
  for (int y = 1; y < picture.Height(); ++y) {
    TRGB* p = picture.PPixels_ie24RGB(0, y);
    uint8_t* a = picture.AlphaScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (a[x] == 255) continue;
      p[x] = CreateRGB((255 * (255 - a[x]) + p[x].r * a[x]) / 255, (255 * (255 - a[x]) + p[x].g * a[x]) / 255,
                       (255 * (255 - a[x]) + p[x].b * a[x]) / 255);
      a[x] = 255;
    }
  }
  // Cut to the picture and the upper part of its reflection: Trunc(height x (80 / 200 + 0.5)) rows.
  TIECanvas top;
  top.width = w;
  top.height = int(picture.Height() * 0.9L);
  picture = IEResizeCanvas(picture, top);
  picture.FillAlpha(255);
  layer.SetBitmap(picture, false);
  step.Commit();
  Set_Progressbar1(0);
  c->PictureChanged();
  info(c, layer.Bitmap().PixelFormat());
  Active_Child(false);
}

void TForm1::Eckenabrunden1Click(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c || !c->Layers().CurrentLayer().IsImageLayer()) return;
  QString answer = QString::number(CornerDiameter);
  if (!RightClickOnDocument) {
    if (!vcl::InputQuery(QStringLiteral("Durchmesser der runden Ecke in Pixeln"), QStringLiteral("Werte 2 bis 500 Pixel"),
                         answer) || !c)
      return;
    wholeNumber(answer, CornerDiameter);
  }
  CornerDiameter = std::clamp(CornerDiameter, 2, 500);
  TIEEditScope step(c->Proc(), QStringLiteral("Ecken abrunden ") + answer + QStringLiteral("Px"));
  IERoundImage(c->Layers().CurrentLayer().Bitmap(), CornerDiameter, CornerDiameter);
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::SoftShadow_AdvGlowButtonMouseUp(QObject* Sender) {
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  Show_Form(Sender, QStringLiteral("SoftShadowFrame"), true);
}

void TForm1::SoftShadowClick(QObject* Sender) { SoftShadow_AdvGlowButtonMouseUp(Sender); }

void TForm1::buildDecorationCommands() {
  // The right button takes the other branch (lighter lines; asking the spacing; the distorted tile).
  if (auto* scan = Filter_AdvToolBar->findChild<vcl::TAdvGlowButton*>(QStringLiteral("Scanline_AdvGlowButton")))
    vcl::OnRightPress(scan, [this, scan] {
      Guarded("Scanline_AdvGlowButtonMouseUp", [this, scan] { Scanline_AdvGlowButtonMouseUp(scan, Qt::RightButton); });
    });
  if (auto* triangle = Filter_AdvToolBar->findChild<vcl::TAdvGlowButton*>(QStringLiteral("Triangel_AdvGlowButton")))
    vcl::OnRightPress(triangle, [this, triangle] {
      Guarded("Triangel_AdvGlowButtonMouseDown",
              [this, triangle] { Triangel_AdvGlowButtonMouseDown(triangle, Qt::RightButton, {}); });
    });
  if (auto* raster = Filter_AdvToolBar->findChild<vcl::TAdvGlowButton*>(QStringLiteral("Raster_AdvGlowButton")))
    vcl::OnRightPress(raster, [this, raster] {
      Guarded("Raster_AdvGlowButtonMouseUp", [this, raster] { Raster_AdvGlowButtonMouseUp(raster, Qt::RightButton); });
    });
}

void TForm1::Triangel_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  QPointer<TMDIChild> c = decorationStart(Sender);
  if (!c) return;
  Move_AdvGlowButtonClick(Sender);
  c->Proc().AutoUndo = false;
  auto* button = Filter_AdvToolBar->findChild<vcl::TAdvGlowButton*>(QStringLiteral("Triangel_AdvGlowButton"));
  if (TriangelRotatePending) {
    // The second press: the tile turns by 45 degrees on an action layer of its own.
    SetTemplayer(Sender, true, false);
    if (button) button->setEnabled(false);
    Rotate_AdvGlowButtonMouseDown(button ? static_cast<QObject*>(button) : Sender, Qt::LeftButton,
                                  Shift | Qt::ShiftModifier);
    TriangelRotatePending = false;
  } else {
    TImageEnVect* v = c->ImageEnVect;
    const QRect rect = QRect(QPoint(v->SelX1(), v->SelY1()), QPoint(v->SelX2() - 1, v->SelY2() - 1))
                           .intersected(c->Layers()[0].Bitmap().Rect());
    if (rect.width() < 2 || rect.height() < 2) return;
    TIEEditScope step(c->Proc(), QStringLiteral("Triangel_Ch") + EditChannel);
    // The distortion of the right button's tile, asked in whole percent.
    int percent = 20;
    if (Button == Qt::RightButton) {
      QString answer = QStringLiteral("20");
      if (!vcl::InputQuery(QStringLiteral("Verzerrung in %"), QStringLiteral("1 - 100"), answer) || !c) return;
      wholeNumber(answer, percent);
      percent = std::clamp(percent, 0, 100);
    }
    v->HideSelection();
    v->Deselect();
    // The selection's lower-left triangle and its mirror image across the diagonal, as the only layer.
    TIEBitmap square = IETriangleMirror(c->Layers()[0].Bitmap().Copy(rect));
    if (Button == Qt::RightButton) square = distortedTile(square, percent);
    c->Layers().Reset(square);
    c->Layers().SetLayersCurrent(0);
    step.Commit();
    c->PictureChanged();
    if (Button == Qt::RightButton) {
      // Mirrored doubling across and down: a tile of four mirrored copies, turned by the next press.
      if (c->ImageEnVect) c->ImageEnVect->SetMagicWandTolerance(Magic_toleranz - 1);
      Mirror_AdvGlowButtonMouseDown(Sender, Qt::LeftButton, {});
      if (c) Mirror_AdvGlowButtonMouseDown(Sender, Qt::RightButton, {});
      TriangelRotatePending = true;
      if (button) button->setEnabled(true);
    }
    if (c) {
      c->ImageEnVect->Deselect();
      copyreg = true;
      copy_ok(false);
    }
  }
  Set_Progressbar1(0);
  if (!c) return;
  info(c, c->Layers().CurrentLayer().Bitmap().PixelFormat());
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::KorrekturClick(QObject* Sender) {
  QPointer<TMDIChild> c = decorationStart(Sender);
  if (!c) return;
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  TIEEditScope step;
  if (RunPixelOperation(QStringLiteral("Effekte2"), false, true, &step) && c) {
    SetTemplayer(Sender, true, false);
    TOwnedDialog<TPreviewEffects_Form> dlg(this);
    dlg->SetPicture(c->Layers().CurrentLayer().Bitmap());
    akt_sprache();
    if (dlg.Ok() && c) {
      const previewfx::TParams p = dlg->Params();
      {
        mytools::TBusyCursor busy;
        previewfx::ApplyPreviewEffect(c->Layers().CurrentLayer().Bitmap(), p);
      }
      step.Commit();
    } else if (c) {
      RemoveTemplayer(Sender);  // and the step goes with the scope
    }
  }
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
  Set_Progressbar1(0);
  if (!c) return;
  c->PictureChanged();
  Active_Child(false);
}
