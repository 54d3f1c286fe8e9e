// Cropping the current document: to the selection, or to the crop frame the
// user drags after arming the crop button, or straightening the free
// quadrilateral of the perspective frame; removing transparent borders;
// cutting the separate photos out of a scanned sheet.
#include <QCoreApplication>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/ObjectSeparation.h"
#include "imagepack/IEGeometry.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "platform/ClipboardStore.h"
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
    } else if (v->CropMode() == TImageEnView::iecmPerspective) {
      TIEEditScope step;
      if (CropToolUsed) step = TIEEditScope(doc->Proc(), QStringLiteral("CropSel"));
      if (IECropLayersToQuad(doc->Layers(), v->CropPolygon())) step.Commit();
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
    finishCrop(doc);
    return;
  }
  // 3. Arm the frame.
  Move_AdvGlowButtonClick(this);
  if (!ActiveChild) return;
  WandDragMode = false;
  v->SetForceALTkey(false);
  armCrop(v, TImageEnView::iecmRectangle);
}

void TForm1::armCrop(TImageEnView* v, int mode) {
  v->SetMouseInteractGeneral(miCropTool);
  v->SetCropMode(TImageEnView::TIECropMode(mode));
  v->SetCropFrame(QRect());
  if (mode == TImageEnView::iecmPerspective) {
    // The frame starts on the whole picture.
    const double w = ActiveChild->PictureWidth(), h = ActiveChild->PictureHeight();
    v->SetCropPolygon({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
    v->SetCropLockAspectRatio(1);
  } else {
    v->SetCropLockAspectRatio(-1);
  }
  v->SetViewCursor(mytools::cursorFor(-3));
  v->Update();
  CropToolUsed = false;
  lastcursor = 4;
  freistellen = true;
  StatusBar1->SetPanelText(0, CutTo_AdvGlowButton->Hint());
  copyreg = true;
}

void TForm1::finishCrop(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  v->SetMouseInteractGeneral(0);
  Move_AdvGlowButton->SetDown(true);
  img_save = imgcopy = imgpaste = resize_selektion = cut = zoomen = false;
  copyreg = true;
  copy_ok(false);
  info(doc, doc->Layers().CurrentLayer().Bitmap().PixelFormat());
  Active_Child(false);
  Move_AdvGlowButtonClick(this);
  hhTopic = QStringLiteral("zuschneiden.htm");
}

void TForm1::freistellenPerspektive1Click() {
  hhTopic = QStringLiteral("zuschneiden.htm");
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!ActiveChild) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (v->MouseInteractGeneral() & miCropTool) {
    // The straightened picture can be taken back like every other crop.
    TIEEditScope step(doc->Proc(), QStringLiteral("CropSel"));
    const bool done = v->CropMode() == TImageEnView::iecmPerspective
                          ? IECropLayersToQuad(doc->Layers(), v->CropPolygon())
                          : IECropLayersToFrame(doc->Layers(), v->CropFrame());
    if (done) step.Commit();
    v->SetCropFrame(QRect());
    doc->PictureChanged();
    finishCrop(doc);
    return;
  }
  Move_AdvGlowButtonClick(this);
  if (!ActiveChild) return;
  armCrop(v, TImageEnView::iecmPerspective);
}

void TForm1::freistellengescannterBilder1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* source = ActiveChild;
  mytools::TBusyCursor busy;
  TIEBitmap sheet;
  source->Layers().Render(sheet);
  sheet.RemoveAlphaChannel();
  // 2. Only objects wider and higher than 10 pixels; smaller ones are dust.
  std::vector<TIEBitmap> pieces;
  for (const QRect& box : objsep::SeparateObjects(sheet, 4))
    if (objsep::IsObjectBox(box)) pieces.push_back(IECrop(sheet, box));
  // 3. Each piece straightened, on the clipboard and in a document of its own.
  for (const TIEBitmap& piece : pieces) {
    const TIEBitmap upright = objsep::Deskew(piece, objsep::DetectSkew(piece, 30.0, 0.1, false));
    platform::PutClipboardPicture(upright.ToQImage());
    // Made here and in no file yet: the document starts changed.
    if (!CreatePictureDocument(QStringLiteral("Scan freistellen%1").arg(MDIChildren().size()), upright)) break;
    ButtonEnabled();
    QCoreApplication::processEvents();
  }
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
