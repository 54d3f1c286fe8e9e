// The layer palette's adjustment and fill layers: a new layer of a slot kind
// takes the first free settings slot and runs that slot's window; a double
// click reopens the window the layer was made with. The windows belong to
// their subsystems (LyrSettingSlots.h); the palette gives them their caption
// and name, prepares the views their kind uses and takes the result on OK.
#include <QDialog>
#include <QListWidget>
#include <QSignalBlocker>

#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

using layerpalette::Hooks;

namespace {

TIEEditScope slotStepOf(const QString& caption) {
  TImageEnProc* proc = Hooks().CurrentProc ? Hooks().CurrentProc() : nullptr;
  return proc ? TIEEditScope(*proc, caption) : TIEEditScope();
}

bool isKind(const lyrslots::TSlotKind& k, const char* word) { return qstrcmp(k.Kind, word) == 0; }

}  // namespace

void TLayer_Option_Form::SlotKindsAvailable() {
  const std::pair<vcl::TMenuItem*, const char*> items[] = {
      {Verlaufsebene2, "Verlauf"},       {VerlausUmsetzung1, "Verlaufsumsetzung"},
      {VolltonEbene1, "Vollton"},        {MusterEbene1, "Muster"},
      {Gradationskurven1, "Curves"},     {FarbtonSttigung1, "FarbKorr"},
      {SelektiveFarbkorrektur1, "SelColorKorr"},
  };
  for (const auto& [item, kind] : items)
    if (item) item->setEnabled(lyrslots::Available(QString::fromLatin1(kind)));
}

void TLayer_Option_Form::FreeLyrSettingForms(const QString& LyrFormName) {
  Q_UNUSED(LyrFormName);
  LaySetListBox->clear();
  lyrslots::FreeUnused();
  LaySetListBox->addItems(lyrslots::Listing());
}

