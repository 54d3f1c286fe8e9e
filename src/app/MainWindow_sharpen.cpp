// The main window's relief and high-pass commands: "Relief" with the scratch
// view, and the dispatcher keys "ReliefSharpen", "HochpassSharpen" and
// "Hochpass" with what their OK does. Each command stores its help page
// first; F1 in the dialogs opens it.
#include <QApplication>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/Hochpass_Unit.h"
#include "filters/LocalKontrast_Unit.h"
#include "filters/PictureEffects_Unit.h"
#include "filters/Relief_Unit.h"
#include "filters/SharpProc_Unit.h"
#include "filters/SharpenPlus_Unit.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "video/SlideShow.h"

namespace {

// F1 in a filter dialog opens the page the command stored.
template <class D>
dispatch::TDialogFactory helpedFactory(TForm1* f) {
  // Captures just the window pointer, so each call builds a new dialog under the given owner. The
  // factory and the F1 handler both keep that raw pointer, so the window has to outlive them.
  return [f](QWidget* owner) -> QDialog* {
    auto* d = new D(owner);
    d->OnHelp = [f](const QString&) { f->Hilfe_InhaltClick(); };
    return d;
  };
}

}  // namespace

// Ties each dispatcher key to a dialog factory and, where needed, to a hook for OK. The hooks take
// the dialog and the document from the branch context and give up quietly if either is missing.
void TForm1::buildSharpenCommands() {
  dispatch::TBranchHooks relief;
  relief.AfterOk = [](dispatch::TBranchContext& ctx) {
    auto* d = qobject_cast<TReliefSharpen_Form*>(ctx.dialog);
    TMDIChild* c = ctx.doc;
    if (!d || !c) return;
    c->Proc().AutoUndo = false;
    mytools::TBusyCursor busy;
    TIELayer& layer = c->Layers().CurrentLayer();
    if (!layer.IsImageLayer()) return;
    if (c->templayer) {
      // The relief stays the action layer with its blend, so that it can be faded.
      d->Create_ReliefSharpen(layer.Bitmap());
      // The blend belongs to the layer, not to its pixels, so the dialog's choice must be copied
      // over or the relief would show with whatever operation the layer had before.
      layer.Operation = IEToRenderOperation(d->Operation());
    } else {
      // The relief layer merged at once into the layer below it.
      filters::ReliefSharpen(layer.Bitmap(), d->Values(), d->Typ_RadioGroup->ItemIndex());
    }
    c->PictureChanged();
  };
  dispatch::Register(QStringLiteral("ReliefSharpen"), helpedFactory<TReliefSharpen_Form>(this), relief);

  // The runner renders the sharpening inside the step "HochpassSharpen" by the dialog of the current call.
  auto sharpen = std::make_shared<QPointer<THochpassSharpen_Form>>();
  // The holder is shared: the factory below fills it, this hook reads it and AfterOk empties it.
  // Being a QPointer, it also turns null when the dialog is destroyed, so a late render call does
  // nothing.
  RunnerHooks().RenderHighPass = [sharpen] {
    THochpassSharpen_Form* d = *sharpen;
    if (!d || !ActiveChild) return;
    TIELayer& layer = ActiveChild->Layers().CurrentLayer();
    if (layer.IsImageLayer()) d->Set_Hochpass_ImageEn(layer.Bitmap());
  };
  dispatch::TBranchHooks highPass;
  // Rendering has to be finished by now, because with an empty holder RenderHighPass returns
  // without drawing.
  highPass.AfterOk = [this, sharpen](dispatch::TBranchContext& ctx) {
    *sharpen = nullptr;
    if (ctx.doc) selectionAfterFilter(ctx.doc);
  };
  auto sharpenFactory = helpedFactory<THochpassSharpen_Form>(this);
  dispatch::Register(
      QStringLiteral("HochpassSharpen"),
      [sharpen, sharpenFactory](QWidget* owner) -> QDialog* {
        // The cast holds because sharpenFactory is the instance of helpedFactory that creates
        // exactly this dialog class.
        auto* d = static_cast<THochpassSharpen_Form*>(sharpenFactory(owner));
        d->AC_Image = true;
        *sharpen = d;
        return d;
      },
      highPass);

  dispatch::TBranchHooks plain;
  plain.AfterOk = [this](dispatch::TBranchContext& ctx) {
    auto* d = qobject_cast<THochpass_Form*>(ctx.dialog);
    if (!d || !ctx.doc) return;
    // applyToLayer hides the dialog but does not destroy it, so HighPassPicture can still be
    // called on it. The lambda is run before applyToLayer returns.
    applyToLayer(ctx, [d](TIEBitmap& picture) { d->HighPassPicture(picture); });
    selectionAfterFilter(ctx.doc);
    Set_Progressbar1(0);
  };
  dispatch::Register(QStringLiteral("Hochpass"), helpedFactory<THochpass_Form>(this), plain);
  // This key and the three after it are registered without hooks of their own; only the factory
  // with its F1 link is supplied here.
  dispatch::Register(QStringLiteral("LocalKontrast"), helpedFactory<TLocalKontrast_Form>(this));
  dispatch::Register(QStringLiteral("Sharpen"), helpedFactory<TSharpProc_Form>(this));
  dispatch::Register(QStringLiteral("SharpenPlus_form"), helpedFactory<TSharpenPlus_Form>(this));
  dispatch::Register(QStringLiteral("Pictureeffects_Form"), helpedFactory<TPictureEffects_Form>(this));
}

