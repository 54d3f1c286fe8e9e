#include "views/Properties_Unit.h"

#include <QVBoxLayout>

TProperties_Form* Properties_Form = nullptr;

TProperties_Form::TProperties_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Properties_Form"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  auto* v = new QVBoxLayout(this);
  PageControl1 = new vcl::TPageControl(this);
  v->addWidget(PageControl1);
  vcl::TTabSheet* general = PageControl1->AddPage(QStringLiteral("Allgemein"));
  vcl::TTabSheet* cursor = PageControl1->AddPage(QStringLiteral("Cursor"));
  vcl::TTabSheet* layers = PageControl1->AddPage(QStringLiteral("Ebenen"));
  auto* gv = new QVBoxLayout(general);
  SaveChanges_CheckBox = new vcl::TCheckBox(general, QStringLiteral("Änderungen speichern"));
  UpdateByStart_CheckBox = new vcl::TCheckBox(general, QStringLiteral("Beim Start nach Update suchen"));
  gv->addWidget(SaveChanges_CheckBox);
  gv->addWidget(UpdateByStart_CheckBox);
  gv->addStretch();
  auto* cv = new QVBoxLayout(cursor);
  Cursor_RadioGroup = new vcl::TRadioGroup(cursor, QStringLiteral("Werkzeugspitze"));
  Cursor_RadioGroup->SetItems({QStringLiteral("Pfeil"), QStringLiteral("Pinselform"), QStringLiteral("Kreuz")});
  CursorKoord_CheckBox = new vcl::TCheckBox(cursor, QStringLiteral("Cursor Koord. anzeigen"));
  cv->addWidget(Cursor_RadioGroup);
  cv->addWidget(CursorKoord_CheckBox);
  cv->addStretch();
  auto* lv = new QVBoxLayout(layers);
  auto box = [&](vcl::TCheckBox*& b, const char* name, const QString& caption, bool checked) {
    b = new vcl::TCheckBox(layers, caption);
    b->setObjectName(QString::fromLatin1(name));
    b->SetChecked(checked);
    lv->addWidget(b);
  };
  box(LayerLocked_CheckBox, "LayerLocked_CheckBox", QStringLiteral("Ebene gesperrt"), true);
  box(AspectRatio_CheckBox, "AspectRatio_CheckBox", QStringLiteral("Seitenverhältnis beibehalten"), true);
  box(LayerNotVisible_CheckBox, "LayerNotVisible_CheckBox", QStringLiteral("Ebene unsichtbar"), false);
  box(DrawOuter_CheckBox, "DrawOuter_CheckBox", QStringLiteral("Außenbereich zeichnen"), false);
  box(Frame_CheckBox, "Frame_CheckBox", QStringLiteral("Rahmen anzeigen"), false);
  box(CroppedLayer_AdvOfficeCheckBox, "CroppedLayer_AdvOfficeCheckBox", QStringLiteral("Ebene beschneiden"), false);
  box(RotateLayer_AdvOfficeCheckBox, "RotateLayer_AdvOfficeCheckBox", QStringLiteral("Ebene drehbar"), true);
  box(VisibleAll_CheckBox, "VisibleAll_CheckBox", QStringLiteral("Alle sichtbar"), true);
  lv->addStretch();
}
