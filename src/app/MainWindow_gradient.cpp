// The main window's gradient commands: the gradient fill and the gradient map
// through the gradient editor, and the pattern command; what they take from
// the editor after "Anwenden" (dispatcher keys "GradientForm",
// "Verlaufsumsetzung", "MusterForm").
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "video/SlideShow.h"
#include "imagepack/IEResample.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientUnit.h"
#include "layers/VollTonFarbe_Unit.h"
#include "vcl/Numbers.h"

namespace {

TGradientForm* gradientForm(dispatch::TBranchContext& c) { return qobject_cast<TGradientForm*>(c.dialog); }

const TIEBitmap& currentPicture(TMDIChild* doc) { return doc->Layers().CurrentLayer().Bitmap(); }

// The preview's current layer (the gradient at its opacity) into the layer.
void applyGradientFill(TForm1* f, dispatch::TBranchContext& c) {
  TGradientForm* g = gradientForm(c);
  TMDIChild* doc = c.doc;
  if (!g || !doc) return;
  TImageEnVect* view = doc->ImageEnVect;
  const bool sel = view->Selected();
  const TIELayer& grad = g->Gradient_ImageEnView()->LayerList().CurrentLayer();
  if (g->Alpha_CheckBox->Checked()) {
    // Into the layer's own alpha channel, as a step of its own: the action
    // layer and the step made before the dialog go.
    f->RemoveTemplayer(c.Sender);
    if (c.step) c.step->Rollback();
    TIEEditScope step(doc->Proc(), QStringLiteral("AlphaGradient"));
    TIEBitmap& bmp = doc->Layers().CurrentLayer().Bitmap();
    const QRect r = sel ? QRect(QPoint(view->SelX1(), view->SelY1()), QPoint(view->SelX2() - 1, view->SelY2() - 1))
                        : bmp.Rect();
    const QRect in = r.intersected(bmp.Rect());
    if (!in.isEmpty() && !grad.Bitmap().IsEmpty()) {
      const TIEBitmap stretched = IEResample(grad.Bitmap(), r.width(), r.height(), rfFastLinear);
      bmp.EnsureAlphaChannel();
      for (int y = in.top(); y <= in.bottom(); ++y) {
        uint8_t* a = bmp.AlphaScanLine(y);
        for (int x = in.left(); x <= in.right(); ++x) a[x] = IELuma601(stretched.Pixel(x - r.left(), y - r.top()));
      }
    }
    step.Commit();
  } else {
    TIELayer& layer = doc->Layers().CurrentLayer();
    layer.Transparency = grad.Transparency;
    if (sel) {
      if (layer.Bitmap().PixelFormat() != ie24RGB) layer.Bitmap().ConvertTo(ie24RGB);
      layer.Bitmap().StretchDraw(grad.Bitmap(), QRect(QPoint(view->SelX1(), view->SelY1()),
                                                      QPoint(view->SelX2() - 1, view->SelY2() - 1)),
                                 rfFastLinear, true);
    } else {
      layer.SetBitmap(grad.Bitmap(), false);
    }
  }
  view->Deselect();
  f->copy_ok(false);
  view->HideSelection();
  doc->PictureChanged();
}

}  // namespace

