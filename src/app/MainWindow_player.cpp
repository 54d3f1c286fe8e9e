// The main window's video player command: the player runs modally; its
// "Capture" makes a new document of the frame shown.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "browser/Copy_Unit.h"
#include "browser/thumbnail.h"
#include "video/Player_Unit.h"
#include "video/SlideShow.h"

#include <QApplication>

void TForm1::Videosanzeigen1Click(QObject* Sender) { ShowVideoPlayer(Sender, QString()); }

void TForm1::ShowVideoPlayer(QObject* Sender, const QString& file) {
  if (ActiveChild) MergeTemplayer(Sender, true);
  hhTopic = QStringLiteral("video.htm");
  TOwnedDialog<TfrmPlayer> dlg(this);
  dlg->OpenDialogFileName = file;
  dlg->OnCapture = [this](const QString& name, const TIEBitmap& picture) { ShowAsNewDocument(name, picture); };
  akt_sprache();
  dlg.Ok();
  if (ActiveChild) Active_Child(false);
}

void TForm1::Full_Screen_ToolButtonClick() {
  if (!Active_Child(true)) return;
  TScratchBorrow scratch = BorrowScratchView("FullScreen");
  if (!scratch) return;
  full_screen = true;
  QApplication::setOverrideCursor(Qt::PointingHandCursor);
  scratch.Clean().Assign(ActiveChild->Layers().CurrentLayer().Bitmap());
  Snap_Form->RunFullScreen(this);
  scratch.Release();  // the view goes back to one pixel
  full_screen = false;
  QApplication::restoreOverrideCursor();
}

bool TForm1::SlideShowFromBrowserClick(QStringList& list) {
  if (!Snap_Form) Snap_Form = new TSnap_Form;
  // Key K: the browser's copy window on the picture shown.
  Snap_Form->OnCopy = [](const QString& path) {
    if (path.isEmpty()) return;
    TCopyForm form(Snap_Form);
    form.Operation = TCopyForm::TOperation::SlideCopy;
    form.SlideShowName = path;
    form.setWindowTitle(QStringLiteral("Copy from SlideShow"));
    form.Copy_AdvGlowButton->SetCaption(QStringLiteral("SlideCopy"));
    vcl::ShowModal(&form);
    form.FormClose();
  };
  if (!Snap_Form->RunSlideShow(list, Thumbnail_form ? static_cast<QWidget*>(Thumbnail_form) : this)) return false;
  return Snap_Form->loeschen;
}
