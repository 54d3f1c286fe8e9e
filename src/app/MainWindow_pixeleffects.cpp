// The main window's pixel effects: Sobel edges, the line drawing, the
// black-and-white error diffusion, growing dark or light areas, the
// sharpening and smoothing shortcuts, the soft edge, the transparency
// commands, the colour count and the split into colour channels.
#include <QCoreApplication>
#include <QLocale>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/IESobel.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "video/SlideShow.h"

namespace {

// The growth commands' last answers, kept while the program runs.
QString DarkAreaWidth, LightAreaWidth;

}  // namespace

// ---- Sobel ----

void TForm1::Sobel1Click(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Sobel"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer()) return;
  const QString name = Sender ? Sender->objectName() : QString();
  {
    mytools::TBusyCursor busy;
    TIEBitmap& b = layer.Bitmap();
    IEEdgeDetectSobel(b);
    if (name == QLatin1String("Sobel1")) IEConvertToBWThreshold(b, IEEntropyThreshold(b));  // "Sobel entropy"
    else if (name == QLatin1String("Sobel2")) IEConvertToBWThreshold(b, -1);               // "Sobel average"
    else IEConvertToGray(b);
    IENegative(b);  // dark edges on white
  }
  // The coloured variant darkens the picture beneath by its edges.
  if (name == QLatin1String("Sobelfarbig1") && c->Layers().LayersCurrent() > 0) layer.Operation = ielMul;
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

// ---- the line drawing ----

void TForm1::StrichzeichnungClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Strichzeichnung"), false, true, &step)) return;
  // De-noising (asks first), the contours, the dark areas: one step for all of them.
  const int before = c->Proc().UndoCount();
  Moiree_AdvGlowButtonMouseUp(Sender, Qt::RightButton);
  if (c) Edge_AdvGlowButtonClick(Sender);
  if (c) dunkleBereicheerweiternClick(Sender);
  MergeTemplayer(Sender, true);
  if (!c) return;
  // The steps the three commands kept go: "Strichzeichnung" holds the picture before all of them.
  while (c->Proc().UndoCount() > before) c->Proc().ClearUndo();
  step.Commit();
  UpdateUndoRedoMenu();
  c->PictureChanged();
}

void TForm1::Strichzeichnung1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Strichzeichnung var."), false, true, &step)) return;
  const int before = c->Proc().UndoCount();
  const TIEMask selection = c->ImageEnVect->Selection().Mask();
  // Only "Strichzeichnung var." stays in the list: the steps the borrowed
  // commands kept go. A Cancel on the way also puts the picture back.
  auto dropInnerSteps = [&] {
    while (c && c->Proc().UndoCount() > before) c->Proc().ClearUndo();
  };
  auto abandon = [&] {
    if (!c) return;
    RemoveTemplayer(Sender);
    dropInnerSteps();
    step.Rollback();
    RemoveTemplayer(Sender);  // the bookkeeping follows the layers put back
    c->PictureChanged();
    Active_Child(false);
  };
  SetTemplayer(Sender, true, false);
  if (!c) return;
  // Sharpened where the inverted selection lies: everywhere without one.
  if (!FlaechenSchutz_hartClick(Sender)) return abandon();
  if (!c) return;
  c->Proc().Sharpen(10, 4);
  // Committed, and the edges are found on a copy of the sharpened layer
  // placed right above it, so that the last merge lands where it began.
  MergeTemplayer(Sender, true);
  if (!c) return;
  {
    TIELayerList& layers = c->Layers();
    const TIELayer& from = layers.CurrentLayer();
    TIELayer copy(from.Bitmap());
    copy.PosX = from.PosX;
    copy.PosY = from.PosY;
    layers.LayersInsert(layers.LayersCurrent() + 1, copy);
  }
  Sobel1Click(Sender);
  if (!c) return;
  const int beforeThreshold = c->Proc().UndoCount();
  RunOpener("Schwellwert2Click", Sender);
  if (!c) return;
  // The threshold dialog keeps a step only when it was left with OK.
  if (c->Proc().UndoCount() <= beforeThreshold) return abandon();
  if (!growAreas(Sender, false)) return abandon();
  if (!c) return;
  MergeTemplayer(Sender, true);
  TIELayerList& layers = c->Layers();
  const int top = layers.LayersCurrent();
  if (top < 1 || !layers.LayersMerge(top - 1, top)) return abandon();
  layers.SetLayersCurrent(top - 1);
  RemoveTemplayer(Sender);
  dropInnerSteps();
  // The selection was only turned round for the sharpening.
  if (selection.IsEmpty()) c->ImageEnVect->Deselect();
  else c->ImageEnVect->SelectCustom(selection, iespReplace);
  step.Commit();
  UpdateUndoRedoMenu();
  c->PictureChanged();
  Active_Child(false);
}

