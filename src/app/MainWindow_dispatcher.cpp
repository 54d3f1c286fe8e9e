// TForm1::Show_Form: every dialog that changes a picture, and a number of
// information and settings windows, open here by their key. Around every key
// the same opening and closing steps run; in between the key's row of the
// table (DialogRegistry) says what the branch does.
#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QToolBar>
#include <exception>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "forms/EffectDialog.h"
#include "app/Imageprocessing_Unit.h"
#include "app/WhirlClient.h"
#include "app/MainWindow.h"
#include "vcl/Dialogs.h"
#include "vcl/Timers.h"

using namespace dispatch;

namespace {

const char* const kChannelRefusal = "Nicht mit Kanal aus Pallete möglich! Not possible with Channels !";
const char* const kJpegOnly = "Es werden nur Dateien im JPG-Format unterstützt !";
constexpr int kReleasePauseMs = 500;

bool isTextLayerName(const QString& n) {
  return n == QLatin1String("FxGlowText") || n == QLatin1String("FXTextLayer") || n == QLatin1String("FXText") ||
         n == QLatin1String("AntialiasText_Form");
}

bool isJpegName(const QString& name) {
  return name.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".JPEG"), Qt::CaseInsensitive);
}

// What one branch recorded, so that a result other than OK drops exactly that.
struct TBranchState {
  QPointer<TMDIChild> doc;
  QString caption;
  // The undo step of this call: committed once the branch has done its work;
  // every other way out of the branch puts the picture back and drops it.
  TIEEditScope step;
  bool actionMade = false;   // this call made an action layer
  bool autoUndo = true;      // the document's automatic undo before the branch
  bool haveSnapshot = false; // the current layer as it was before the branch
  int snapIndex = -1;
  int snapCount = 0;
  TIELayer snapshot;
};

}  // namespace

// ---- the steps a branch is made of -----------------------------------------------------

// The top tool-bar dock: every tool bar docked at the top of the frame. Only
// the bars this call disabled are enabled again: a bar that was disabled for
// its own reason (no multi-page document, start not finished, an outer
// dispatch still open) stays so.
static QList<QPointer<QToolBar>> disableTopDock(TForm1* f) {
  QList<QPointer<QToolBar>> disabled;
  for (QToolBar* tb : f->findChildren<QToolBar*>())
    if (f->toolBarArea(tb) == Qt::TopToolBarArea && tb->isEnabled()) {
      tb->setEnabled(false);
      disabled << tb;
    }
  return disabled;
}

static void enableTopDock(const QList<QPointer<QToolBar>>& disabled) {
  for (const QPointer<QToolBar>& tb : disabled)
    if (tb) tb->setEnabled(true);
}

// Records the branch's undo step through the operation runner, which hands
// it over open (it holds none when the runner records none: while a mask or a
// single channel is edited).
static void recordUndo(TBranchState& st, bool runLoop) {
  if (st.doc) RunPixelOperation(st.caption, runLoop, true, &st.step);
}

static void takeSnapshot(TBranchState& st) {
  if (!st.doc) return;
  TIELayerList& layers = st.doc->Layers();
  st.snapIndex = layers.LayersCurrent();
  st.snapCount = layers.LayersCount();
  st.snapshot = layers.CurrentLayer();
  st.haveSnapshot = true;
}

// A result other than OK: the action layer goes, the undo step of this call
// puts the picture back and is dropped; without a step of our own (or when it
// is no longer the newest) the layer gets its picture back from the snapshot,
// so no change survives a Cancel.
static void rollBack(TForm1* f, QObject* Sender, TBranchState& st) {
  if (!st.doc) return;
  TMDIChild* doc = st.doc;
  if (st.actionMade && doc->templayer) f->RemoveTemplayer(Sender);
  const bool undone = st.step.Rollback();
  if (!undone && st.haveSnapshot && doc->Layers().LayersCount() == st.snapCount && st.snapIndex >= 0) {
    TIELayer& now = doc->Layers()[st.snapIndex];
    if (!now.SameContent(st.snapshot)) now = st.snapshot;
  }
  doc->PictureChanged();
}

