// The main window's entry commands into the collage editor, the banner
// editor and the video tools: what the main window checks and does before
// and after.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "vcl/Dialogs.h"

void TForm1::Collage_AdvGlowButtonClick() {
  if (!HasDocument()) New_ToolButtonClick();
  Collageerstellen1Click(nullptr);
}

void TForm1::Collageerstellen1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  // 1.
  if (ActiveChild->SelPaste) {
    vcl::MessageDlg(QStringLiteral("Selektionsebene erst einfügen oder löschen !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    return;
  }
  // 2. to 4.
  RunCollage(Sender);
}

void TForm1::Banner_AdvGlowButtonClick() {
  // 1.
  if (!Active_Child(true)) {
    vcl::MessageDlg(QStringLiteral("Erst Bild laden oder neu erzeugen !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  if (ActiveChild->Layers().LayersCount() >= 2) {
    vcl::MessageDlg(QStringLiteral("Banner nur ohne Ebenen möglich !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // 2. to 4.
  hhTopic = QStringLiteral("bild-mit-banner-erstellen.htm");
  RunBanner();
}

// "Video erzeugen": the video creator, with no rights asked for (they always count as granted).
void TForm1::AVi1_AdvGlowButtonClick(QObject* Sender) { Videoerzeugen_ToolButtonClick(Sender); }

void TForm1::Videosanzeigen1Click(const QString& file) {
  VideoPlayerFile = file;
  ShowVideoPlayer(this, file);
  if (Active_Child(true)) ButtonEnabled();
  HideTiff_AdvToolBar();
}
