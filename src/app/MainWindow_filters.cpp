// The main window's filter commands and what the filter dialogs take from
// it: the shared picture routines of the toolbox, and the scratch view for
// the whole-layer pass after a dialog's OK.
#include <QApplication>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/Blur_Unit.h"
#include "filters/Comic.h"
#include "filters/Contours.h"
#include "filters/Edge_Unit.h"
#include "filters/FilterShell.h"
#include "filters/Kontur_Unit.h"
#include "filters/Median_Unit.h"
#include "filters/USM_Soft_Unit.h"
#include "filters/USM_Unit.h"
#include "filters/USM_Unit_plus.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "video/SlideShow.h"

namespace {

// Translates the dialog's values into the parameters of the toolbox. The colour space is clamped
// before the cast, so that a stray number still gives a model from 0 to 3: 7 becomes 3 and -1
// becomes 0.
mytools::TUnsharpParams unsharpParams(const filters::TUSMValues& v) {
  mytools::TUnsharpParams p;
  p.MotionBlur = v.MotionBlur;
  p.Model = mytools::TBlurDiffModel(std::clamp(v.ColorSpace, 0, 3));
  p.Channels = mytools::BlurDiffChannels(v.Channels);
  p.Threshold = v.Threshold;
  p.Radius = v.Radius;
  p.Angle = v.Angle;
  p.DarkStrength = v.DarkStrength;
  p.LightStrength = v.LightStrength;
  p.Plus = v.Plus;
  return p;
}

// Same translation for softening, but the colour space ends at 2 here, so a value of 3 is treated
// as 2.
mytools::TSoftenParams softenParams(const filters::TSoftValues& v) {
  mytools::TSoftenParams p;
  p.Model = mytools::TBlurDiffModel(std::clamp(v.ColorSpace, 0, 2));
  p.Channels = mytools::BlurDiffChannels(v.Channels);
  p.Threshold = v.Threshold;
  p.Strength = v.Strength;
  p.Radius = v.Radius;
  return p;
}

}  // namespace

namespace app {

// Fills the function slots through which the filter dialogs reach the toolbox. The lambdas capture
// nothing, so they do not depend on a main window being alive, and a second call merely sets the
// slots again.
void InstallFilterLink() {
  filters::Shell().UnsharpMask = [](TIEBitmap& picture, const filters::TUSMValues& v) {
    mytools::UnsharpMaskView(picture, unsharpParams(v));
  };
  filters::Shell().Soften = [](TIEBitmap& picture, const filters::TSoftValues& v) {
    mytools::SoftenUSM(picture, softenParams(v));
  };
  filters::Shell().ChannelBlur = [](TIEBitmap& picture, const filters::TBlurValues& v) {
    mytools::ChannelBlur(picture, v.ColorSpace, v.Channels, v.Radius);
  };
  filters::Shell().BoxBlurRows = [](TIEBitmap& picture, bool both, bool forward, int n) {
    mytools::BoxBlurRows(picture, both, forward, n);
  };
  filters::Shell().RenderFitted = [](TIEBitmap& target, const TIEBitmap& source, const TIEBitmap* overlay,
                                     const filters::TFitValues& v) {
    mytools::RenderFitted(target, source, overlay,
                          {.width = v.width, .height = v.height, .blur = v.blur, .opacity = v.opacity,
                           .fill = vcl::TColor(v.fill)});
  };
}

}  // namespace app

void TForm1::buildFilterCommands() {
  app::InstallFilterLink();
  buildLensCommands();
  buildBorderCommands();
  buildDecorationCommands();
  buildStampCommands();
  // Work on the hidden scratch view shows its progress in our status bar.
  ScratchProgressSink() = [self = QPointer<TForm1>(this)](int percent) {
    // The sink is kept outside this window, so it holds a guarded pointer; after the window is
    // gone, progress reports are dropped.
    if (self) self->Set_Progressbar1(percent);
  };
  dispatch::Register(QStringLiteral("Kontur_Form"), [](QWidget* owner) { return new TKontur_Form(owner); });
  dispatch::Register(QStringLiteral("Contur_Form"), [](QWidget* owner) { return new TContur_Form(owner); });
  dispatch::TBranchHooks blur;
  blur.AfterOk = [this](dispatch::TBranchContext& ctx) { applyBlur(ctx); };
  dispatch::Register(QStringLiteral("Blurform"), [](QWidget* owner) { return new TBlur_Form(owner); }, blur);
  buildSharpenCommands();
  buildMosaicCommands();
  buildMaskCommands();
}