void TLayer_Option_Form::newOrChangeSlotLayer(TImageEnView* c, const lyrslots::TSlotKind& kind, int change) {
  const QString word = QString::fromLatin1(kind.Kind);
  TIELayerList& layers = c->LayerList();
  TLyrSettingWindow* w = nullptr;
  TIEEditScope step;
  if (change == 0) {
    if (CurLyrSlot > kLyrSlotCount) {
      vcl::MessageDlg(isKind(kind, "Muster") ? QStringLiteral("Es sind nur maximal %1 Einstellebenen möglich !")
                                                   .arg(kLyrSlotCount)
                                             : QStringLiteral("Es sind nur maximal 10 Füllebenen möglich !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return;
    }
    if ((isKind(kind, "Verlauf") || isKind(kind, "Verlaufsumsetzung")) && Hooks().HelpTopic)
      Hooks().HelpTopic(QStringLiteral("farbverlauf.html"));
    w = lyrslots::TakeWindow(word, CurLyrSlot, this);
    if (!w) return;  // no window of this kind yet: its command is disabled
    QDialog* d = w->Dialog();
    d->setWindowTitle(QString::fromLatin1(kind.CaptionPrefix) + QString::number(CurLyrSlot));
    d->setObjectName(QString::fromLatin1(kind.NamePrefix) + QString::number(CurLyrSlot));
    // The windows of the gradient kinds start from the current layer's picture.
    const TIEBitmap& pic = layers.CurrentLayer().Bitmap();
    if (isKind(kind, "Verlauf") || isKind(kind, "Verlaufsumsetzung")) {
      if (TImageEnView* src = w->Source_ImageEnView()) {
        src->IEBitmap() = pic;
        src->IEBitmap().EnsureAlphaChannel();
        src->Update();
      }
    }
    if (isKind(kind, "Verlauf")) {
      if (TImageEnView* g = w->Gradient_ImageEnView()) {
        g->LayerList().LayersAdd(pic);
        g->LayerList().SetLayersCurrent(0);
        g->IEBitmap() = pic;
        g->Update();
      }
      w->SetAlphaEnabled(true);
    }
    if (isKind(kind, "Verlaufsumsetzung")) w->SetAlphaEnabled(false);
    if (!isKind(kind, "Curves") && Hooks().ApplyLanguage) Hooks().ApplyLanguage();
    step = slotStepOf(QStringLiteral("Neue Ebene"));
    makeSlotLayer(c, kind);
    layers.CurrentLayer().Name = QString::fromLatin1(kind.LayerPrefix) + QString::number(layers.LayersCurrent());
  } else {
    if (!isKind(kind, "Muster")) CurLyrSlot = layers.CurrentLayer().Tag & 0xFF;
    w = lyrslots::BoundKind(CurLyrSlot, c) == word ? lyrslots::Window(word, CurLyrSlot) : nullptr;
    if (!w) {
      // Not a taken slot of this document: the layer is edited like any other.
      NewOrChange_Layer(QStringLiteral("Change"), 1);
      return;
    }
    step = slotStepOf(QStringLiteral("Ebeneneigenschaften"));
  }
  RefreshLayerControls();
  w->BeginRun(TLyrSlotRun{c, CurLyrSlot, word, change});
  const bool ok = vcl::ShowModal(w->Dialog()) == vcl::mrOk;
  if (ok) {
    slotOK(c, kind, *w);
    step.Commit();
    changed();
    if (Hooks().UndoChanged) Hooks().UndoChanged();
    RefreshLayerControls();
    return;
  }
  if (change != 0) {
    step.Fold();  // what the window did while it ran stays its own business
    return;
  }
  // Cancel of a new layer: the slot and the layer go again.
  lyrslots::Release(CurLyrSlot);
  const int index = layers.LayersCurrent();
  if (!step.Rollback() && index > 0) c->LayersRemove(index);
  {
    const QSignalBlocker quiet(LayerDeckung_AdvTrackBar);
    LayerDeckung_AdvTrackBar->SetPosition(int(vcl::Round(savedOpacity_ / 2.55L)));
  }
  w->Dialog()->close();
  c->Update();
  RefreshLayerControls();
}

void TLayer_Option_Form::makeSlotLayer(TImageEnView* c, const lyrslots::TSlotKind& kind) {
  TIELayerList& layers = c->LayerList();
  savedOpacity_ = layers.CurrentLayer().Transparency;
  slotOrigin_ = QPoint(0, 0);
  if (c->Selected() && layers.CurrentLayer().IsImageLayer()) {
    slotOrigin_ = QPoint(c->SelX1(), c->SelY1());
    layers.LayersCreateFromSelection(c->Selection().Mask());
  } else if (kind.CopyLayer || isKind(kind, "Muster")) {
    TIELayer copy = layers.CurrentLayer();
    layers.LayersAdd(copy);
  } else {
    layers.SetLayersCurrent(0);
    layers.LayersAdd(ielkImage);
    layers.AlignCurrentToBelow();
  }
  // The layer made from a selection holds only the selection's box: the gradient fills all of it.
  slotFillRect_ = layers.CurrentLayer().Bitmap().Rect();
  lyrslots::Take(CurLyrSlot, QString::fromLatin1(kind.Kind), c, layers.LayersCurrent());
  layers.CurrentLayer().Tag = CurLyrSlot;
  c->Update();
  if (Hooks().NeutralTool) Hooks().NeutralTool();
}

void TLayer_Option_Form::slotOK(TImageEnView* c, const lyrslots::TSlotKind& kind, TLyrSettingWindow& w) {
  TIELayerList& layers = c->LayerList();
  TIELayer& l = layers.CurrentLayer();
  if (isKind(kind, "Muster")) {
    if (TImageEnView* v = w.ImageEnView1()) {
      // Content and properties come from the window; the slot's Tag stays.
      const int tag = l.Tag;
      l = v->LayerList().CurrentLayer();
      l.Tag = tag;
      l.Name = QStringLiteral("Muster") + QString::number(layers.LayersCurrent());
      l.PosX = slotOrigin_.x();
      l.PosY = slotOrigin_.y();
      l.Selected = true;
    }
  } else if (isKind(kind, "Verlauf")) {
    if (TImageEnView* g = w.Gradient_ImageEnView()) {
      const TIEBitmap& grad = g->IEBitmap();
      TIEBitmap& pic = l.Bitmap();
      if (w.AlphaChecked()) {
        // The gradient's grey values become the layer's alpha over the fill rectangle.
        TIEBitmap stretched(slotFillRect_.width(), slotFillRect_.height());
        stretched.StretchDraw(grad, stretched.Rect());
        for (int y = 0; y < stretched.Height(); ++y) {
          const int py = slotFillRect_.top() + y;
          if (py < 0 || py >= pic.Height()) continue;
          for (int x = 0; x < stretched.Width(); ++x) {
            const int px = slotFillRect_.left() + x;
            if (px >= 0 && px < pic.Width()) pic.SetAlpha(px, py, IELuma601(stretched.Pixel(x, y)));
          }
        }
      } else {
        l.Transparency = int(vcl::Trunc(w.DeckungGradient() * 2.55L));
        pic.StretchDraw(grad, slotFillRect_);
      }
    }
  } else if (isKind(kind, "Curves")) {
    if (TImageEnView* v = w.ImageEnView1()) l.Bitmap() = v->IEBitmap();
    c->Update();
    RefreshLayerControls();
  }
  c->Update();
}
