// The collage editor as the main window and the browser open it: the
// window made with what it takes from both, the main window's modeless
// run and the browser's modal run, and the picture they take back.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QPointer>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/OpenPicture.h"
#include "browser/thumbnail.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/NewPicture_Unit.h"
#include "print/Collage_Unit.h"
#include "vcl/Dialogs.h"

namespace {
// The collage window while one exists: a "Collage" document copies its picture.
QPointer<TCollage_Form> openCollage;
}  // namespace

TCollage_Form* TForm1::MakeCollageWindow() {
  if (!Active_Child(true)) return nullptr;
  auto* form = new TCollage_Form(this, &ActiveChild->Layers());
  TCollageTarget t;
  t.SelectionPaths = [] {
    return Thumbnail_form && Thumbnail_form->Memo2 ? Thumbnail_form->Memo2->Lines() : QStringList();
  };
  t.FromBrowser = [this] { return tncollage || (Thumbnail_form && Thumbnail_form->tncollage); };
  t.ClearFromBrowser = [this] {
    tncollage = false;
    if (Thumbnail_form) Thumbnail_form->tncollage = false;
  };
  t.NewPictureBackground = [this] { return NewImageForm()->ImageEnView1->Background(); };
  t.Translate = [this](QWidget* w) { Set_Akt_Sprache(w); };
  t.SetHelpTopic = [this](const QString& topic) { hhTopic = topic; };
  form->SetTarget(std::move(t));
  openCollage = form;
  opening::SetSourceProvider(opening::TSource::Collage, [] {
    return openCollage ? openCollage->ImageEnView1->LayerList()[0].Bitmap() : TIEBitmap();
  });
  return form;
}

void TForm1::RunCollage(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  TMDIChild* doc = ActiveChild;
  TCollage_Form* form = MakeCollageWindow();
  if (!form) return;
  // The whole document canvas goes into the collage; its bottom layer is the background.
  TIELayerList& canvas = form->Layers();
  canvas = doc->Layers();
  canvas[0].Name = QStringLiteral("Background");
  canvas[0].Selectable = false;
  form->ImageEnView1->Update();
  form->RedrawHelpLines();
  // Modeless: the main window keeps its events running until the window is hidden.
  form->show();
  form->FormActivate();
  while (form->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  if (CollageAccepted) {
    const TIEBitmap result = form->Layers()[0].Bitmap();
    if (form->nochild) {
      ShowAsNewDocument(QStringLiteral("Collage"), result);
    } else if (Active_Child(true) && ActiveChild == doc) {
      // From the menu a picture of one layer gets the collage on an action
      // layer over the old picture (to weaken or end like any action); the
      // tool-bar button (no sender) replaces the picture.
      const bool onActionLayer = Sender && doc->Layers().LayersCount() == 1 && !doc->ImageEnVect->Selected() &&
                                 doc->Layers()[0].Bitmap().Width() == result.Width() &&
                                 doc->Layers()[0].Bitmap().Height() == result.Height();
      if (onActionLayer) {
        actionLayerStep(Sender, QStringLiteral("Collage"), [this, &result] {
          ActiveChild->Layers().CurrentLayer().Bitmap() = result;
          ActiveChild->PictureChanged();
        });
      } else {
        TIEEditScope step(doc->Proc(), QStringLiteral("Collage"));
        doc->Layers().Reset(result);
        doc->ImageEnVect->Update();
        step.Commit();
      }
      doc->Changed = true;
      // A document that was a layered file is one no more: its caption loses the extension.
      const QString caption = doc->windowTitle();
      if (caption.contains(QLatin1String("IEN"), Qt::CaseInsensitive) && caption.lastIndexOf('.') > 0)
        doc->setWindowTitle(caption.left(caption.lastIndexOf('.')));
      ButtonEnabled();
    }
  }
  delete form;
}

void TForm1::RunBrowserCollage() {
  tncollage = true;
  if (Thumbnail_form) Thumbnail_form->tncollage = true;
  if (!HasDocument()) New_ToolButtonClick();
  TCollage_Form* form = MakeCollageWindow();
  if (!form) {
    tncollage = false;
    if (Thumbnail_form) Thumbnail_form->tncollage = false;
    return;
  }
  if (vcl::ShowModal(form) == vcl::mrOk &&
      vcl::MessageDlg(QStringLiteral("Soll die Collage als Bild ins Hauptformular übernommen werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes) {
    TMDIChild* made = CreateMDIChild(QStringLiteral("TNCollage") + QString::number((MdiArea ? MdiArea->subWindowList().size() : 0) + 1), true);
    if (made) {
      made->Layers().Reset(form->Layers()[0].Bitmap());
      made->ImageEnVect->Update();
      made->Changed = true;
      Active_Child(false);
      ButtonEnabled();
    }
  }
  tncollage = false;
  if (Thumbnail_form) Thumbnail_form->tncollage = false;
  delete form;
}
