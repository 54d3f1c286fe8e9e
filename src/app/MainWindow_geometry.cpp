// The main window's orientation commands: mirroring, the fixed and free
// rotations, the rotate button, the mirrored doubling, the resolution, and
// the entries of straightening along a line and of the perspective
// correction.
#include <QGuiApplication>
#include <QMouseEvent>

#include "adjust/GeometryRules.h"
#include "adjust/RotatePreview_Form.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/OwnedDialog.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "text/TransformDialog.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"

namespace {

// The tool modes in which the mouse draws a selection.
constexpr TIEMouseInteract kSelectionModes =
    miSelect | miSelectPolygon | miSelectCircle | miSelectMagicWand | miSelectLasso | miSelectZoom;

// A picture of that size can be made.
bool sizeAllowed(qint64 w, qint64 h) {
  // The sides are 64-bit so that their product cannot wrap: 100000 x 100000 is 10,000,000,000,
  // beyond 32 bits. Zero or negative sides are refused, and both side limits are tested before the
  // product.
  return w > 0 && h > 0 && w <= TImageEnIO::MaxSide && h <= TImageEnIO::MaxSide && w * h <= TImageEnIO::MaxPixels;
}

}  // namespace

// ---- mirror and the fixed rotations ----

void TForm1::flipCurrentLayer(QObject* Sender, bool vertical) {
  // The action layer is merged before anything else, so the mirroring meets the layer that is
  // current afterwards; that is why the document is asked for only after it.
  MergeTemplayer(Sender, true);
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  TMDIChild* doc = ActiveChild;
  doc->Proc().Flip(vertical ? fdVertical : fdHorizontal);
  doc->PictureChanged();
  Active_Child(false);
  hhTopic = QStringLiteral("kippen.htm");
  img_save = false;
}

// Passes false for vertical, so this command mirrors with fdHorizontal, and the one below with
// fdVertical.
void TForm1::Flipdown1click(QObject* Sender) { flipCurrentLayer(Sender, false); }

void TForm1::Flipright1Click(QObject* Sender) { flipCurrentLayer(Sender, true); }

// Positive angles turn to the left: the left command passes 90, the right one -90. The merge comes
// first, so the layer current after it is the one that turns.
void TForm1::rotateCurrentLayer(QObject* Sender, double angle) {
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  if (Undo_AdvGlowButton) Undo_AdvGlowButton->setEnabled(true);
  if (Undo2) Undo2->setEnabled(true);
  img_save = false;
  doc->Proc().Background = TRGB{255, 255, 255};
  // Quarter turns move whole pixels: no antialiasing.
  doc->Proc().Rotate(angle, false);
  doc->PictureChanged();
  Set_Progressbar1(0);
  info(doc, doc->PixelFormat());
}

void TForm1::Rotate90left1Click(QObject* Sender) { rotateCurrentLayer(Sender, 90); }

void TForm1::rotate90rigth1Click(QObject* Sender) { rotateCurrentLayer(Sender, -90); }

void TForm1::rotate1801Click(QObject* Sender) { rotateCurrentLayer(Sender, 180); }

// ---- the rotate button ----

void TForm1::Rotate_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  if (documentRefuses(true)) return;
  // The triangle mirror turns its own fresh layer: nothing to commit then.
  if (!Sender || Sender->objectName() != QLatin1String("Triangel_AdvGlowButton")) MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  const bool right = Button == Qt::RightButton;
  if (v->SelObjectsCount() > 0) {
    // Selected objects turn instead of the picture, the last selected first:
    // left 90 degrees (three clockwise quarters), right 270 (one).
    const std::vector<int> objects = v->SelObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      for (int k = 0; k < (right ? 1 : 3); ++k) v->RotateObject90(*it);
    v->Update();
    return;
  }
  // The right button gives the sign, Shift the size: left is 90, left with Shift 45, right -90 and
  // right with Shift -45.
  const double angle = (right ? -1 : 1) * (Shift & Qt::ShiftModifier ? 45 : 90);
  TIELayerList& layers = doc->Layers();
  const int index = layers.LayersCurrent();
  {
    TIEEditScope step(doc->Proc(), QStringLiteral("Rotate"));
    const bool autoUndo = doc->Proc().AutoUndo;
    // Rotation and the optional crop shall be one undo, which the step around them provides. The
    // processor's own undo is off meanwhile and gets its former value back before the commit.
    doc->Proc().AutoUndo = false;
    // The bottom layer is turned through the processor, with white as the ground for uncovered
    // corners. A higher layer gets its angle as a property first, and LayersFixRotations then
    // applies it for that index.
    if (index == 0) {
      doc->Proc().Background = TRGB{255, 255, 255};
      doc->Proc().Rotate(angle, Prefs.RotateAntialiased());
    } else {
      layers.CurrentLayer().Rotate = angle;
      layers.LayersFixRotations(index);
    }
    if (Prefs.ClearAfterRotation) doc->Proc().CropTransparentBorder();
    doc->Proc().AutoUndo = autoUndo;
    step.Commit();
  }
  TIOParams& params = DocumentIOParams(doc);
  // In EXIF, orientation 1 means upright. An old value would make a viewer turn the already
  // rotated picture once more.
  if (params.EXIF_HasEXIFData) params.EXIF_Orientation = 1;
  doc->PictureChanged();
  Active_Child(false);
  Set_Progressbar1(0);
  info(doc, doc->PixelFormat());
  hhTopic = QStringLiteral("drehen.htm");
}

