// The dispatcher's applies of filter and correction dialogs that publish
// their fields (forms/FilterDialogFields.h): the filter dialog by menu item,
// the free-rotation preview, contrast masking, split toning and the colour
// reduction.
#include <QCoreApplication>

#include "adjust/ColourReduction.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "forms/FilterDialogFields.h"
#include "imagepack/IEQuantize.h"
#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/Layer_option_Unit.h"
#include "text/frmRotate.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

using namespace dispatch;

namespace {

// The menu items of the filter dialog and the filter each one chooses, in the order they are tried.
const std::pair<const char*, const char*> kFilterItems[] = {
    {"RGB_Filter1", "RGB"},      {"Saturation_Filter1", "Sat"},  {"Stoerungfarbig_Filter1", "Noise"},
    {"Pixeleffect_Filter1", "Pixel"}, {"sharpenvar1", "Masksharp"}, {"Grauwerte_Filter1", "Gray"},
    {"HKG_Filter1", "HKG"}};

// Returns a reference into the document, not a copy: whatever a hook does to it changes the
// current layer itself. The document is not checked, so a hook may call this only while the
// context holds one.
TIEBitmap& picture(TBranchContext& c) { return c.doc->Layers().CurrentLayer().Bitmap(); }

}  // namespace

// RegisterApply stores only the hooks for a dialog name, RegisterDialog only the factory, and
// Register takes both. Nothing is shown here; the lambdas run later, and those that capture this
// need the main window to be alive then.
void TForm1::buildFilterApplies() {
  TBranchHooks filter;
  filter.Run = [](TBranchContext& c) {
    auto* p = FieldsOf<TFilterFormFields>(c.dialog);
    // Without the dialog's fields, its filter function or a sender there is nothing to choose a
    // filter by, so the branch ends like a cancelled dialog.
    if (!p || !p->ApplyFilter || !c.Sender) return int(vcl::mrCancel);
    // The sender's object name picks the filter. "sharpenvar1", for example, fails the first four
    // entries, matches the fifth and calls ApplyFilter with "Masksharp"; its bool result decides
    // between mrOk and mrCancel.
    for (const auto& [item, name] : kFilterItems)
      if (c.Sender->objectName() == QLatin1String(item))
        return p->ApplyFilter(picture(c), QString::fromLatin1(name), true) ? int(vcl::mrOk) : int(vcl::mrCancel);
    return int(vcl::mrCancel);  // another sender applies nothing
  };
  RegisterApply(QStringLiteral("Filterform"), filter);

  TBranchHooks rotate;
  rotate.Prepare = [](TBranchContext& c) {
    auto* p = FieldsOf<TRotateFields>(c.dialog);
    TIEBitmap& bmp = picture(c);
    // This works on the layer's own bitmap, not on the preview, and comes before the field check,
    // so the layer gets its alpha channel even when no preview can be filled.
    bmp.EnsureAlphaChannel();
    if (!p) return;
    const int w = RotatePreviewWidth(bmp.Width(), bmp.Height());
    if (w == bmp.Width()) return GivePicture(p->ImageEnView1, bmp);
    // Height in proportion to the preview width, multiplied in 64 bits so that large pictures do
    // not overflow. With 6000 x 4000 and w = 600 it gives 400; with 6000 x 5 the division gives 0,
    // which is raised to 1.
    const int h = std::max(1, int(qint64(bmp.Height()) * w / std::max(1, bmp.Width())));
    GivePicture(p->ImageEnView1, IEResample(bmp, w, h, rfNone));
  };
  rotate.AfterOk = [this](TBranchContext&) {
    // The dialog rotated the picture itself, under a step of its own.
    if (Undo_AdvGlowButton) Undo_AdvGlowButton->setEnabled(true);
    if (Undo2) Undo2->setEnabled(true);
    img_save = false;
  };
  RegisterApply(QStringLiteral("Rotate_Form"), rotate);
  RegisterDialog(QStringLiteral("Rotate_Form"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TfRotate(owner);
    // The document is fixed when the dialog is made. The three callbacks keep working on it even
    // if another window becomes active, and return null or do nothing once it is closed.
    QPointer<TMDIChild> doc = ActiveChild;
    d->Target.Layers = [doc]() -> TIELayerList* { return doc ? &doc->Layers() : nullptr; };
    d->Target.Proc = [doc]() -> TImageEnProc* { return doc ? &doc->Proc() : nullptr; };
    d->Target.Changed = [doc] {
      if (!doc) return;
      doc->Changed = true;
      doc->PictureChanged();
      doc->ImageEnVect->Fit();
    };
    d->Target.WindowColor = StyleColors.WindowColor;
    // The address is handed over, not the value: the dialog works on the main window's own
    // setting.
    d->RotateAntialiasing = &rotate_antialiasing;
    return d;
  });

  TBranchHooks maskContrast;
  maskContrast.Prepare = [](TBranchContext& c) {
    if (auto* p = FieldsOf<TMaskKontrastFields>(c.dialog)) GivePicture(p->ImageEnView1, picture(c));
  };
  maskContrast.AfterOk = [](TBranchContext& c) {
    auto* p = FieldsOf<TMaskKontrastFields>(c.dialog);
    if (!p || !p->MaskKontrast) return;
    p->MaskKontrast(picture(c));
    c.doc->PictureChanged();
  };
  RegisterApply(QStringLiteral("MaskKontrast"), maskContrast);

  TBranchHooks toning;
  toning.Prepare = [](TBranchContext& c) {
    c.doc->Proc().AutoUndo = false;
    if (auto* p = FieldsOf<TSplitToningFields>(c.dialog)) GivePicture(p->ImageEnView1, picture(c));
  };
  toning.AfterOk = [](TBranchContext& c) {
    auto* p = FieldsOf<TSplitToningFields>(c.dialog);
    if (!p || !p->ImageEnView1) return;
    QCoreApplication::processEvents();
    // The preview was made small; the dialog builds it again at full size.
    GivePicture(p->ImageEnView1, picture(c));
    c.dialog->hide();
    // The dialog is hidden and not shown again, so its activation is called by hand. The full
    // picture must be in the view before this, as the result is read from that view right after.
    if (p->FormActivate) p->FormActivate();
    const TIEBitmap& result = p->ImageEnView1->IEBitmap();
    // Only a result of exactly the layer's size is taken over. If the view still held a 400 x 300
    // preview of a 4000 x 3000 layer, the layer would keep its pixels.
    if (result.Width() == picture(c).Width() && result.Height() == picture(c).Height())
      c.doc->Layers().CurrentLayer().SetBitmap(result, false);
    c.doc->PictureChanged();
  };
  RegisterApply(QStringLiteral("Teiltonung_Form"), toning);

  TBranchHooks colours;
  colours.Prepare = [](TBranchContext& c) {
    if (auto* p = FieldsOf<TCustomColorsFields>(c.dialog)) GivePicture(p->ImageEnView1, picture(c));
  };
  colours.AfterOk = [this](TBranchContext& c) {
    auto* p = FieldsOf<TCustomColorsFields>(c.dialog);
    if (!p) return;
    QCoreApplication::processEvents();
    c.doc->Proc().AutoUndo = false;
    // A reference: the assignment below overwrites the pixels of the current layer, it does not
    // point bmp at the palette's picture.
    TIEBitmap& bmp = picture(c);
    // While one channel is edited the palette's colour picture is reduced.
    if (EditChannel != QLatin1Char('A') && Layer_Option_Form && Layer_Option_Form->RGB_ImageEnView)
      bmp = Layer_Option_Form->RGB_ImageEnView->IEBitmap();
    // The colour count is forced into 2 to 256, so 0 or 1 becomes 2 and 1000 becomes 256.
    IEConvertToOrdered(bmp, std::clamp(p->Colors, 2, 256));
    Refresh_Channel(EditChannel.unicode());
    c.doc->PictureChanged();
  };
  RegisterApply(QStringLiteral("Custom_Form"), colours);
  RegisterDialog(QStringLiteral("Custom_Form"), [](QWidget* owner) -> QDialog* { return new TCustom_Form(owner); });
  // The posterized view is what the runner's rule "TW_Stufen" copies into the layer.
  Register(
      QStringLiteral("TW_Stufen"), [](QWidget* owner) -> QDialog* { return new TTwStufen_Form(owner); },
      {.Run =
           [](TBranchContext& ctx) {
             // This branch shows the dialog itself because the result must be fetched while the
             // dialog still exists. The picture is published on OK only, and AfterOk takes it
             // back.
             const int r = vcl::ShowModal(ctx.dialog);
             if (auto* d = qobject_cast<TTwStufen_Form*>(ctx.dialog); d && r == vcl::mrOk)
               RunnerViews().Posterize = d->ResultPicture(QStringLiteral("ImageEnVect1"));
             return r;
           },
       .AfterOk = [](TBranchContext&) { RunnerViews().Posterize = nullptr; }});
  Register(QStringLiteral("Dithering"), [](QWidget* owner) -> QDialog* { return new TDitherForm(owner); });
}
