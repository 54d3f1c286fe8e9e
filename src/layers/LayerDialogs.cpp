/*
 * Runs the modal dialogs that add a layer, edit a layer's properties or exchange its picture. They
 * work on the view's own layer list, so edits show while the form is still open, and a TSession
 * opened before the first change undoes them unless Keep is reached. In the form each page's
 * Changed signal leads to Apply, which stores the pages into the layer and redraws. Picture files
 * are chosen before the session starts, so a cancelled choice records no step.
 */
#include "layers/LayerDialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnView.h"

namespace layerdlg {

namespace {

// Text numbers of the dialog's own captions (the pages number theirs).
constexpr int kTagCaption = 2090, kTagGeneral = 2091, kTagKind = 2092, kTagEffects = 2097, kTagOk = 2098,
              kTagCancel = 2099;

// The caption goes in front of "-Ebene" on the kind's sheet. ielkAngle has none because the form
// builds no page for it.
QString kindCaption(TIELayerKind k) {
  switch (k) {
    case ielkImage: return QStringLiteral("Bild");
    case ielkShape: return QStringLiteral("Form");
    case ielkLine: return QStringLiteral("Label");
    case ielkPolyline: return QStringLiteral("Polygon");
    case ielkText: return QStringLiteral("Text");
    case ielkAngle: return QString();
  }
  return QString();
}

// A new layer of a kind at a place of its own inside the picture.
TIELayer makeLayer(TIELayerKind kind, const TIELayerList& list, const TIEBitmap& picture) {
  if (kind == ielkImage) return TIELayer(picture);
  TIELayer l(kind);
  struct Box {
    int x, y, w, h;
  };
  const Box box = kind == ielkShape  ? Box{100, 100, 100, 100}
                  : kind == ielkLine ? Box{100, 100, 150, 10}
                  : kind == ielkText ? Box{100, 100, 250, 40}
                                     : Box{100, 100, 200, 200};
  // A small picture gets the layer in its middle, at most half its size.
  const int pw = std::max(1, list.Width()), ph = std::max(1, list.Height());
  // Each axis is fitted by itself. A text layer (250 by 40) on a picture of 300 by 60 becomes 150
  // by 30; 100 + 150 fits into 300, so PosX stays 100, but 100 + 30 exceeds 60, so PosY becomes
  // (60 - 30) / 2 = 15. The outer max keeps a size of 1 where half of a one-pixel picture would be
  // 0.
  l.Width = std::max(1, std::min(box.w, pw / 2));
  l.Height = std::max(1, std::min(box.h, ph / 2));
  l.PosX = box.x + l.Width <= pw ? box.x : (pw - l.Width) / 2;
  l.PosY = box.y + l.Height <= ph ? box.y : (ph - l.Height) / 2;
  TIEVectorData& v = l.Vector();
  switch (kind) {
    case ielkShape:
      v.Shape = iesRectangle;
      l.Effects.FillColor = 0x0000FF;
      break;
    case ielkLine:
      v.Points = {QPointF(0, 0.5), QPointF(1, 0.5)};
      v.LineWidth = 2;
      v.EndShape = ieesArrow;
      v.LineEndSize = 12;
      v.LabelPosition = ielpStart;
      break;
    case ielkPolyline:
      IEShapeToPolygon(l, iesRoundRect);
      v.LineWidth = 2;
      break;
    case ielkText:
      v.FontSize = 20;
      // With AutoSize on, the box above is only a start: NewLayerDialog fits the layer once its
      // default text is in.
      v.AutoSize = true;
      v.WordWrap = false;
      break;
    default: break;
  }
  return l;
}

void showPictureError(const QString& path, const QString& why, bool german) {
  // The arg() with two strings fills both places in one pass, so a path that itself contains "%2"
  // is shown as it is.
  vcl::MessageDlg((german ? QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden:\n%2")
                          : QStringLiteral("The picture \"%1\" cannot be read:\n%2"))
                      .arg(path, why),
                  vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// The picture the user chooses, read; false when none was (cancel, or an
// unreadable file, whose message was shown).
bool choosePicture(bool german, TIEBitmap& picture) {
  QString file;
  if (!IEOpenPictureDialog(german ? QStringLiteral("Bild öffnen") : QStringLiteral("Open picture"), file, QString(),
                           german))
    return false;
  QString why;
  if (IELoadPictureFile(file, picture, &why)) return true;
  showPictureError(file, why, german);
  return false;
}

// One dialog session on a layer: the step recorded before it starts, the
// layers put back and the step dropped unless it is kept.
class TSession {
public:
  // The copy is taken before the step opens and before the caller changes a layer. t.View must not
  // be null; the entry functions check that first. Without a Proc, step_ stays empty.
  TSession(const TLayerDialogTarget& t, const QString& caption) : t_(t), before_(t.View->LayerList()) {
    if (t.Proc) step_ = TIEEditScope(*t.Proc, caption);
  }
  ~TSession() {
    // Runs on every way out of the caller, so an early return is enough to cancel.
    if (kept_) return;
    // The step puts everything back; without one the copy taken at the start does.
    if (!step_.Rollback()) t_.View->LayerList() = before_;
    t_.View->Update();
  }
  void Keep() {
    // Set first, so the destructor leaves the layers alone; Changed comes last, when the step is
    // committed and the view is up to date.
    kept_ = true;
    step_.Commit();
    t_.View->Update();
    if (t_.Changed) t_.Changed();
  }

private:
  // Held by reference: the target must outlive the session.
  const TLayerDialogTarget& t_;
  const TIELayerList before_;
  TIEEditScope step_;
  bool kept_ = false;
};

bool runForm(const TLayerDialogTarget& t, int layer) {
  TLayerProperties_Form dlg(t.View->window(), t.View, layer, t.German);
  if (t.Translate) t.Translate(&dlg);
  // Anything but OK returns false with the live edits still in the layer; the caller's session
  // takes them back.
  if (vcl::ShowModal(&dlg) != vcl::mrOk) return false;
  // Stores the pages once more, so that input no Changed signal has reported yet is kept too.
  dlg.Apply();
  return true;
}

}  // namespace

void ApplyNewLayerDefaults(TIELayer& l, const QStringList& lines) {
  // Lines have the form key=value. Only the first "=" divides them, so "IELP_Text=a=b" gives the
  // text "a=b", with its spaces kept. A switch is on for "1" alone; "true" or a missing value
  // turns it off. Unknown keys are passed over, text keys count only for their own kind of layer,
  // and of two lines with one key the later wins.
  for (const QString& line : lines) {
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = line.section(QLatin1Char('='), 1);
    const bool on = value.trimmed() == QLatin1String("1");
    if (key == QLatin1String("IELP_Name")) l.Name = value.left(255);
    else if (key == QLatin1String("IELP_VisibleBox")) l.VisibleBox = on;
    else if (key == QLatin1String("IELP_Cropped")) l.Cropped = on;
    else if (key == QLatin1String("IELP_Locked")) l.Locked = on;
    else if (key == QLatin1String("IELP_DrawOuter")) l.DrawOuter = on;
    else if (key == QLatin1String("IELP_AspectRatioLocked")) l.AspectRatioLocked = on;
    else if (key == QLatin1String("IELP_LabelText") && l.Kind() == ielkLine) l.Vector().Text = value;
    else if (key == QLatin1String("IELP_Text") && l.Kind() == ielkText) l.Vector().Text = value;
  }
}

// The list must hold at least one layer, since clamp needs an upper bound that is not below 0.
TLayerProperties_Form::TLayerProperties_Form(QWidget* owner, TImageEnView* view, int layer, bool german)
    : TDialogForm(owner, QStringLiteral("LayerProperties_Form"), QString()),
      view_(view),
      layer_(std::clamp(layer, 0, view->LayerList().LayersCount() - 1)),
      german_(german) {
  setWindowTitle(QStringLiteral("Ebeneneigenschaften"));
  vcl::SetTag(this, kTagCaption);
  auto* col = new QVBoxLayout(this);
  Pages = new vcl::TPageControl(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  col->addWidget(Pages);
  auto add = [this](QWidget* page, const QString& name, int tag, const QString& caption) {
    auto* sheet = Pages->AddPage(caption);
    sheet->setObjectName(name);
    sheet->SetTag(tag);
    auto* lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(0, 0, 0, 0);
    page->setParent(sheet);
    lay->addWidget(page);
    // The stretch takes the spare height, so a short page stays at the top of its sheet.
    lay->addStretch(1);
    return sheet;
  };
  General = new TGeneralPage(this);
  add(General, QStringLiteral("General_Sheet"), kTagGeneral, QStringLiteral("Allgemein"));
  const TIELayer& l = current();
  TLayerPage* kindPage = nullptr;
  // Only the page of the layer's own kind is made; Apply passes over the others as null. The
  // kind's number is added to tag 2092 and the effects sheet has 2097, so there is room for the
  // numbers 0 to 4.
  switch (l.Kind()) {
    case ielkShape: kindPage = Shape = new TShapePage(this); break;
    case ielkLine: kindPage = Line = new TLinePage(this); break;
    case ielkText: kindPage = Text = new TTextPage(this); break;
    case ielkPolyline: kindPage = Polyline = new TPolylinePage(this); break;
    case ielkImage:
      kindPage = Image = new TImagePage(this);
      connect(Image, &TImagePage::ReplacePicture, this, [this] { replacePicture(); });
      break;
    case ielkAngle: break;
  }
  // One sheet per kind, each with its own text number.
  if (kindPage)
    add(kindPage, QStringLiteral("Kind_Sheet"), kTagKind + int(l.Kind()), kindCaption(l.Kind()) + QStringLiteral("-Ebene"));
  Effects = new TEffectsPage(this);
  add(Effects, QStringLiteral("Effects_Sheet"), kTagEffects, QStringLiteral("Effekte"));
  for (TLayerPage* p : {static_cast<TLayerPage*>(General), kindPage, static_cast<TLayerPage*>(Effects)}) {
    if (!p) continue;
    // Load comes before connect, so a Changed signal sent while the controls are being filled
    // cannot start Apply with pages that are not loaded yet.
    p->Load(l);
    connect(p, &TLayerPage::Changed, this, [this] { Apply(); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->SetTag(kTagOk);
  Cancel_AdvGlowButton->SetTag(kTagCancel);
  col->addLayout(buttons);
  Init();
}

// The form keeps the index and looks the layer up on each call, so it works on the list as it
// stands then.
TIELayer& TLayerProperties_Form::current() { return view_->LayerList()[layer_]; }

void TLayerProperties_Form::Apply() {
  TIELayer& l = current();
  bool touched = false;
  for (TLayerPage* p : std::initializer_list<TLayerPage*>{General, Shape, Line, Text, Polyline, Image, Effects})
    if (p) {
      p->Store(l);
      // Asked after Store and gathered over the pages: one touched page is enough for the fit
      // below.
      touched = touched || p->Touched();
    }
  // A changed label is as large as its content, a text that sizes itself too;
  // an untouched layer stays exactly as it was.
  if (touched) IEFitVectorLayer(l);
  // The fit may have changed the size, and General would go on showing the old one.
  General->LoadGeometry(l);
  view_->Update();
}

void TLayerProperties_Form::replacePicture() {
  TIEBitmap picture;
  if (!choosePicture(german_, picture)) return;
  TIELayer& l = current();
  // A layer that already has a size keeps it; SetBitmap's second argument is true only for one
  // without.
  const bool sized = l.Width > 0 && l.Height > 0;
  l.SetBitmap(picture, !sized);
  // Both pages are read again, so the next Apply does not start from values of the old picture.
  Image->Load(l);
  General->LoadGeometry(l);
  view_->Update();
}

int NewLayerDialog(const TLayerDialogTarget& t, TIELayerKind kind, const QStringList& defaults) {
  if (!t.View || kind == ielkAngle) return -1;
  TIEBitmap picture;
  if (kind == ielkImage && !choosePicture(t.German, picture)) return -1;
  TSession session(t, QStringLiteral("Neue Ebene"));
  TIELayerList& list = t.View->LayerList();
  TIELayer l = makeLayer(kind, list, picture);
  // The defaults go in before the fit because a label's or text's content decides its size.
  ApplyNewLayerDefaults(l, defaults);
  IEFitVectorLayer(l);
  const int index = list.LayersAdd(l);
  t.View->Update();
  // On cancel the session's destructor takes the added layer out again, so the index would no
  // longer be valid.
  if (!runForm(t, index)) return -1;
  session.Keep();
  return index;
}

bool LayerPropertiesDialog(const TLayerDialogTarget& t, int layer) {
  if (!t.View) return false;
  TIELayerList& list = t.View->LayerList();
  // A negative number means the current layer.
  if (layer < 0) layer = list.LayersCurrent();
  if (layer >= list.LayersCount()) return false;
  TSession session(t, QStringLiteral("Ebeneneigenschaften"));
  if (!runForm(t, layer)) return false;
  session.Keep();
  return true;
}

bool ReplaceLayerPicture(const TLayerDialogTarget& t, int layer) {
  if (!t.View) return false;
  TIELayerList& list = t.View->LayerList();
  if (layer < 0) layer = list.LayersCurrent();
  if (layer >= list.LayersCount() || !list[layer].IsImageLayer()) return false;
  TIEBitmap picture;
  if (!choosePicture(t.German, picture)) return false;
  // There is no form here and nothing is cancelled after this point; the session serves to record
  // the step and to call Changed through Keep.
  TSession session(t, QStringLiteral("Ebenen Bild austauschen"));
  TIELayer& l = list[layer];
  // The layer keeps its place and size; the picture is stretched into it when drawn.
  const bool sized = l.Width > 0 && l.Height > 0;
  l.SetBitmap(picture, !sized);
  session.Keep();
  return true;
}

}  // namespace layerdlg