// ---- black and white by error diffusion ----

void TForm1::PixeldistributionClick(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TImageEnVect* v = c->ImageEnVect;
  const bool hadSelection = v->Selected();
  const QRect kept = hadSelection ? QRect(QPoint(v->SelX1(), v->SelY1()), QPoint(v->SelX2(), v->SelY2())) : QRect();
  if (!hadSelection) Select_All(v);
  SetTemplayer(Sender, true, false);
  QCoreApplication::processEvents();
  if (!c) return;
  {
    TScratchBorrow scratch = BorrowScratchView("Pixeldistribution");
    if (scratch) {
      mytools::TBusyCursor busy;
      scratch.Clean().Assign(c->Layers().CurrentLayer().Bitmap());
      IEPixelDistribution(scratch.Picture());
      if (RunScratchOperation(scratch, QStringLiteral("Pixeldistribution"), true) && c) c->PictureChanged();
    }
  }
  if (!c) return;
  if (hadSelection) v->Select(kept.left(), kept.top(), kept.right(), kept.bottom());
  else v->Deselect();
  Move_AdvGlowButtonClick(Sender);
  Active_Child(false);
}

// ---- growing dark and light areas ----

void TForm1::dunkleBereicheerweiternClick(QObject* Sender) { growAreas(Sender, false); }

void TForm1::HelleBereichevergroessern1Click(QObject* Sender) { growAreas(Sender, true); }

