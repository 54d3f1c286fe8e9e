// The main window's test chart and JPEG quality preview: the chart is a new
// document "Testbild" + n drawn for setting up screen and printer; the
// preview shows the current picture after JPEG compression without
// changing it.
#include <QPrinterInfo>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "mytools/MyTools.h"
#include "text/Text_Unit.h"
#include "views/JpegQualityPreview.h"
#include "views/TestChart.h"

void TForm1::buildTestChartCommands() {
  // The preview shows the current layer; without a document there is no window.
  dispatch::Register(QStringLiteral("Showjpg"), [this](QWidget* owner) -> QDialog* {
    if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers())) return nullptr;
    auto* f = new TShowJPG_Form(owner);
    f->SetPicture(ActiveChild->Layers().CurrentLayer().Bitmap());
    return f;
  });
}

void TForm1::showJPGQuality1Click() { RunOpener("showJPGQuality1Click", this); }

int TForm1::TestChartNumber() const {
  int n = 1;
  for (TMDIChild* c : MDIChildren())
    if (c->Caption().contains(QLatin1String("Testbild"))) ++n;
  return n;
}

void TForm1::Testbild_AdvGlowButtonClick() {
  // 1.
  MergeTemplayer(this, true);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  hhTopic = QStringLiteral("testbild.htm");
  // 2.
  const QString name = QStringLiteral("Testbild%1").arg(TestChartNumber());
  if (!CreateMDIChild(name, true)) return;
  Active_Child(false);
  TMDIChild* doc = ActiveChild;
  if (!doc) return;
  doc->openfilename = doc->savefilename = name;
  // 3.
  HideTiff_AdvToolBar();
  for (const char* c : {"Speichern1", "Undo_AdvGlowButton", "Undo2", "Reload_AdvGlowButton", "Save_AdvGlowButton"})
    SetDocControlEnabled(QString::fromLatin1(c), false);
  TIELayer& layer = doc->Layers()[0];
  layer.Name = QStringLiteral("Hintergrund");
  // 4.
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  const TFont3D look = Text_Form ? *Text_Form->Font3D() : TFont3D();
  layer.Bitmap() = TIEBitmap::FromQImage(testchart::Draw(printer.isNull() ? QString() : printer.printerName(), look));
  layer.Bitmap().EnsureAlphaChannel();
  doc->ImageEnVect->SetViewCursor(QCursor(Qt::PointingHandCursor));
  // 5.
  doc->PictureChanged();
  HistDraw();
  StatusBar1->SetPanelText(0, name);
  doc->ImageEnVect->SetBackground(NewImage.New_image_color);
  doc->ImageEnVect->SetBackgroundGradientEndColor(NewImage.New_image_color2);
  doc->Changed = false;
}