// ---- free rotation ----

void TForm1::RotateFine_AdvGlowButtonClick(QObject* Sender) {
  if (documentRefuses(true)) return;
  MergeTemplayer(Sender, true);
  hhTopic = QStringLiteral("drehen.htm");
  // A missing sender counts as standard; only the item "Rotate21" asks for the preview dialog
  // directly.
  const bool standard = !Sender || Sender->objectName() != QLatin1String("Rotate21");
  // The free-rotation window, while it is there; else the preview dialog.
  if (standard && dispatch::IsRegistered(QStringLiteral("Rotate_Form"))) {
    Show_Form(Sender, QStringLiteral("Rotate_Form"), true);
  } else {
    rotateWithPreview(Sender);
  }
  Set_Progressbar1(0);
  if (Active_Child(true)) info(ActiveChild, ActiveChild->PixelFormat());
  Active_Child(false);
}

void TForm1::rotiere_AngelXClick(QObject* Sender) {
  MergeTemplayer(Sender, true);
  if (documentRefuses(true)) return;
  hhTopic = QStringLiteral("drehen.htm");
  rotateWithPreview(Sender);
  Set_Progressbar1(0);
  if (Active_Child(true)) info(ActiveChild, ActiveChild->PixelFormat());
  Active_Child(false);
}

void TForm1::rotateWithPreview(QObject*) {
  QPointer<TMDIChild> doc = ActiveChild;
  if (!doc) return;
  // The step is opened before the dialog, and its name carries the next number: with 3 steps in
  // the history it is "Rotieren4".
  TIEEditScope step(doc->Proc(), QStringLiteral("Rotieren%1").arg(doc->Proc().UndoCount() + 1), EditChannel == 'A');
  TOwnedDialog<TRotatePreview_Form> dlg(this);
  akt_sprache();
  if (!dlg.Ok() || !doc) return;  // the step goes again
  TImageEnVect* v = doc->ImageEnVect;
  // Painting stays locked through rotating, cropping and the commit, so no half-finished state is
  // drawn. Each path added between here and UnlockPaint has to release the lock as well.
  v->LockPaint();
  {
    mytools::TBusyCursor busy;
    const bool autoUndo = doc->Proc().AutoUndo;
    doc->Proc().AutoUndo = false;
    // Must be set before Rotate, which fills the corners with it unless the dialog asked for
    // transparent ones.
    doc->Proc().Background = dlg->Background();
    doc->Proc().Rotate(dlg->Angle(), dlg->Antialiased(),
                       dlg->TransparentCorners() ? TImageEnProc::TCorners::Transparent
                                                 : TImageEnProc::TCorners::Background);
    doc->Layers().LayersFixRotations(-1);
    v->Deselect();
    copy_ok(false);
    // Comes after Deselect, because the crop sets a selection of its own, and before AutoUndo is
    // restored, so that it belongs to the same step.
    if (Prefs.ClearAfterRotation) cropRotationCorners(doc);
    doc->Proc().AutoUndo = autoUndo;
  }
  step.Commit();
  v->UnlockPaint();
  doc->PictureChanged();
}

void TForm1::cropRotationCorners(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  // The box of the pixels that are not transparent, one pixel in from each side.
  OpaqueBounds = {999999999, 999999999, 0, 0};
  RunPixelOperation(QStringLiteral("Skew_RotTransRect"), true, false);
  // The bounds start inverted, left and top huge, right and bottom 0, so that found pixels can
  // pull them into place. If the operation finds none, right stays below left and nothing is
  // cropped. A box with right equal to left or bottom equal to top is skipped too.
  if (OpaqueBounds.Right > OpaqueBounds.Left && OpaqueBounds.Bottom > OpaqueBounds.Top) {
    v->Select(OpaqueBounds.Left, OpaqueBounds.Top, OpaqueBounds.Right, OpaqueBounds.Bottom);
    doc->Proc().CropSel();
  }
  v->Deselect();
}

// ---- mirrored doubling ----

