// The banner editor as the main window and the browser open it, and the
// picture the main window takes back.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnView.h"
#include "print/Banner_Unit.h"
#include "vcl/Dialogs.h"

// Runs the banner editor modally for two callers. RunBanner gives it the current layer and puts
// the result back into that document or into a new one; RunBrowserBanner only hands over files and
// takes no picture back.
void TForm1::RunBanner() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TBanner_Form form(this);
  form.SetSourcePicture(doc->Layers().CurrentLayer().Bitmap());
  Set_Akt_Sprache(&form);
  if (vcl::ShowModal(&form) != vcl::mrOk) return;
  const TIEBitmap result = form.Result();
  if (result.IsEmpty()) return;
  if (form.BannerSourceIsDocument) {
    // Another document may be active after the modal loop, so the result is dropped unless doc
    // still is.
    if (!Active_Child(true) || ActiveChild != doc) return;
    // Opened before Reset so that the step covers the old stack.
    TIEEditScope step(doc->Proc(), QStringLiteral("Banner"));
    doc->Layers().Reset(result);
    doc->ImageEnVect->Update();
    step.Commit();
    doc->Changed = true;
  } else if (form.ieSource.Width() > 4) {
    ShowAsNewDocument(QStringLiteral("Banner"), result);
  }
  ButtonEnabled();
}

void TForm1::RunBrowserBanner(const QStringList& files) {
  hhTopic = QStringLiteral("bild-mit-banner-erstellen.htm");
  TBanner_Form form(this);
  for (const QString& f : files) form.AppendFile(f);
  Set_Akt_Sprache(&form);
  vcl::ShowModal(&form);
}
