// The program's start makes the real layer palette, which then follows the
// documents of the main window.
#include <QListWidget>

#include "app/Childwin.h"
#include "app/MainWindowTestSupport.h"
#include "app/MainWindow.h"
#include "app/MainWindow_start.h"
#include "layers/Layer_option_Unit.h"

namespace {

// Runs the program's entry point with a callback that gets the main window, builds a document
// there and copies what it finds into locals. The checks come after the entry point has returned,
// which also lets the test see that the global palette pointer has been cleared. The dialog
// answers are scripted before the start.
class LayerPaletteStart : public mvtest::ShellTest {};

TEST_F(LayerPaletteStart, StartMakesThePaletteThatFollowsTheDocuments) {
  mvtest::DialogScript script;
  script.AnswerAllWith(vcl::mrOk);
  QStringList rows;
  bool isPalette = false, isGlobal = false;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     auto* w = qobject_cast<TLayer_Option_Form*>(app::LongLivedWindow("TLayer_Option_Form"));
                     isPalette = w != nullptr;
                     // Testing w first keeps two null pointers from counting as a match.
                     isGlobal = w && w == Layer_Option_Form;
                     if (!w) return 0;
                     auto* c = new TMDIChild();
                     c->SetCaption("a.png");
                     c->SetPicture(TIEBitmap(20, 20));
                     c->Layers()[0].Name = "Hintergrund";
                     // LayersAdd returns the new layer's index, which is used at once to name it.
                     c->Layers()[c->Layers().LayersAdd(TIEBitmap(5, 5))].Name = "Ebene 1";
                     f.AdoptMDIChild(c);
                     w->show();
                     for (int r = 0; r < w->IELayerMView1->count(); ++r)
                       rows << w->IELayerMView1->item(r)->text().section('\n', 0, 0);
                     c->Changed = false;
                     return 0;
                   }});
  EXPECT_TRUE(isPalette);
  EXPECT_TRUE(isGlobal);
  EXPECT_EQ(rows, (QStringList{"Ebene 1", "Hintergrund"}));
  EXPECT_EQ(Layer_Option_Form, nullptr);  // gone with the program
}

}  // namespace