// The blur of "Blurform" on the whole layer, after OK or on a repeat.
void TForm1::applyBlur(dispatch::TBranchContext& ctx) {
  auto* dlg = qobject_cast<TBlur_Form*>(ctx.dialog);
  // Guarded because the processEvents call below can close the document, which is why it is tested
  // again after that call.
  QPointer<TMDIChild> c = ctx.doc;
  if (!dlg || !c) return;
  mytools::TBusyCursor busy;
  // Hiding the dialog and letting events run clears it from the screen before the blur, which may
  // take long, blocks the window.
  dlg->hide();
  QCoreApplication::processEvents();
  if (!c) return;
  // Decides who records the undo. With an action layer the step stays empty and Undo4RGBChannel is
  // called at the end; without one, the step is opened before the pixels change and committed
  // afterwards.
  const bool action = c->templayer;
  const QString caption = dlg->UndoCaption();
  // Without an action layer the layer itself changes: its step comes first.
  TIEEditScope step;
  if (!action) step = TIEEditScope(c->Proc(), caption);
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer()) return;
  // Only the channels come from the dialog; colour space and radius are the main window's own
  // fields.
  mytools::ChannelBlur(layer.Bitmap(), BlurColorSpace, dlg->Channels(), BlurRadius);
  // A selection mask stays a grey picture of its size: its red channel.
  if (layer.Name.contains(QLatin1String("SelektionsMaske"))) {
    TIEBitmap& b = layer.Bitmap();
    for (int y = 0; y < b.Height(); ++y) {
      uint8_t* p = b.ScanLine(y);
      // Three bytes per pixel, red last. The chained assignment runs from right to left, so a
      // pixel of 10, 20, 200 becomes 200, 200, 200.
      for (int x = 0; x < b.Width(); ++x, p += 3) p[0] = p[1] = p[2];
    }
  }
  c->PictureChanged();
  if (action) Undo4RGBChannel(ctx.Sender, caption, false);
  else step.Commit();
}

void TForm1::Blur_AdvGlowButtonMouseUp(QObject* Sender) { RunOpener("Blur_AdvGlowButtonMouseUp", Sender); }

void TForm1::GaussianBur1Click(QObject* Sender) { RunOpener("GaussianBur1Click", Sender); }
void TForm1::SelOKBlur1Click(QObject* Sender) { Blur_AdvGlowButtonMouseUp(Sender); }

