#pragma once
// Documents for the layer tests: a white background named "Hintergrund" and
// red layers "Ebene 1", "Ebene 2", ... at the given places, adopted by the
// main window (so they become the current document).
#include <QRect>
#include <initializer_list>

#include "app/Childwin.h"
#include "app/MainWindow.h"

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

}  // namespace mvtest