void TForm1::Mirror_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  if (documentRefuses(true)) return;
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  // An active selection tool is exchanged for the move tool before the picture changes its size.
  if (doc->ImageEnVect->MouseInteract() & kSelectionModes) Move_AdvGlowButtonClick(Sender);
  const TIEBitmap& bg = doc->Layers()[0].Bitmap();
  // The bottom layer's size decides whether doubling is allowed. On refusal the command ends
  // before an undo step exists, with the zoom index and zoom filter reset.
  usememory = geometry::DoublingAllowed(bg.Width(), bg.Height());
  if (!usememory) {
    vcl::MessageDlg(QStringLiteral("Neue Bildgröße > 250MB, keine Vergrößerung möglich !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    ZoomIndex = 0;
    doc->ImageEnVect->SetZoomFilter(rfNone);
    return;
  }
  const bool vertical = Button == Qt::RightButton;
  TIEEditScope step;
  if (!RunPixelOperation(vertical ? QStringLiteral("CopyAndFlipVert") : QStringLiteral("CopyAndFlipHoriz"), false, true,
                         &step))
    return;
  try {
    // The right button doubles vertically, the left one horizontally, and Shift turns the last
    // flag from true to false. A false result or a lack of memory leaves without a commit, so the
    // picture does not stay half changed.
    if (!IEMirrorDouble(doc->Layers(), vertical, !(Shift & Qt::ShiftModifier))) return;
  } catch (const std::bad_alloc&) {
    vcl::MessageDlg(mytools::LoadResText(4561 + LangOffset), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  step.Commit();
  doc->PictureChanged();
  info(doc, doc->PixelFormat());
  Active_Child(false);
}

// Stands for a left click without Shift, hence the horizontal doubling with the flag true.
void TForm1::Spiegeln1Click(QObject* Sender) { Mirror_AdvGlowButtonMouseDown(Sender, Qt::LeftButton, {}); }

// ---- resolution ----

void TForm1::DPIaendern1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TIOParams& params = DocumentIOParams(doc);
  QString value = QString::number(params.DpiX);
  if (!vcl::InputQuery(QStringLiteral("Neuer DPI-Wert(A4), akt.=%1").arg(params.DpiX), QStringLiteral("Wert >= 50 "),
                       value))
    return;
  const std::optional<int> dpi = geometry::ParseDpi(value);
  // The input box was open in the meantime, so the document must still be the active one; text
  // that ParseDpi does not accept ends the command silently.
  if (!dpi || !Active_Child(true) || ActiveChild != doc) return;
  const QSize size = geometry::ResolutionSize(doc->PictureWidth(), doc->PictureHeight(), params.DpiX, params.DpiY, *dpi);
  // Checked before the step is opened and memory is requested, as a much higher resolution can
  // make the picture too large.
  if (!sizeAllowed(size.width(), size.height())) {
    vcl::MessageDlg(mytools::LoadResText(4560 + LangOffset).arg(size.width()).arg(size.height()),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  {
    TIEEditScope step(doc->Proc(), QStringLiteral("DPI ändern in: %1").arg(*dpi));
    try {
      mytools::TBusyCursor busy;
      doc->Layers().LayersResample(size.width(), size.height(), rfLanczos3);
    } catch (const std::bad_alloc&) {
      vcl::MessageDlg(mytools::LoadResText(4561 + LangOffset), vcl::TMsgDlgType::mtError, vcl::mbOK);
      return;
    }
    step.Commit();
  }
  // Written only after the resampling has been committed. If memory runs out, the old resolution
  // stays together with the old pixels.
  params.DpiX = params.DpiY = *dpi;
  doc->PictureChanged();
  if (StatusBar1) StatusBar1->SetPanelText(0, QStringLiteral("DPIx: %1 DPIy: %2").arg(params.DpiX).arg(params.DpiY));
  Active_Child(false);
}

// ---- straightening and perspective ----

void TForm1::Ausrichten1Click(QObject* Sender) {
  if (documentRefuses(true)) return;
  hhTopic = QStringLiteral("ausrichten.htm");
  Move_AdvGlowButtonClick(Sender);
  skew = true;
  DrawPixelClick(Sender);
}

void TForm1::Verzerren1Click(QObject* Sender) {
  hhTopic = QStringLiteral("verzerren.htm");
  StuerzendeLinienClick(Sender);
}

void TForm1::StuerzendeLinienClick(QObject* Sender) {
  MergeTemplayer(Sender, true);
  hhTopic = QStringLiteral("stürzendelinien.htm");
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  const TransformDialogFactory& make = TransformDialog();
  if (!make) return;
  QPointer<TMDIChild> doc = ActiveChild;
  // A colour that does not occur in the layer, looked up before the dialog opens. Above the bottom
  // layer it marks the uncovered area, so it can be told apart from real pixels later.
  const int key = IEFirstUnusedColor(doc->Layers().CurrentLayer().Bitmap());
  // Only the sender "StuerzendeLinien1" gets the perspective mode; others, and a missing sender,
  // get the aligning mode, which changes the title and help topic.
  const bool ausrichten = !Sender || Sender->objectName() != QLatin1String("StuerzendeLinien1");
  TTransformFields* dlg = make(this);
  if (!dlg) return;
  // Releases the dialog on each way out, exceptions included. It is declared before the step and
  // the busy cursor and so goes after them; the deletion is deferred, which keeps the result view
  // usable until the end of the method.
  struct TRelease {
    QDialog* d;
    ~TRelease() { d->deleteLater(); }
  } release{dlg->Dialog};
  akt_sprache();
  dlg->Dialog->setWindowTitle(ausrichten ? QStringLiteral("Ausrichten vert/horiz") : QStringLiteral("Stürzende Linien"));
  dlg->ausrichten = ausrichten;
  if (ausrichten) hhTopic = QStringLiteral("bildverzerren.htm");
  if (vcl::ShowModal(dlg->Dialog) != vcl::mrOk || !doc || !dlg->ImageEnView1) return;
  QCoreApplication::processEvents();
  mytools::TBusyCursor busy;
  TIELayerList& layers = doc->Layers();
  const bool above = layers.LayersCurrent() > 0;
  // On the bottom layer the uncovered area takes the normal background colour instead of the key,
  // since nothing below could show through.
  dlg->trcol = above ? key : back_color;
  TIEEditScope step(doc->Proc(), dlg->Dialog->windowTitle() + QString::number(doc->Proc().UndoCount() + 1),
                    EditChannel == 'A');
  TIEBitmap& target = layers.CurrentLayer().Bitmap();
  const TIELayerList& result = dlg->ImageEnView1->LayerList();
  // For a large picture the result lies in the view's second layer and replaces the bitmap as a
  // whole; otherwise the first layer is copied into the existing bitmap with progress shown.
  if (dlg->BigPic && result.LayersCount() > 1) {
    layers.CurrentLayer().SetBitmap(result[1].Bitmap(), true);
  } else {
    const TIEBitmap& from = result[0].Bitmap();
    CopyTransformResult(target, from, dlg->Transparent, [this](int p) { Set_Progressbar1(p); });
    // A negative key means no usable colour, and the transparency pass is left out. Otherwise the
    // key is split into bytes: 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    if (above && key >= 0) {
      // The uncovered area and white become see-through; the colours come back from the result.
      const TRGB k{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
      IESetTransparentColors(target, k, k, 0);
      IESetTransparentColors(target, TRGB{255, 255, 255}, TRGB{255, 255, 255}, 0);
      CopyTransformResult(target, from, false, {});
    }
  }
  step.Commit();
  doc->PictureChanged();
  Active_Child(false);
  Set_Progressbar1(0);
}

// ---- the buttons' right mouse button and Shift ----

void TForm1::buildGeometryButtons() {
  using THandler = void (TForm1::*)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers);
  // Button names paired with their handlers; a further button with the same handler signature
  // needs only another row. A name without a button is skipped below.
  const std::pair<const char*, THandler> pressed[] = {
      {"Rotate_AdvGlowButton", &TForm1::Rotate_AdvGlowButtonMouseDown},
      {"Mirror_AdvGlowButton", &TForm1::Mirror_AdvGlowButtonMouseDown}};
  for (const auto& [name, handler] : pressed) {
    auto* button = findChild<vcl::TAdvGlowButton*>(QString::fromLatin1(name));
    if (!button) continue;
    // Takes only right presses on an enabled button and returns true to consume them. Everything
    // else returns false and goes its normal way, so a left click still arrives as a click.
    new vcl::TEventHook(button, [this, button, name, handler](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton ||
          !button->isEnabled())
        return false;
      // Read while the event is still valid and passed on by value; the handlers need Shift for
      // their second variant.
      const Qt::KeyboardModifiers shift = static_cast<QMouseEvent*>(e)->modifiers();
      Guarded(name, [this, button, handler, shift] { (this->*handler)(button, Qt::RightButton, shift); });
      return true;
    });
  }
  // Hooked separately because its handler takes the mouse button alone, without sender and
  // modifiers, and so does not fit the table.
  if (Size_AdvGlowButton)
    new vcl::TEventHook(Size_AdvGlowButton, [this](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton ||
          !Size_AdvGlowButton->isEnabled())
        return false;
      Guarded("Size_AdvGlowButtonMouseDown", [this] { Size_AdvGlowButtonMouseDown(Qt::RightButton); });
      return true;
    });
}