void TForm1::Konturenfilter1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  QCoreApplication::processEvents();
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TIEEditScope step;
  // The step is filled in through the pointer and opened before the action layer is made, so that
  // rolling it back also covers what follows.
  if (!RunPixelOperation(QStringLiteral("Median"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  TOwnedDialog<TMedian_Form> dlg(this);
  const auto* item = qobject_cast<const QAction*>(Sender);
  // Index 1 only for the menu item "Konturenfilter1". Another sender, a null one or one that is
  // not an action starts with index 0.
  dlg->Effect_RadioGroup->SetItemIndex(item && item->objectName() == QLatin1String("Konturenfilter1") ? 1 : 0);
  akt_sprache();
  const bool ok = dlg.Ok();
  if (!c) return;
  if (ok) {
    TIELayer& layer = c->Layers().CurrentLayer();
    if (layer.IsImageLayer()) {
      mytools::TBusyCursor busy;
      IEMedianFilter(layer.Bitmap(), dlg->Values());
    }
    step.Commit();
  } else {
    // Undone in reverse order of creation: first the action layer, then the step that was opened
    // before it.
    RemoveTemplayer(Sender);
    step.Rollback();
  }
  Set_Progressbar1(0);
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::Edge_AdvGlowButtonClick(QObject* Sender) { RunOpener("Edge_AdvGlowButtonClick", Sender); }

void TForm1::Konturenfinden1Click(QObject* Sender) {
  // The parameters first; a cancelled dialog leaves the radius at 0.
  const double kept = ContourRadius;
  Show_Form(Sender, QStringLiteral("Kontur_Form"), true);
  QCoreApplication::processEvents();
  // A radius of 0 serves as the sign for cancel. The old value, say 2.5, is put back so that the
  // next call does not start from 0.
  if (ContourRadius == 0) {
    ContourRadius = kept;
    return;
  }
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  c->Proc().AutoUndo = false;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("find Contur"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  // The action layer becomes its contours, grey on the view's background colour.
  TIELayer& layer = c->Layers().CurrentLayer();
  if (layer.IsImageLayer()) {
    mytools::TBusyCursor busy;
    // FindContours hands back a new picture, which then replaces the one it was read from; the
    // parameters are those the dialog left in the main window's fields.
    layer.SetBitmap(filters::FindContours(layer.Bitmap(), {.Radius = ContourRadius,
                                                           .Threshold = ContourThreshold,
                                                           .ByColour = ContourByColour,
                                                           .Ground = c->ImageEnVect->Background()}),
                    false);
  }
  step.Commit();
  Set_Progressbar1(0);
  c->ImageEnVect->Deselect();
  c->PictureChanged();
  Active_Child(false);
}

// Unlike the neighbouring commands this one opens no edit scope of its own. The undo step comes
// from RunScratchOperation, so a cancel has only the action layer to remove.
void TForm1::masksharpen1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  // 1. The dialog reads [USM]; the action layer is what it sharpens.
  TOwnedDialog<TUSM_Form> dlg(this);
  akt_sprache();
  SetTemplayer(Sender, true, false);
  if (!c) return;
  // The activation copies the current layer (now the action layer) into the preview.
  dlg->EditChannel = EditChannel;

  // 2. A right click on a document without a selection repeats with the stored settings.
  bool ok;
  if (RightClickOnDocument) {
    // The dialog is not shown in this case. Its activation is called by hand so that it prepares
    // itself as it would on screen, before Values() is read below.
    dlg->Repeat = true;
    dlg->FormActivate();
    ok = true;
  } else {
    ok = dlg.Ok();
  }
  if (!c) return;

  if (ok) {
    // 3. The whole layer, in the scratch view, then copied in as one undo step.
    mytools::TBusyCursor busy;
    QCoreApplication::processEvents();
    if (c) {
      TScratchBorrow scratch = BorrowScratchView("USMsharpen");
      if (scratch) {
        // The scratch view gets a copy, so the sharpening leaves the layer as it is until
        // RunScratchOperation brings the result back.
        scratch.Picture() = c->Layers().CurrentLayer().Bitmap();
        Set_Progressbar1(45);
        mytools::UnsharpMaskView(scratch.Picture(), unsharpParams(dlg->Values()));
        Set_Progressbar1(50);
        RunScratchOperation(scratch, QStringLiteral("USMsharpen"), true);
        c->PictureChanged();
        const QChar ch = EditChannel;
        // Luminosity blending needs all three: colour editing, the checked box and a layer above
        // index 0, since the bottom layer has nothing below it to blend with. Channel R on layer 1
        // with the box checked qualifies; on layer 0 it does not.
        const bool colourEdit = ch == 'A' || ch == 'R' || ch == 'G' || ch == 'B';
        if (colourEdit && dlg->RGBLuminanz1->isChecked() && c->Layers().LayersCurrent() > 0)
          c->Layers().CurrentLayer().Operation = ielLuminosity;
      }
    }
  } else {
    RemoveTemplayer(Sender);
  }
  // 4. Either way: the selection as it was, the bar at rest.
  if (c) filterCommandDone(c);
}

// Runs like masksharpen1Click, but without the repeat by right click, and the dialog also sets
// blend mode and opacity of the action layer.
void TForm1::maskSharpenUSMPlusClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TOwnedDialog<TUSMPlus_Form> dlg(this);
  akt_sprache();
  SetTemplayer(Sender, true, false);
  if (!c) return;
  dlg->EditChannel = EditChannel;
  if (dlg.Ok() && c) {
    mytools::TBusyCursor busy;
    TScratchBorrow scratch = BorrowScratchView("USM+sharpen");
    if (scratch) {
      scratch.Picture() = c->Layers().CurrentLayer().Bitmap();
      Set_Progressbar1(45);
      // Read once, so that the sharpening and the name of the undo step are based on the same
      // values.
      const filters::TUSMValues v = dlg->Values();
      mytools::UnsharpMaskView(scratch.Picture(), unsharpParams(v));
      Set_Progressbar1(50);
      RunScratchOperation(scratch, v.MotionBlur ? QStringLiteral("USM+movingsharpen") : QStringLiteral("USM+sharpen"),
                          true);
      // Fetched only after the scratch operation, so that the reference belongs to the layer list
      // as it is then.
      TIELayer& layer = c->Layers().CurrentLayer();
      // Colour space 3 keeps the layer's present blend mode. The luminance box is looked at last
      // and therefore wins over the mode chosen in the dialog, except on layer 0.
      if (SharpColorSpace != 3) layer.Operation = dlg->ModeOperation();
      layer.Transparency = dlg->ModeOpacity();
      if (dlg->RGBLuminanz1->isChecked() && c->Layers().LayersCurrent() > 0) layer.Operation = ielLuminosity;
      c->PictureChanged();
    }
  } else if (c) {
    RemoveTemplayer(Sender);
  }
  if (c) filterCommandDone(c);
}

void TForm1::GlaettenmitUSM1Click(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  TOwnedDialog<TUSM_Soft_Form> dlg(this);
  akt_sprache();
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("SoftUSM"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  dlg->EditChannel = EditChannel;
  if (dlg.Ok() && c) {
    TIELayer& layer = c->Layers().CurrentLayer();
    if (layer.IsImageLayer()) {
      mytools::TBusyCursor busy;
      // Works directly on the action layer, without the scratch view; the step opened above makes
      // it one undo.
      mytools::SoftenUSM(layer.Bitmap(), softenParams(dlg->Values()));
    }
    step.Commit();
  } else if (c) {
    RemoveTemplayer(Sender);
    step.Rollback();
  }
  if (c) filterCommandDone(c);
}

void TForm1::SharpPic_AdvGlowButtonMouseUp(QObject* Sender) { RunOpener("SharpPic_AdvGlowButtonMouseUp", Sender); }

// Has no dialog: the picture is worked out at once with fixed layer settings, and a failure leaves
// before the commit.
void TForm1::Comic1Click(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  mytools::TBusyCursor busy;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Comic"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  c->ImageEnVect->HideSelection();
  TIELayerList& layers = c->Layers();
  TIELayer& layer = layers.CurrentLayer();
  // The outlines darken what lies below them.
  layer.Transparency = 255;
  layer.Locked = true;
  layer.Visible = true;
  layer.Operation = ielMIN;
  // ComicPicture reports failure by false. The step is then left uncommitted, and only the common
  // clean-up runs.
  if (!layer.IsImageLayer() || !filters::ComicPicture(layer.Bitmap())) {
    filterCommandDone(c);
    return;
  }
  // The layer below takes the darker of both; the outlines stay on top as the action layer.
  const int current = layers.LayersCurrent();
  // Merging uses up the outline layer, so a full copy is taken first and inserted again at the
  // same index. With current = 2, layer 2 is merged into layer 1 and the copy becomes the new
  // layer 2. The reference taken above must not be used after the merge. Layer 0 has nothing below
  // it and skips this.
  if (current > 0) {
    const TIELayer outlines = layers[current];
    if (layers.LayersMerge(current - 1, current)) layers.LayersInsert(current, outlines);
  }
  step.Commit();
  filterCommandDone(c);
}
