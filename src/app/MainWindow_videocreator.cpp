// The main window's slide-show video creator command ("Video-Datei erzeugen")
// and the creator's opening through the dialog dispatcher, which also serves
// the picture browser's video button: the browser's selection fills the list.
// The video converter ("Videos konvertieren"), for the menu, the tool button
// and the browser's converter button.
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/AVICreator_Unit.h"
#include "video/Converter_Unit.h"

void TForm1::buildVideoCreatorCommands() {
  dispatch::Register(QStringLiteral("Avicreator_Form"), [this](QWidget* owner) -> QDialog* {
    auto* form = new TAVICreator_Form(owner);
    hhTopic = QStringLiteral("video.htm");
    if (Thumbnail_form && Thumbnail_form->isVisible() && Thumbnail_form->Memo2) {
      // One entry a selected file, its top text the running number.
      form->State.loading = true;
      const QStringList lines = Thumbnail_form->Memo2->Lines();
      for (int i = 0; i < lines.size(); ++i) {
        const int at = form->ImageEnMView1->AppendImage();
        form->ImageEnMView1->SetImageFileName(at, lines[i]);
        form->ImageEnMView1->SetImageTopText(at, QString::number(i));
      }
      form->State.loading = false;
      form->State.framesCurrent = false;
      form->AddBmp_List();
      form->Get_Audiotime();
      form->StandbildNr_AdvSpinEdit->setMaximum(form->ImageEnMView1->ImageCount());
      if (form->ImageEnMView1->ImageCount() > 0) form->StandbildNr_AdvSpinEdit->SetValue(1);
      form->ProgressBar1->setMaximum(100);
      form->ProgressBar1->SetPosition(0);
      form->button_on();
    }
    return form;
  });
}

void TForm1::Videoerzeugen_ToolButtonClick(QObject* Sender) { Show_Form(Sender, QStringLiteral("Avicreator_Form"), true); }

int TForm1::Videoskonvertieren1Click() {
  hhTopic = QStringLiteral("video.htm");
  TConverterTarget target;
  if (Thumbnail_form && Thumbnail_form->isVisible() && Thumbnail_form->Memo2)
    target.BrowserSelection = [this] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  TfrmConverter form(this, std::move(target));
  const int result = vcl::ShowModal(&form);
  form.FormClose();
  return result;
}
