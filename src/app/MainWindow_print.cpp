// The print commands of the main window: the print button repeats the kind
// chosen last (normal, poster or simple print), its drop-down menu chooses
// another, and the printer setup chooses the printer all of them use. The
// print windows get a copy of the current layer's picture with its
// transparency laid over the canvas background; the document itself is not
// touched, so it is exactly as before once printing ends.
#include <QPrintDialog>
#include <algorithm>
#include <QPrinter>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/view/IEPrintPreview.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"
#include "vcl/Dialogs.h"

namespace {

// The selected part of the layer's picture (layer coordinates), the area
// outside the selection (and a soft edge's share) in the background colour.
TIEBitmap selectedPart(const TIEBitmap& pic, QPoint layerPos, const TIEMask& selection, TRGB bg) {
  const QRect box = selection.BoundingBox().translated(-layerPos).intersected(pic.Rect());
  if (box.isEmpty()) return {};
  TIEBitmap part(box.width(), box.height());
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x) {
      const TRGB p = pic.Pixel(box.left() + x, box.top() + y);
      const int k = selection.Value(box.left() + x + layerPos.x(), box.top() + y + layerPos.y());
      auto mix = [k](int f, int b) { return uint8_t((f * k + b * (255 - k) + 127) / 255); };
      part.SetPixel(x, y, TRGB{mix(p.b, bg.b), mix(p.g, bg.g), mix(p.r, bg.r)});
    }
  return part;
}

}  // namespace

void TForm1::SetPrintKind(int kind) {
  PrintKind = kind;
  if (Print_AdvGlowButton) Print_AdvGlowButton->SetImageIndex(kind == 1 ? 120 : kind == 2 ? 119 : 41);
}

TIEBitmap TForm1::picturetoPrint(TMDIChild* doc, bool askSelection) {
  const TIELayer& layer = doc->Layers().CurrentLayer();
  TIEBitmap pic = layer.Bitmap();
  const TRGB bg = TColor2TRGB(doc->ImageEnVect->Background());
  IERemoveAlpha(pic, bg);
  if (askSelection && doc->ImageEnVect->Selected() &&
      vcl::MessageDlg(QStringLiteral("Nur Selektion drucken ? "), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) ==
          vcl::mrYes) {
    TIEBitmap part = selectedPart(pic, QPoint(layer.PosX, layer.PosY), doc->ImageEnVect->Selection().Mask(), bg);
    if (!part.IsEmpty()) return part;
  }
  return pic;
}

TPrint_form* TForm1::printForm() {
  if (Print_form) return Print_form;
  if (!ownPrintForm_) {
    ownPrintForm_ = new TPrint_form(this);
    ownPrintForm_->Target.IconSet = [this] { return IconSet(); };
  }
  return ownPrintForm_;
}

TPosterPrint_Form* TForm1::posterForm() {
  if (PosterPrint_Form) return PosterPrint_Form;
  if (!ownPosterForm_) ownPosterForm_ = new TPosterPrint_Form(this);
  return ownPosterForm_;
}

void TForm1::Print_AdvGlowButtonMouseDown(int X) {
  // The drop-down part of the button only opens the menu.
  if (X > 32 || !Active_Child(true)) return;
  commitLayerActionLayer();
  ReSetHelpLines();
  if (!ActiveChild) return;
  if (PrintKind == 2) return EinfacherDruck1Click();
  if (PrintKind == 1) {
    PosterFromBrowser = false;
    return Posterdruck1Click();
  }
  TMDIChild* doc = ActiveChild;
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  hhTopic = QStringLiteral("drucken.htm");
  TPrint_form* window = printForm();
  PrintHandover = picturetoPrint(doc, true);
  window->ImageEnView3->IEBitmap() = PrintHandover;
  window->ImageEnView3->Update();
  vcl::ShowModal(window);
  PrintHandover = TIEBitmap();
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
}

void TForm1::Print1Click() {
  SetPrintKind(0);
  Print_AdvGlowButtonMouseDown(0);
}

void TForm1::Posterdruck1Click() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  SetPrintKind(1);
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  hhTopic = QStringLiteral("drucken.htm");
  akt_sprache();
  TPosterPrint_Form* window = posterForm();
  window->ImageEnView2->IEBitmap() = picturetoPrint(doc, true);
  window->ImageEnView2->Update();
  PosterFromBrowser = false;
  vcl::ShowModal(window);
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
}

void TForm1::EinfacherDruck1Click() {
  if (!ActiveChild) return;
  TMDIChild* doc = ActiveChild;
  SetPrintKind(2);
  const TIEBitmap pic = picturetoPrint(doc, false);
  QPrinter* chosen = CurrentPrinter();
  if (!chosen) {
    NoPrinterMessage();
    return;
  }
  QPrinter& printer = *chosen;
  // A margin never lies inside what the printer cannot reach.
  const TPrinterOffsets off = PrinterOffsets(printer);
  TIEPrintPreviewParams p;
  p.Position = ppp_position;
  p.Size = ppp_size;
  p.MarginTop = std::max(off.y, offsetY);
  p.MarginBottom = std::max(off.y, offsetY1);
  p.MarginLeft = std::max(off.x, offsetX);
  p.MarginRight = std::max(off.x, offsetX1);
  p.Width = ppp_width;
  p.Height = ppp_height;
  p.DpiX = DocumentIOParams(doc).DpiX;
  p.DpiY = DocumentIOParams(doc).DpiY;
  if (!IEDoPrintPreviewDialog(this, printer, pic, p)) return;
  ppp_position = p.Position;
  ppp_size = p.Size;
  offsetY = p.MarginTop;
  offsetY1 = p.MarginBottom;
  offsetX = p.MarginLeft;
  offsetX1 = p.MarginRight;
  ppp_width = p.Width;
  ppp_height = p.Height;
}

void TForm1::Printer1Click() {
  if (!CurrentPrinter()) {
    NoPrinterMessage();
    return;
  }
  QPrintDialog dlg(CurrentPrinter(), this);
  vcl::ShowModal(&dlg);
  activateWindow();
}
