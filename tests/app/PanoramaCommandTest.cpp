// The main window's panorama command: it opens the panorama window on the
// browser's two selected pictures, and the accepted panorama is a new document.
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/io/TImageEnIO.h"
#include "print/Panorama_Unit.h"

namespace {

// Runs the panorama command from the menu action to the finished document. Picture writes two
// plain pictures to temporary files, the browser's list names them, and a dialog handler joins
// them and accepts. The handler runs while the command waits for its dialog, so it must be
// registered before the trigger.
class PanoramaCommand : public mvtest::MainWindowTest<> {
protected:
  QString Picture(const char* name, TRGB colour, int w, int h) {
    TIEBitmap b(w, h, ie24RGB);
    b.Fill(colour);
    const QString path = TempPath(QString::fromLatin1(name));
    TImageEnIO io(&b);
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
};

TEST_F(PanoramaCommand, JoinsTheBrowsersPicturesIntoANewDocument) {
  ASSERT_NE(form->CreateMDIChild("Start", true), nullptr);  // the command needs a document
  form->Active_Child(false);
  browser->show();
  browser->Memo2->SetLines({Picture("a.png", TRGB{0, 0, 200}, 60, 40), Picture("b.png", TRGB{0, 200, 0}, 50, 40)});
  QString shown;
  // The form's handlers are called by hand, in the order a user would cause them: activate loads
  // both pictures, then edge option, join and accept.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* p = dynamic_cast<TPanorama_Form*>(rq.dialog);
    EXPECT_NE(p, nullptr);
    if (!p) return vcl::TDialogAnswer{vcl::mrCancel};
    shown = p->windowTitle();
    p->FormActivate();
    EXPECT_EQ(p->linkes_bild->IEBitmap().Width(), 60);
    EXPECT_EQ(p->rechtes_bild->IEBitmap().Width(), 50);
    p->Edge_CheckBox->SetChecked(true);
    p->Edge_CheckBoxClick();
    p->JoinPictures();
    p->Accept_ButtonClick();
    return vcl::TDialogAnswer{p->result()};
  });
  form->Panorama1->trigger();
  EXPECT_EQ(shown, "Panorama");
  ASSERT_EQ(form->MDIChildren().size(), 2u);
  TMDIChild* doc = form->MDIChildren().back();
  EXPECT_EQ(doc->Caption(), "Panorama0");
  // The widths add up without overlap, 60 + 50 = 110, so column 70 lies in the second, green
  // picture.
  EXPECT_EQ(doc->ImageEnVect->IEBitmap().Width(), 110);
  EXPECT_EQ(doc->ImageEnVect->IEBitmap().Pixel(70, 10), (TRGB{0, 200, 0}));
  EXPECT_EQ(LoadFileName, "Panorama.jpg");
  EXPECT_FALSE(browser->isVisible());
}

}  // namespace
