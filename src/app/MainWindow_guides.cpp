// Guide lines over the picture: the centre line, the thirds and the magnetic
// grid of "Hilfslinien anzeigen E/A". They are painted over the canvas by
// the document's view (TMDIChild::PaintGuides), never into the pixels, so
// nothing the program saves, prints or copies can carry them; the flags,
// messages, menu checks, spin-edit increments and the layer snapping follow
// the menu as it was designed.
#include <QAction>
#include <algorithm>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "vcl/Dialogs.h"

namespace {

// The layers of the tools that take the canvas for themselves.
bool isToolLayer(const QString& name) {
  static const QStringList names = {"TempLayer", "Lupe", "BrushLayer", "Quickselect", "LayerFromSel",
                                    "RepStamp", "RepStamp1", "RepBrush"};
  return names.contains(name);
}

// A checkable item has been toggled by the click already; the handlers set
// the marks themselves, as the menu's design does.
void undoAutoToggle(QObject* sender) {
  if (auto* a = qobject_cast<QAction*>(sender); a && a->isCheckable()) a->setChecked(!a->isChecked());
}

}  // namespace

QAction* TForm1::guideItem(const char* name) const {
  return qobject_cast<QAction*>(DocControl(QString::fromLatin1(name)));
}

bool TForm1::guideChecked(const char* name) const {
  const QAction* a = guideItem(name);
  return a && a->isChecked();
}

void TForm1::setGuideIncrements(int step) {
  for (vcl::TAdvSpinEdit* s : {TxtLeft_AdvSpinEdit, TxtTop_AdvSpinEdit})
    if (s) s->setSingleStep(std::max(1, step));
}

void TForm1::SetHelpLines() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  const TIELayerList& layers = doc->Layers();
  // 1. and 2.
  if (layers.LayersCount() < 2) {
    vcl::MessageDlg(QStringLiteral("Hilfslinien nur mit Ebenen möglich !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    ReSetHelpLines();
    return;
  }
  for (int i = 1; i < layers.LayersCount(); ++i)
    if (isToolLayer(layers[i].Name)) {
      vcl::MessageDlg(QStringLiteral("Hilfslinien nicht mit aktuellen Werkzeug möglich !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      ReSetHelpLines();
      return;
    }
  // 3.
  const bool visibleGrid = guideChecked("MagnRastersichtbar1");
  doc->HLmitte = guideChecked("OneLine1");
  doc->HL2fach = guideChecked("TwoLine1");
  doc->HLmagnRaster = visibleGrid || guideChecked("MagnRasterunsichtbar1");
  if (QAction* twin = guideItem("MagnRaster1")) twin->setChecked(visibleGrid);
  // 4.
  setGuideIncrements(doc->HLmagnRaster ? doc->maggridwidth : 1);
  // 5. and 6. Only the visible grid shows its dots; the invisible one only snaps.
  doc->GuideGrid = visibleGrid ? doc->maggridwidth : 0;
  doc->ImageEnVect->viewport()->update();
  Active_Child(false);
}

void TForm1::ReSetHelpLines() {
  TMDIChild* doc = ActiveChild;
  if (doc) {
    const bool shown = doc->HLmitte || doc->HL2fach || doc->HLmagnRaster;
    doc->HLmitte = doc->HL2fach = doc->HLmagnRaster = false;
    doc->GuideGrid = 0;
    if (shown) {
      doc->ImageEnVect->viewport()->update();
      Active_Child(false);
    }
  }
  setGuideIncrements(1);
}

void TForm1::ExHelpLinesView() {
  // The guides are never in the pixels: there is no clean picture to put back.
}

void TForm1::OneLine1Click(QObject* Sender) {
  undoAutoToggle(Sender);
  if (guideChecked("OneLine1") || guideChecked("TwoLine1") || guideChecked("MagnRastersichtbar1")) ReSetHelpLines();
  if (QAction* a = guideItem("OneLine1")) a->setChecked(!a->isChecked());
  SetHelpLines();
}

void TForm1::TwoLine1Click(QObject* Sender) {
  undoAutoToggle(Sender);
  if (guideChecked("OneLine1") || guideChecked("TwoLine1") || guideChecked("MagnRastersichtbar1") ||
      guideChecked("MagnRasterunsichtbar1"))
    ReSetHelpLines();
  if (QAction* a = guideItem("TwoLine1")) a->setChecked(!a->isChecked());
  SetHelpLines();
}

void TForm1::gridItemClick(QObject* Sender, const char* item, const char* other) {
  undoAutoToggle(Sender);
  QAction* clicked = guideItem(item);
  if (!clicked) return;
  if (!clicked->isChecked()) {
    const int old = ActiveChild ? ActiveChild->maggridwidth : GridWidth;
    QString value = QString::number(old);
    if (!vcl::InputQuery(QStringLiteral("Magnetisches Raster in Pixeln"), QStringLiteral("Werte 4 bis 250 Pixel"),
                         value))
      return;
    bool number = false;
    const int entered = value.trimmed().toInt(&number);
    const int width = std::clamp(number ? entered : old, 4, 250);
    if (ActiveChild) ActiveChild->maggridwidth = width;
    GridWidth = width;  // for new documents, kept in [View] GridWidth
    if (QAction* o = guideItem(other)) o->setChecked(false);
  }
  ReSetHelpLines();
  clicked->setChecked(!clicked->isChecked());
  SetHelpLines();
}

void TForm1::MagnRastersichtbar1Click(QObject* Sender) {
  gridItemClick(Sender, "MagnRastersichtbar1", "MagnRasterunsichtbar1");
}

void TForm1::MagnRasterunsichtbar1Click(QObject* Sender) {
  gridItemClick(Sender, "MagnRasterunsichtbar1", "MagnRastersichtbar1");
}

void TForm1::AlleAus1Click() {
  bool any = false;
  for (const char* name : {"OneLine1", "TwoLine1", "MagnRastersichtbar1", "MagnRasterunsichtbar1"}) any |= guideChecked(name);
  if (!any) return;
  for (const char* name : {"OneLine1", "TwoLine1", "MagnRastersichtbar1", "MagnRasterunsichtbar1", "MagnRaster1"})
    if (QAction* a = guideItem(name)) a->setChecked(false);
  ReSetHelpLines();
}

void TForm1::GridDisplayOff() {
  for (const char* name : {"MagnRastersichtbar1", "MagnRasterunsichtbar1", "MagnRaster1"})
    if (QAction* a = guideItem(name)) a->setChecked(false);
  ReSetHelpLines();
}