// The dialog's result view replaces the current layer's picture (the action
// layer while one exists).
static void copyBack(TMDIChild* doc, EffectDialog* eff, const TDialogKey& k) {
  if (!doc || !eff || !k.view) return;
  const QString view = QString::fromLatin1(k.view);
  const TIEBitmap* result = eff->ResultPicture(view);
  if (!result || result->IsEmpty()) return;
  TIELayer& layer = doc->Layers().CurrentLayer();
  TIEBitmap copy = *result;
  if ((k.flags & kfConvertFormat) && copy.PixelFormat() != layer.Bitmap().PixelFormat())
    copy.ConvertTo(layer.Bitmap().PixelFormat());
  layer.SetBitmap(copy, true);
  eff->ResultTaken(view);
  doc->PictureChanged();
}

// ---- opening step 3: the fade dialog ------------------------------------------------------

static void runFadeDialog(TForm1* f, QObject* Sender) {
  // Fading needs a document with an action layer to fade.
  if (!f->Active_Child(true)) return;
  const TDialogFactory* factory = FactoryOf(QStringLiteral("MergeActionLayer"));
  if (!factory) return;
  QDialog* dlg = (*factory)(f);
  if (!dlg) return;
  f->akt_sprache();
  const int r = vcl::ShowModal(dlg);
  if (auto* form = qobject_cast<TDialogForm*>(dlg)) form->FormClose();
  f->Active_Child(true);
  if (r == vcl::mrOk) {
    if (ActiveChild) ActiveChild->brushobj = -1;
    f->MergeTemplayer(Sender, true);
  } else if (ActionSelActive && ActiveChild) {
    ActiveChild->ImageEnVect->SetMouseInteract(miScroll | miSelect);
  }
  dlg->hide();
  dlg->deleteLater();
}

// ---- the radial blur through its companion program ------------------------------------------