// Hides the dialog, then runs the given filter directly on the current layer's bitmap. On a layer
// without an image the filter is left out, yet PictureChanged is still called.
void TForm1::applyToLayer(dispatch::TBranchContext& ctx, const std::function<void(TIEBitmap&)>& apply) {
  TMDIChild* c = ctx.doc;
  if (!c) return;
  if (ctx.dialog) ctx.dialog->hide();
  c->Proc().AutoUndo = false;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (layer.IsImageLayer()) {
    mytools::TBusyCursor busy;
    apply(layer.Bitmap());
  }
  c->PictureChanged();
}

// Returns the document a filter may work on, or null when the command must stop. Pending events
// run after the merge and may close or switch the document, so the active child is checked again
// and read only then.
TMDIChild* TForm1::filterCommandStart(QObject* Sender) {
  if (!Active_Child(true)) return nullptr;
  MergeTemplayer(Sender, true);
  QCoreApplication::processEvents();
  return Active_Child(true) ? ActiveChild : nullptr;
}

// The closing half for a command begun with filterCommandStart. The document is used unchecked, so
// callers must pass one that still exists.
void TForm1::filterCommandDone(TMDIChild* c) {
  selectionAfterFilter(c);
  Set_Progressbar1(0);
  c->PictureChanged();
  Active_Child(false);
}

// Drops the selection unless ActionSelActive is set, then shows the selection display again unless
// the user has hidden it.
void TForm1::selectionAfterFilter(TMDIChild* c) {
  TImageEnVect* v = c->ImageEnVect;
  if (!ActionSelActive) {
    v->Deselect();
    copy_ok(false);
  }
  // A missing menu item counts as "not hidden": the inner test is false, its negation true, and
  // the selection is shown.
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) {
    v->ShowSelection();
    if (Auswahlausblenden) Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
  }
}

// The handler's name is passed on as text, so renaming one of these methods does not change the
// string RunOpener receives.
void TForm1::sharpenStandard2Click(QObject* Sender) { RunOpener("sharpenStandard2Click", Sender); }

void TForm1::SharpenPlus1Click(QObject* Sender) { RunOpener("SharpenPlus1Click", Sender); }

void TForm1::Effects2Click(QObject* Sender) { RunOpener("Effects2Click", Sender); }

void TForm1::LocalKontrastKorrektur1Click(QObject* Sender) { RunOpener("LocalKontrastKorrektur1Click", Sender); }

void TForm1::SharpenRelief1Click(QObject* Sender) { RunOpener("SharpenRelief1Click", Sender); }

void TForm1::highpass1Click(QObject* Sender) { RunOpener("highpass1Click", Sender); }

void TForm1::Hochpass1Click(QObject* Sender) { RunOpener("Hochpass1Click", Sender); }

// Unlike the handlers above, this one runs its dialog itself. It prepares the action layer, draws
// the relief in the borrowed scratch view and brings it back through RunScratchOperation; without
// an OK it removes the action layer again.
void TForm1::ReliefClick(QObject* Sender) {
  // A QPointer, since the document can be closed while the dialog or pending events run; it is
  // tested again after each such step.
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  TOwnedDialog<TRelief_Form> dlg(this);
  dlg->OnHelp = [this](const QString&) { Hilfe_InhaltClick(); };
  akt_sprache();
  SetTemplayer(Sender, true, false);
  if (!c) return;
  const bool ok = dlg.Ok();
  if (!c) return;
  if (ok && c->Layers().CurrentLayer().IsImageLayer()) {
    mytools::TBusyCursor busy;
    TScratchBorrow scratch = BorrowScratchView("Relief");
    if (scratch) {
      // The relief is drawn on this copy, so the layer keeps its own picture until
      // RunScratchOperation.
      scratch.Picture() = c->Layers().CurrentLayer().Bitmap();
      dlg->Create_Relief(scratch.Picture());
      const bool single = EditChannel != QLatin1Char('A');
      // Declared outside the block so that the step opened there is still alive for Commit after
      // the scratch operation. With 'A' no step is opened here.
      TIEEditScope channelStep;
      if (single) {
        // The step of a channel edit holds the colour picture the palette keeps.
        c->Proc().AutoUndo = false;
        TIELayer& layer = c->Layers().CurrentLayer();
        // A copy by value, because SetBitmap replaces the layer's picture and the displayed one
        // must be put back afterwards. The step has to be opened between the two swaps.
        const TIEBitmap shown = layer.Bitmap();
        const TIEBitmap* rgb = RunnerViews().ChannelRGB;
        // Without a kept colour picture the swap is left out and the step opens on the picture as
        // displayed.
        if (rgb && !rgb->IsEmpty()) layer.SetBitmap(*rgb, false);
        channelStep = TIEEditScope(c->Proc(), QStringLiteral("Relief_Channel_") + EditChannel);
        layer.SetBitmap(shown, false);
      }
      // Only the edited channel when one is (the runner's rule "Relief").
      RunScratchOperation(scratch, QStringLiteral("Relief"), true);
      if (single) {
        // Runs before Commit, so the channel work belongs to the same step as the relief.
        RunPixelOperation(QStringLiteral("Re_Channels"), true, false);
        channelStep.Commit();
      }
    }
    if (c) {
      c->ImageEnVect->Deselect();
      Refresh_Channel(EditChannel.unicode());
      c->PictureChanged();
    }
  } else {
    // Reached on cancel, but also after OK when the current layer holds no image.
    RemoveTemplayer(Sender);
  }
  Set_Progressbar1(0);
  Active_Child(false);
}