void TForm1::buildGradientCommands() {
  gradient::THooks& h = gradient::Hooks();
  h.GermanInterface = [] { return LangOffset == app::kGermanOffset; };
  h.ApplyLanguage = [this](QWidget* w) { Set_Akt_Sprache(w); };

  // The windows of the palette's fill and adjustment slots.
  lyrslots::RegisterWindow(QStringLiteral("TGradientForm"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TGradientForm(owner); });
  lyrslots::RegisterWindow(QStringLiteral("TVollTonFarbeForm"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TVollTonFarbeForm(owner); });
  lyrslots::RegisterWindow(QStringLiteral("TMusterForm"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TMusterForm(owner); });

  auto factory = [](QWidget* owner) -> QDialog* { return new TGradientForm(owner); };
  dispatch::TBranchHooks fill;
  fill.Run = [this](dispatch::TBranchContext& c) {
    TGradientForm* g = gradientForm(c);
    if (!g || !c.doc) return int(vcl::mrCancel);
    hhTopic = QStringLiteral("farbverlauf.html");
    g->setWindowTitle(QStringLiteral("GradientForm"));
    g->gradientname = QStringLiteral("Mervalo_Vl.grd");
    g->PreparePicture(currentPicture(c.doc), true);
    return vcl::ShowModal(g);
  };
  fill.AfterOk = [this](dispatch::TBranchContext& c) { applyGradientFill(this, c); };
  dispatch::Register(QStringLiteral("GradientForm"), factory, fill);

  dispatch::TBranchHooks map;
  // The scratch view is held from the dialog's OK until the apply has read it.
  auto held = std::make_shared<TScratchBorrow>();
  map.Run = [this, held](dispatch::TBranchContext& c) {
    held->Release();
    TGradientForm* g = gradientForm(c);
    if (!g || !c.doc) return int(vcl::mrCancel);
    g->setWindowTitle(QStringLiteral("Verlaufsumsetzung"));
    g->gradientname = QStringLiteral("Mervalo_Vl.grd");
    g->Alpha_CheckBox->SetChecked(false);
    g->Alpha_CheckBox->setEnabled(false);
    g->PreparePicture(currentPicture(c.doc), false);
    g->Gradient_Style_combobox->SetItemIndex(gsHorizontal_R);
    g->Load_gr->setEnabled(false);
    const int r = vcl::ShowModal(g);
    if (r != vcl::mrOk || !c.doc) return r;
    // The runner's rule reads the strip from row 0 of the scratch view: the
    // square render at the picture's (or the selection's) size, 256 wide.
    TIELayer& layer = c.doc->Layers().CurrentLayer();
    layer.Transparency = vcl::PercentToOpacity(g->Deckung_Gradient->Position());
    TImageEnVect* view = c.doc->ImageEnVect;
    const QSize size = view->Selected() ? QSize(view->SelX2() - view->SelX1(), view->SelY2() - view->SelY1())
                                        : QSize(layer.Bitmap().Width(), layer.Bitmap().Height());
    *held = BorrowScratchView("Verlaufsumsetzung");
    if (!*held) return int(vcl::mrCancel);  // another command holds it: change nothing
    held->Clean().Assign(GradientMapScratch(g->GradientImage, size.width(), size.height()));
    RunnerViews().Scratch = &held->Picture();
    return r;
  };
  map.AfterOk = [held](dispatch::TBranchContext&) {
    RunnerViews().Scratch = nullptr;
    held->Release();
  };
  dispatch::Register(QStringLiteral("Verlaufsumsetzung"), factory, map);

  dispatch::TBranchHooks pattern;
  pattern.AfterOk = [](dispatch::TBranchContext& c) {
    auto* m = qobject_cast<TMusterForm*>(c.dialog);
    if (!m || !c.doc) return;
    // The action layer takes the result layer whole (its name comes along).
    const TIELayerList& prev = m->ImageEnView1()->LayerList();
    if (prev.LayersCurrent() == 0) return;
    TIELayer& layer = c.doc->Layers().CurrentLayer();
    const int x = layer.PosX, y = layer.PosY;
    layer.Assign(prev.CurrentLayer());
    layer.PosX = x;
    layer.PosY = y;
    c.doc->PictureChanged();
  };
  dispatch::Register(QStringLiteral("MusterForm"), [](QWidget* owner) -> QDialog* { return new TMusterForm(owner); },
                     pattern);
}

bool TForm1::imageLayerCommand() {
  if (!ActiveChild) return false;
  // Both are asked before either is used: the paste question comes also on other layers.
  const bool image = ActiveChild->Layers().CurrentLayer().IsImageLayer();
  const bool paste = SelPasteOK();
  return image && paste;
}

void TForm1::VerlaufsumsetzungClick(QObject* Sender) { RunOpener("VerlaufsumsetzungClick", Sender); }

void TForm1::Verlauf_AdvGlowButtonMouseUp(QObject* Sender) { RunOpener("Verlauf_AdvGlowButtonMouseUp", Sender); }

void TForm1::Verlauf1Click(QObject* Sender) { RunOpener("Verlauf1Click", Sender); }

void TForm1::Muster1Click(QObject* Sender) { RunOpener("Muster1Click", Sender); }
