// The main window's colour-depth command: black and white (through its
// parameter dialog), grey, 16 and 256 colours, true colour and sepia, from
// the "Farbtiefe aendern" menu and the drop-down of AdvColorMenu_Button.
// The entries are told apart by their image index (the menu's 250.. and the
// drop-down's 0..); each conversion works on the action layer, inside the
// selection, as one named undo step.
#include "adjust/ConvBW.h"
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/OwnedDialog.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEQuantize.h"
#include "imagepack/TIEMask.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/StringTable.h"
#include "vcl/Dialogs.h"

namespace {

enum TDepth { kBlackWhite = 0, kGrey, k16, k256, kTrueColor, kSpecial, kSepia };

// What each index does after its question: the undo caption and the
// conversion of the layer's bitmap (inside the selection).
struct TDepthRow {
  int index;
  const char* step;
  void (*convert)(TIEBitmap&);
};
const TDepthRow kDepths[] = {
    {kGrey, "Grauwerte", [](TIEBitmap& b) { IEConvertToGray(b); }},
    {k16, "16 Farben", [](TIEBitmap& b) { IEConvertToColors(b, 16, TIEDither::Ordered); }},
    {k256, "256 Farben", [](TIEBitmap& b) { IEConvertToColors(b, 256, TIEDither::Ordered); }},
    {kTrueColor, "True Color", [](TIEBitmap& b) { if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB); }},
    {kSepia, "Sepia", [](TIEBitmap& b) { IEConvertToSepia(b, 20); }},
};

int depthIndexOf(QObject* sender) {
  int i = -1;
  if (auto* item = qobject_cast<vcl::TMenuItem*>(sender)) i = item->ImageIndex;
  else if (auto* button = qobject_cast<vcl::TAdvGlowButton*>(sender)) i = button->ImageIndex();
  return i > 10 ? i - 250 : i;
}

QString captionOf(QObject* sender) {
  if (auto* item = qobject_cast<QAction*>(sender)) return item->text();
  if (auto* control = dynamic_cast<vcl::TControlText*>(sender)) return control->Caption();
  return QString();
}

}  // namespace

void TForm1::convertCurrentLayer(const std::function<void(TIEBitmap&)>& convert) {
  TIEBitmap& bmp = ActiveChild->Layers().CurrentLayer().Bitmap();
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  TImageEnVect* v = ActiveChild->ImageEnVect;
  const TIEMask* sel = v && v->Selected() ? &v->SelectionPlane() : nullptr;
  if (sel && (sel->Width() != bmp.Width() || sel->Height() != bmp.Height())) sel = nullptr;
  IEProcessSelection(bmp, sel, [&convert](TIEBitmap& work, const QRect&) { convert(work); });
  ActiveChild->PictureChanged();
}

void TForm1::Schwarzwei1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  SetTemplayer(Sender, true, false);
  hhTopic = QStringLiteral("farbformate.htm");
  const int index = depthIndexOf(Sender);
  const QString question = mytools::LoadResText(178);
  if (index >= kGrey && index <= kTrueColor &&
      vcl::MessageDlg(question, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes) {
    // Nothing changes: the action layer made for it goes again.
    RemoveTemplayer(Sender);
    return;
  }
  if (index == kBlackWhite) {
    TOwnedDialog<TfConvBW> dlg(this);
    akt_sprache();
    TIEEditScope step;
    if (dlg.Ok() && ActiveChild && RunPixelOperation(QStringLiteral("Black & White"), false, true, &step)) {
      const int t = dlg->Threshold();
      convertCurrentLayer([t](TIEBitmap& b) {
        if (t == 0) IEConvertToBWOrdered(b);
        else IEConvertToBWThreshold(b, t);
      });
      step.Commit();
      Set_Progressbar1(0);
    } else if (ActiveChild) {
      RemoveTemplayer(Sender);
    }
  } else if (index == kSpecial) {
    SpecialClick(Sender);
  } else {
    for (const TDepthRow& row : kDepths) {
      if (row.index != index || !ActiveChild) continue;
      TIEEditScope step;
      if (!RunPixelOperation(QString::fromUtf8(row.step), false, true, &step)) break;
      convertCurrentLayer(row.convert);
      step.Commit();
      // The next save writes one 8-bit sample a pixel (a palette).
      if (index == k256) {
        TIOParams& p = DocumentIOParams(ActiveChild);
        p.BitsPerSample = 8;
        p.SamplesPerPixel = 1;
      }
      Set_Progressbar1(0);
    }
  }
  if (!ActiveChild) return;
  info(ActiveChild, ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat());
  if (AdvColorMenu_Button) AdvColorMenu_Button->SetCaption(captionOf(Sender));
  Active_Child(false);
}

void TForm1::SpecialClick(QObject* Sender) { RunOpener("SpecialClick", Sender); }
