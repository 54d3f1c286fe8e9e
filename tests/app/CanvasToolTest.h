#pragma once
// Tool tests on the real main window's canvas: a document at 100 % from its
// top left corner, bitmap points turned into view points, and a stroke of
// press, one move and release.
#include "ActionLayerWindowTest.h"

namespace mvtest {

class CanvasToolTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ProcessEvents(0);
  }
  TMDIChild* Doc(int w = 60, int h = 40, TRGB fill = TRGB{100, 100, 100}) {
    TMDIChild* c = NewDoc(w, h, fill);
    c->ImageEnVect->SetZoom(100);
    c->ImageEnVect->SetViewXY(0, 0);
    return c;
  }
  QPoint View(TMDIChild* c, int bx, int by) {
    TImageEnVect* v = c->ImageEnVect;
    return QPoint(int(v->XBmp2Scr(bx + 0.5)), int(v->YBmp2Scr(by + 0.5)));
  }
  void Stroke(TMDIChild* c, int x0, int y0, int x1, int y1, Qt::MouseButton b = Qt::LeftButton) {
    const QPoint p = View(c, x0, y0), q = View(c, x1, y1);
    form->ImageEnVect1MouseDown(b, {}, p.x(), p.y());
    form->ImageEnVect1MouseMove({}, q.x(), q.y());
    form->ImageEnVect1MouseUp(b, {}, q.x(), q.y());
  }
  QObject* Control(const char* name) { return form->DocControl(QString::fromLatin1(name)); }
};

}  // namespace mvtest
