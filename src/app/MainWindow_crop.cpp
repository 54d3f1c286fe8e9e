// Cropping the current document: to the selection, or to the crop frame the
// user drags after arming the crop button; removing transparent borders.
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Cursors.h"
#include "app/MainWindow.h"
#include "app/MyTools.h"
#include "imagepack/IEGeometry.h"
#include "vcl/Dialogs.h"

void TForm1::Cutto_AdvGlowButtonClick() {
  // 1.
  hhTopic = QStringLiteral("zuschneiden.htm");
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  MergeTemplayer(this, true);
  if (!ActiveChild) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  const bool armed = v->MouseInteractGeneral() & miCropTool;
  // 2. Finish: the selection wins over a frame.
  if (armed || v->Selected()) {
    if (EditChannel != QLatin1Char('A')) return;
    if (v->Selected()) {
      TIEEditScope step(doc->Proc(), QStringLiteral("CropSel"));
      doc->Proc().CropSel();
      step.Commit();
    } else if (!v->CropFrame().isEmpty()) {
      TIEEditScope step;
      if (CropToolUsed) step = TIEEditScope(doc->Proc(), QStringLiteral("CropSel"));
      const QRect frame = v->CropFrame();
      const QSize old(doc->PictureWidth(), doc->PictureHeight());
      if (IECropLayersToFrame(doc->Layers(), frame)) {
        // A frame around the whole picture gives it a border in the foreground colour.
        if (frame.left() < 0 && frame.top() < 0 && frame.right() >= old.width() && frame.bottom() >= old.height()) {
          TIEBitmap& b = doc->Layers()[0].Bitmap();
          const TRGB fore = TColor2TRGB(uint32_t(vcl::FromQColor(VShape->palette().color(QPalette::Window))));
          for (int y = 0; y < b.Height(); ++y) {
            uint8_t* a = b.AlphaScanLine(y);
            for (int x = 0; x < b.Width(); ++x)
              if (a[x] == 0) {
                a[x] = 255;
                b.SetPixel(x, y, fore);
              }
          }
        }
        step.Commit();
      }
      v->SetCropFrame(QRect());
    }
    doc->PictureChanged();
    v->Deselect();
    v->SetMouseInteractGeneral(0);
    Move_AdvGlowButton->SetDown(true);
    img_save = imgcopy = imgpaste = resize_selektion = cut = zoomen = false;
    copyreg = true;
    copy_ok(false);
    info(doc, doc->Layers().CurrentLayer().Bitmap().PixelFormat());
    Active_Child(false);
    Move_AdvGlowButtonClick(this);
    hhTopic = QStringLiteral("zuschneiden.htm");
    return;
  }
  // 3. Arm the frame.
  Move_AdvGlowButtonClick(this);
  if (!ActiveChild) return;
  WandDragMode = false;
  v->SetForceALTkey(false);
  v->SetMouseInteractGeneral(miCropTool);
  v->SetCropFrame(QRect());
  v->SetViewCursor(app::cursorFor(-3));
  CropToolUsed = false;
  lastcursor = 4;
  freistellen = true;
  StatusBar1->SetPanelText(0, CutTo_AdvGlowButton->Hint());
  copyreg = true;
}

void TForm1::trasparenteRnderbeschneiden1Click() {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  TMDIChild* doc = ActiveChild;
  if (vcl::MessageDlg(QStringLiteral("Transparente Ränder jetzt entfernnen ?"), vcl::TMsgDlgType::mtConfirmation,
                      vcl::mbYesNo) == vcl::mrYes) {
    TIEEditScope step(doc->Proc(), QStringLiteral("Transparente Ränder"));
    if (doc->Proc().CropTransparentBorder()) step.Commit();
    doc->PictureChanged();
  }
  info(doc, doc->Layers().CurrentLayer().Bitmap().PixelFormat());
}