bool TForm1::growAreas(QObject* Sender, bool light) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return false;
  QPointer<TMDIChild> c = ActiveChild;
  QString& remembered = light ? LightAreaWidth : DarkAreaWidth;
  if (remembered.isEmpty()) remembered = QStringLiteral("1");
  QString value = remembered;
  if (!vcl::InputQuery(light ? QStringLiteral("Helle Bereiche vergrößern") : QStringLiteral("Dunkle Bereiche vergrößern"),
                       QStringLiteral("Werte zwischen 1..15 Px"), value))
    return false;
  bool ok = false;
  const int typed = QLocale::c().toInt(value.trimmed(), &ok);
  if (!ok) {
    // Not a whole number: said, and nothing changes.
    vcl::MessageDlg(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(value), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  const int n = std::clamp(typed, 1, 15);
  remembered = QString::number(n);
  QCoreApplication::processEvents();
  if (!c) return false;
  SetTemplayer(Sender, true, false);
  if (!c) return false;
  TScratchBorrow scratch = BorrowScratchView(light ? "LightArea" : "DarkArea");
  if (!scratch) return false;
  mytools::TBusyCursor busy;
  const QString rule = light ? QStringLiteral("LightArea") : QStringLiteral("DarkArea");
  bool ran = false;
  for (int i = 0; i < n && c; ++i) {
    // Each pass reads what the last one left; the first records the step.
    scratch.Clean().Assign(c->Layers().CurrentLayer().Bitmap());
    if (!RunScratchOperation(scratch, rule, i == 0)) break;
    ran = true;
  }
  if (!c) return false;
  c->PictureChanged();
  Active_Child(false);
  return ran;
}

// ---- sharpening and smoothing ----

void TForm1::SharpenMedian1Click(QObject* Sender) {
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  TMDIChild* c = ActiveChild;
  TIEEditScope step(c->Proc(), QStringLiteral("MedianSharpen"), !MaskEditActive);
  {
    mytools::TBusyCursor busy;
    TIEBitmap& b = c->Layers().CurrentLayer().Bitmap();
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    IEMedianSharpen(b, 5, 5, 1.0, 10);
  }
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::Autosharp1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Autosharp"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c || !c->Layers().CurrentLayer().IsImageLayer()) return;
  {
    mytools::TBusyCursor busy;
    Set_Progressbar1(5);
    IEAutoSharp(c->Layers().CurrentLayer().Bitmap(), 68, 0.035);
    Set_Progressbar1(0);
  }
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::GlaettenmitKantenschutzClick(QObject* Sender) { Moiree_AdvGlowButtonMouseUp(Sender, Qt::RightButton); }

// ---- the soft edge ----

void TForm1::weicheKante1Click(QObject* Sender) {
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  // Feathers a selection with the width asked for; a cancelled question goes on.
  StaerkeWeichheit1Click();
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer()) return;
  TIEEditScope step(c->Proc(), QStringLiteral("weiche Kante"), !MaskEditActive);
  {
    mytools::TBusyCursor busy;
    TIEBitmap b = layer.Bitmap();
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    b.EnsureAlphaChannel();
    // A clear pixel all round gives the edge something to fade into.
    b = IEResizeCanvas(b, {.width = b.Width() + 2, .height = b.Height() + 2, .h = iehCenter, .v = ievCenter,
                           .fill = TRGB{255, 255, 255}, .transparentFill = true});
    IEFeatherEdges(b, SoftFactor);
    layer.SetBitmap(b, true);
    if (c->Layers().LayersCurrent() > 0) {
      layer.PosX -= 1;
      layer.PosY -= 1;
    }
  }
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

// ---- transparency ----

void TForm1::tranzparenzmitHintergrundfuellen1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  if (RunPixelOperation(QStringLiteral("FillTransparent"), true, true) && Active_Child(true))
    ActiveChild->PictureChanged();
  Active_Child(false);
}

void TForm1::setzeFarbeuntenrechtsalsTransparent1Click(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  TMDIChild* c = ActiveChild;
  const TIEBitmap& b = c->Layers().CurrentLayer().Bitmap();
  if (b.IsEmpty()) return;
  // The bottom-left pixel, whatever the captions say.
  const TRGB corner = b.Pixel(0, b.Height() - 1);
  c->Proc().SetTransparentColors(corner, corner, 0);
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::setzeselektiertenBerechTransparent1Click(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TImageEnVect* v = c->ImageEnVect;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!v->Selected() || !layer.IsImageLayer()) return;
  const TIEMask sel = IELayerSelection(v->SelectionPlane(), layer.PosX, layer.PosY, layer.Bitmap().Width(),
                                       layer.Bitmap().Height());
  if (sel.IsEmpty()) return;
  TIEEditScope step(c->Proc(), QStringLiteral("SetSelectedAreaAlpha"), !MaskEditActive);
  if (!IESetSelectedAreaAlpha(layer.Bitmap(), sel, 0)) return;
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

// ---- colour count and channels ----

void TForm1::AnzahlFarben1Click() {
  if (!Active_Child(true)) return;
  const int n = IECalcImageNumColors(ActiveChild->Layers().CurrentLayer().Bitmap());
  vcl::MessageDlg(QString::number(n) + QLatin1Char(' ') + mytools::LoadResText(188 + LangOffset),
                  vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

void TForm1::RGBChannel_ToolButtonClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer() || !SelPasteOK()) return;
  CreateMDIChild(QStringLiteral("RGB_Channel_") + ActiveChild->Caption(), true);
  Set_Progressbar1(0);
  hhTopic = QStringLiteral("rgbkanäleerzeugen.htm");
  if (auto* b = findChild<vcl::TAdvGlowButton*>(QStringLiteral("Channel_AdvGlowButton"))) b->SetDown(true);
  ButtonEnabled();
}
