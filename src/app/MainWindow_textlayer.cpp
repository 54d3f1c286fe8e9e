// The effect-text layer editor behind the dispatcher key "FxTextLayerForm":
// what it gets of the current document (its background, the edited text
// layer, the view's zoom and origin, the gradient editor and the picture
// dialog), and the document layer it makes on OK.
#include <QPointer>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/GradientUnit.h"
#include "layers/Layer_option_Unit.h"
#include "layers/TextLayer_Unit.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

const QString kTextLayerName = QStringLiteral("FXTextLayer");

// What the run hands to the apply: the edited layer (-1 for a new text) and
// the layer count when the editor opened.
struct TTextLayerRun {
  int edited = -1;
  int layersAtOpen = 0;
};

}  // namespace

void TForm1::buildTextLayerCommands() {
  auto run = std::make_shared<TTextLayerRun>();
  dispatch::TBranchHooks h;
  h.Run = [this, run](dispatch::TBranchContext& c) {
    auto* f = qobject_cast<TTextLayer_Form*>(c.dialog);
    if (!f || !c.doc) return int(vcl::mrCancel);
    const TIELayerList& doc = c.doc->Layers();
    TIELayerList& preview = f->ImageEnVect->LayerList();
    preview.Reset(doc[0].Bitmap());
    f->new_layer = true;
    run->edited = -1;
    run->layersAtOpen = doc.LayersCount();
    if (doc.LayersCurrent() > 0 && doc.CurrentLayer().Name == kTextLayerName) {
      // The record goes with the copy: the editor reads it back.
      preview.LayersAdd(doc.CurrentLayer());
      f->new_layer = false;
      run->edited = doc.LayersCurrent();
    }
    f->ImageEnVect->Update();
    f->DocumentZoom = c.doc->ImageEnVect->Zoom();
    f->DocumentOrigin = QPoint(c.doc->ImageEnVect->ViewX(), c.doc->ImageEnVect->ViewY());
    f->ChooseGradient = [this](const QString& caption, TIEBitmap& picture) {
      TGradientForm g(this);
      akt_sprache();
      g.setWindowTitle(caption);
      g.gradientname = QStringLiteral("Mervalo_Vl.grd");
      TIEBitmap sheet(256, 256);
      sheet.Fill(TRGB{255, 255, 255});
      g.PreparePicture(sheet, false);
      if (vcl::ShowModal(&g) != vcl::mrOk || g.GradientImage.IsEmpty()) return false;
      picture = g.GradientImage;
      return true;
    };
    f->ChoosePicture = [](TIEBitmap& picture) {
      QString file, why;
      if (!IEOpenPictureDialog(QStringLiteral("Bild öffnen"), file)) return false;
      if (IELoadPictureFile(file, picture, &why)) return true;
      vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
      return false;
    };
    return vcl::ShowModal(f);
  };
  h.AfterOk = [run](dispatch::TBranchContext& c) {
    auto* f = qobject_cast<TTextLayer_Form*>(c.dialog);
    if (!f || !c.doc) return;
    const TIELayerList& preview = f->ImageEnVect->LayerList();
    if (preview.LayersCount() < 2) return;
    const TIELayer& text = preview[1];
    TIELayerList& doc = c.doc->Layers();
    TIEEditScope step(c.doc->Proc(), QStringLiteral("Neue Ebene"));
    int place = doc.LayersCount();
    QPoint pos(20 * run->layersAtOpen + 10, 20 * run->layersAtOpen + 10);
    if (run->edited > 0 && run->edited < doc.LayersCount()) {
      // The edited text is made anew in its place in the stack, where it stood.
      pos = QPoint(doc[run->edited].PosX, doc[run->edited].PosY);
      place = run->edited;
      doc.LayersRemove(run->edited);
    }
    TIELayer l(text.Bitmap());
    f->SetTxtLyrData(l);
    l.Tag = ++c.doc->txtLyrCount;
    l.PosX = pos.x();
    l.PosY = pos.y();
    l.Transparency = vcl::PercentToOpacity(f->Opacity_AdvTrackBar->Position());
    l.Name = kTextLayerName;
    l.Width = text.Width;
    l.Height = text.Height;
    l.AspectRatioLocked = true;
    doc.LayersInsert(place, l);
    step.Commit();
    c.doc->Changed = true;
    c.doc->PictureChanged();
    if (Layer_Option_Form) Layer_Option_Form->RefreshLayerControls();
  };
  dispatch::Register(QStringLiteral("FxTextLayerForm"),
                     [](QWidget* owner) -> QDialog* { return new TTextLayer_Form(owner, ActiveChild != nullptr); }, h);
}