static void runCompanion(TForm1* f, QObject* Sender, TBranchState& st) {
  const TIEBitmap& bmp = st.doc->Layers().CurrentLayer().Bitmap();
  const int w = bmp.Width(), h = bmp.Height();
  const TIEPixelFormat pf = bmp.PixelFormat();
  // The wait keeps the interface alive: the document may close meanwhile.
  const whirl::TWhirlOutcome out = whirl::RunWhirl(bmp.ToQImage(), StyleName);
  if (!st.doc) return;
  if (out.result == whirl::TWhirlResult::Applied) {
    TIEBitmap result = TIEBitmap::FromQImage(out.picture);
    TIELayer& layer = st.doc->Layers().CurrentLayer();
    if (result.Width() == w && result.Height() == h && layer.Bitmap().Width() == w && layer.Bitmap().Height() == h) {
      if (result.PixelFormat() != pf) result.ConvertTo(pf);
      layer.SetBitmap(result, false);
      st.doc->PictureChanged();
      st.step.Commit();
      return;
    }
    vcl::MessageDlg(LangOffset == app::kGermanOffset ? QStringLiteral("MV_Whirl hat ein Bild anderer Größe zurückgegeben.")
                                                     : QStringLiteral("MV_Whirl returned a picture of another size."),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
  } else if (out.result == whirl::TWhirlResult::Failed) {
    vcl::MessageDlg(out.message, vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  rollBack(f, Sender, st);
}

// ---- the dialog's run and its result ----

static void runDialog(TForm1* f, QObject* Sender, const TDialogKey& k, const TDialogFactory& factory,
                      TBranchState& st, bool repeat) {
  if (k.help) f->hhTopic = QString::fromLatin1(k.help);
  QDialog* dlg = factory(f);
  if (!dlg) {
    rollBack(f, Sender, st);
    return;
  }
  auto* eff = qobject_cast<EffectDialog*>(dlg);
  if (eff && st.doc) eff->SetAutoUndoBefore(st.autoUndo);
  // F1 in the dialog opens the row's help page unless the dialog names its own.
  if (auto* form = qobject_cast<TDialogForm*>(dlg); form && form->HelpTopic.isEmpty() && k.help)
    form->HelpTopic = QString::fromLatin1(k.help);
  f->LastDispatchedDialog = dlg;
  // Released at the end of the branch, also when the branch fails; the
  // modeless dialog is let go of (it releases itself).
  struct TRelease {
    QPointer<QDialog> dlg;
    bool paused = false;
    ~TRelease() {
      if (!dlg) return;
      dlg->hide();
      if (!paused) {
        dlg->deleteLater();
        return;
      }
      // A pause, not a sleep: the interface stays alive while the dialog's
      // last repaints run, then the dialog goes.
      auto* pause = new vcl::TTimer(dlg, kReleasePauseMs, false);
      pause->setObjectName(QStringLiteral("ReleasePause"));
      QPointer<QDialog> d = dlg;
      pause->OnTimer = [d] {
        if (d) d->deleteLater();
      };
      pause->SetEnabled(true);
    }
  } release{dlg, (k.flags & kfReleasePause) != 0};
  if (k.language != TLanguage::None) f->akt_sprache();
  if (k.language == TLanguage::Dialog) f->Set_Akt_Sprache(dlg);

  // Preparations of single rows before the run.
  if (k.flags & kfAbout) {
    f->warnung = false;
    if (auto* t = dlg->findChild<vcl::TTimer*>(QStringLiteral("Timer2"))) t->SetEnabled(false);
    if (auto* p = dlg->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))) {
      p->setValue(0);
      p->hide();
    }
  }
  if ((k.flags & kfFirstActivation) && eff) eff->SetFirstActivation(true);
  if (k.flags & kfIptc) dlg->setProperty("tn", false);
  if ((k.flags & kfDocPicture) && eff && st.doc)
    eff->ReceiveDocumentPicture(QString::fromLatin1(k.view), st.doc->Layers().CurrentLayer().Bitmap());

  if (k.pattern == TPattern::Modeless) {
    // The dialog finishes on its own; the undo step and the action layer stay for it.
    st.step.Commit();
    f->Black_Form = dlg;
    release.dlg = nullptr;
    dlg->setModal(false);
    dlg->show();
    return;
  }

  TBranchContext ctx;
  ctx.key = &k;
  ctx.Sender = Sender;
  ctx.dialog = dlg;
  ctx.doc = st.doc;
  ctx.repeat = repeat;
  ctx.step = &st.step;
  const TBranchHooks* hooks = HooksOf(QString::fromLatin1(k.key));

  int result;
  if (repeat) DialogRepeatApply = true;
  if (hooks && hooks->Prepare && st.doc) hooks->Prepare(ctx);
  if (repeat) {
    // Recomputes the result with the stored settings without showing the dialog.
    if (eff) eff->FormActivate();
    result = vcl::mrOk;
  } else if (hooks && hooks->Run) {
    result = hooks->Run(ctx);
  } else {
    result = vcl::ShowModal(dlg);
  }
  if (auto* form = qobject_cast<TDialogForm*>(dlg)) form->FormClose();
  const bool ok = result == vcl::mrOk;
  DialogRepeatApply = ok;
  ctx.doc = st.doc;  // the document may have gone while the dialog was open

  if (ok && st.doc) {
    if (k.flags & kfHideAfterOk) dlg->hide();
    if (k.flags & kfProcessEvents) QCoreApplication::processEvents();
    DialogRepeatApply = false;
    if (k.undo == TUndo::AfterOk || k.undo == TUndo::AfterOkRule) recordUndo(st, k.undo == TUndo::AfterOkRule);
    if (k.action == TAction::AfterOk) {
      f->SetTemplayer(Sender, true, false);
      st.actionMade = st.doc && st.doc->templayer;
    }
    if (k.pattern == TPattern::CopyBack) copyBack(st.doc, eff, k);
    if (k.flags & kfSepiaOp) LastLayerOperation = dlg->property("op").toInt();
    if (hooks && hooks->AfterOk) hooks->AfterOk(ctx);
    if (k.flags & kfRepaint) st.doc->PictureChanged();
    st.step.Commit();
  } else if (ok) {
    DialogRepeatApply = false;
    if (hooks && hooks->AfterOk) hooks->AfterOk(ctx);
  } else {
    DialogRepeatApply = false;
    if (ChangesPicture(k)) rollBack(f, Sender, st);
  }
  if (k.flags & kfProgressReset) f->Set_Progressbar1(0);
  // Removing the action layer switched it off again; left off, later
  // commands would record no undo step.
  if (eff && eff->Variant() == effect::TVariant::LivePreview && st.doc) st.doc->Proc().AutoUndo = st.autoUndo;
}

// ---- one key's branch ----------------------------------------------------------------------

static void runBranch(TForm1* f, QObject* Sender, const TDialogKey& k) {
  if (k.maskTest && GrayLayerActive) return;
  if (k.pattern == TPattern::Nothing || k.pattern == TPattern::FadeDialog) return;
  f->Active_Child(true);
  TBranchState st;
  st.doc = ActiveChild;
  if (NeedsDocument(k) && !st.doc) return;

  const TDialogFactory* factory = FactoryOf(QString::fromLatin1(k.key));
  if (!factory && k.pattern != TPattern::Companion) return;

  if ((k.flags & kfChannelTest) && IsSingleChannel(EditChannel)) {
    vcl::MessageDlg(QString::fromUtf8(kChannelRefusal), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  if ((k.flags & kfJpegOnly) && st.doc && !FromPictureBrowser(Sender) &&
      !isJpegName(st.doc->Caption()) && !isJpegName(st.doc->openfilename)) {
    vcl::ShowMessage(QString::fromUtf8(kJpegOnly));
    return;
  }

  if (st.doc) st.autoUndo = st.doc->Proc().AutoUndo;
  const bool paste = st.doc && st.doc->SelPaste;
  const bool repeat = (k.flags & kfRepeat) && RightClickOnDocument;
  TImageEnVect* view = st.doc ? st.doc->ImageEnVect : nullptr;

  if ((k.flags & kfColorSelRect) && view && view->Selected())
    ColorSelRect = {view->SelX1(), view->SelY1(), view->SelX2(), view->SelY2()};

  // Before the dialog: the undo step and the action layer of the row.
  st.caption = UndoCaption(k, view && view->Selected());
  const bool pasteSkips = paste && k.action == TAction::BeforeUnlessPaste;
  const bool actionBefore = k.action == TAction::Before || (k.action == TAction::BeforeUnlessPaste && !paste);
  // The new action layer commits one still pending (mergelayer False); that
  // happens before the undo step, so that Cancel's undo does not bring the
  // committed layer back behind the bookkeeping's back.
  if (actionBefore && st.doc && st.doc->templayer) f->MergeTemplayer(Sender, true);
  if (ChangesPicture(k)) takeSnapshot(st);
  if (k.undo == TUndo::Before && !pasteSkips) recordUndo(st, false);
  if (actionBefore) {
    f->SetTemplayer(Sender, true, false);
    st.actionMade = st.doc && st.doc->templayer;
  }

  if (k.pattern == TPattern::Companion) {
    try {
      runCompanion(f, Sender, st);
    } catch (...) {
      rollBack(f, Sender, st);
      throw;
    }
    return;
  }

  // From here on something of ours may stand in the document: whatever goes
  // wrong, Cancel's rule holds and the picture is put back.
  try {
    runDialog(f, Sender, k, *factory, st, repeat);
  } catch (...) {
    rollBack(f, Sender, st);
    throw;
  }
}

// ---- the dispatcher ------------------------------------------------------------------------

void TForm1::Show_Form(QObject* Sender, const QString& FormStr, bool mergelayer) {
  // Opening steps.
  const bool outerMaskEdit = MaskEditActive;
  const QList<QPointer<QToolBar>> dock = disableTopDock(this);
  GrayLayerActive = false;
  Active_Child(true);
  QPointer<TMDIChild> maskDoc;
  int maskIndex = -1;
  TIEPixelFormat maskFormat = ie8g;
  if (ActiveChild && ActiveChild->CurrentLayerIsMask()) {
    GrayLayerActive = true;
    MaskEditActive = true;
    maskDoc = ActiveChild;
    maskIndex = ActiveChild->CurrentLayerIndex();
    TIELayer& layer = ActiveChild->Layers().CurrentLayer();
    maskFormat = layer.Bitmap().PixelFormat();
    layer.IsMask = false;
    if (maskFormat != ie24RGB) layer.Bitmap().ConvertTo(ie24RGB);
  }
  const TDialogKey* k = FindDialogKey(FormStr);
  if (k && k->pattern == TPattern::FadeDialog) {
    if (!GrayLayerActive) runFadeDialog(this, Sender);
  } else if (mergelayer) {
    MergeTemplayer(Sender, true);
  }

  // Dispatch: a key that equals none of the table's does nothing more.
  if (k) {
    try {
      runBranch(this, Sender, *k);
    } catch (const std::exception& e) {
      if (!(k->flags & kfSwallowErrors))
        vcl::MessageDlg(QString::fromLocal8Bit(e.what()), vcl::TMsgDlgType::mtError, vcl::mbOK);
    } catch (...) {
      if (!(k->flags & kfSwallowErrors))
        vcl::MessageDlg(QStringLiteral("Unbekannter Fehler / unknown error"), vcl::TMsgDlgType::mtError, vcl::mbOK);
    }
  }

  // Closing steps.
  enableTopDock(dock);
  if (Active_Child(false)) {
    TMDIChild* doc = ActiveChild;
    TImageEnVect* v = doc->ImageEnVect;
    if (!Auswahlausblenden || !Auswahlausblenden->isChecked()) {
      v->ShowSelection();
      if (Auswahlausblenden) Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
    }
    TIELayer& layer = doc->Layers().CurrentLayer();
    const bool textLayer = isTextLayerName(layer.Name);
    layer.Locked = !textLayer;
    layer.VisibleBox = textLayer;
    if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(textLayer);
    if (DispatcherHooks().LyrsMoveMouseUp) DispatcherHooks().LyrsMoveMouseUp(this);
    doc->PictureChanged();
  }
  // The layer that was a mask becomes one again: the one we converted, even
  // if the dialog made another layer or document current meanwhile.
  if (maskDoc && maskIndex >= 0 && maskIndex < maskDoc->LayerCount()) {
    TIELayer& m = maskDoc->Layers()[maskIndex];
    if (maskFormat != ie24RGB && m.Bitmap().PixelFormat() != maskFormat) m.Bitmap().ConvertTo(maskFormat);
    m.IsMask = true;
    maskDoc->PictureChanged();
  }
  // A dispatch from inside an open dialog leaves the outer call's mask edit on.
  MaskEditActive = outerMaskEdit;
  Set_Progressbar1(0);
  if (Active_Child(true) && ActiveChild->SelPaste) {
    TMDIChild* doc = ActiveChild;
    TIELayer& layer = doc->Layers().CurrentLayer();
    layer.VisibleBox = true;
    doc->ImageEnVect->SetForceALTkey(true);
    layer.Locked = false;
    layer.Selected = true;
    if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(true);
    if (Objekteselektieren1) Objekteselektieren1->setChecked(false);
    if (DispatcherHooks().LyrsMoveMouseUp) DispatcherHooks().LyrsMoveMouseUp(Sender);
    doc->PictureChanged();
  }
}
