#pragma once
// Documents for the layer tests: a white background named "Hintergrund" and
// red layers "Ebene 1", "Ebene 2", ... at the given places, adopted by the
// main window (so they become the current document).
#include <QRect>
#include <initializer_list>

#include <memory>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "layers/Layer_option_Unit.h"

namespace mvtest {

inline TMDIChild* AdoptLayerDoc(TForm1& form, int w, int h, std::initializer_list<QRect> layers = {}) {
  auto* c = new TMDIChild();
  c->SetCaption("Neu1");
  TIEBitmap white(w, h);
  white.Fill(TRGB{255, 255, 255});
  c->SetPicture(white);
  c->Layers()[0].Name = QStringLiteral("Hintergrund");
  int n = 1;
  for (const QRect& r : layers) {
    TIEBitmap red(r.width(), r.height());
    red.Fill(CreateRGB(255, 0, 0));
    const int i = c->Layers().LayersAdd(red, r.x(), r.y());
    c->Layers()[i].Name = QStringLiteral("Ebene %1").arg(n++);
  }
  form.AdoptMDIChild(c);
  return c;
}

// The main window with the layer palette bound to it and shown.
class LayerPaletteWindowTest : public MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    app::InstallLayerPalette();
    palette = std::make_unique<TLayer_Option_Form>();
    palette->show();
    EditChannel = QLatin1Char('A');
  }
  void TearDown() override {
    palette.reset();
    layerpalette::Hooks() = {};
    EditChannel = QLatin1Char('A');
    MainWindowTest::TearDown();
  }
  std::unique_ptr<TLayer_Option_Form> palette;
};

}  // namespace mvtest
