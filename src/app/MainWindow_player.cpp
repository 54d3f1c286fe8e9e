// The main window's video player command: the player runs modally; its
// "Capture" makes a new document of the frame shown.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "video/Player_Unit.h"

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
