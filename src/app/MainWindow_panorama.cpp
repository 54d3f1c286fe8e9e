// The main window's panorama command ("Panorama"): the panorama window with
// what it takes from the editor, and the new document it hands back. The
// hand-over of a picture as a new document serves the desktop recorder too.
#include <QCoreApplication>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "browser/thumbnail.h"
#include "mytools/MyTools.h"
#include "print/Panorama_Unit.h"

// Null means that no window could be made, and nothing has been changed by this function then;
// callers have to test for it.
TMDIChild* TForm1::ShowAsNewDocument(const QString& name, const TIEBitmap& picture) {
  TMDIChild* doc = CreateMDIChild(name, true);
  if (!doc) return nullptr;
  doc->ImageEnVect->IEBitmap() = picture;
  doc->ImageEnVect->Update();
  // The picture exists only in memory so far, so the document counts as changed from the start.
  doc->Changed = true;
  Active_Child(false);
  Refresh_Channel('r');
  info(doc, doc->PixelFormat());
  ButtonEnabled();
  return doc;
}

void TForm1::buildPanoramaCommands() {
  // The factory runs when the window is asked for, not here. The callbacks hold this form's
  // pointer, so the form has to outlive them.
  dispatch::Register(QStringLiteral("Panorama_Form"), [this](QWidget* owner) -> QDialog* {
    auto* form = new TPanorama_Form(owner);
    TPanoramaTarget t;
    // Read at the moment of the call; a missing or hidden thumbnail window gives an empty list.
    t.SelectionPaths = [this] {
      return Thumbnail_form && Thumbnail_form->isVisible() && Thumbnail_form->Memo2 ? Thumbnail_form->Memo2->Lines()
                                                                                     : QStringList();
    };
    t.PanoramaDir = [this] { return panorama_dir; };
    // Folder and filter index live in the main window, so they outlast the panorama window.
    t.SetPanoramaDir = [this](const QString& d) { panorama_dir = d; };
    t.FilterIndex = [this] { return panorama_filterindex; };
    t.SetFilterIndex = [this](int i) { panorama_filterindex = i; };
    t.OpenFilter = [this] { return opening::OpenDialogFilter(german); };
    t.SetOpenFileName = [](const QString& f) { LoadFileName = f; };
    t.MakeDocument = [this](const QString& name, const TIEBitmap& picture) {
      if (Undo_AdvGlowButton) Undo_AdvGlowButton->setEnabled(true);
      if (Undo2) Undo2->setEnabled(true);
      img_save = false;
      // Without a document the file name, the reload button and the thumbnail window stay as they
      // are.
      if (!ShowAsNewDocument(name, picture)) return;
      LoadFileName = QStringLiteral("Panorama.jpg");
      // The name above belongs to no loaded file, so there is nothing to reload.
      if (Reload_AdvGlowButton) Reload_AdvGlowButton->setEnabled(false);
      if (Thumbnail_form) Thumbnail_form->close();
    };
    t.FormPos = [](QWidget* w, bool read) { mytools::RW_FormPos(w, QStringLiteral("PanoramaForm"), read); };
    form->SetTarget(std::move(t));
    return form;
  });
}

void TForm1::Panorama_ToolButtonClick(QObject* Sender) { RunOpener("Panorama_ToolButtonClick", Sender); }
