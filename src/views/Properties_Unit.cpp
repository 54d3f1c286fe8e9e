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
  const QStringList tips = {QStringLiteral("Standard"), QStringLiteral("Standard mit Anzeige Durchmesser"),
                            QStringLiteral("Fadenkreuz"), QStringLiteral("Fadenkreuz mit Anzeige Durchmesser")};
  auto group = [&](const char* name, const QString& caption, const QStringList& items) {
    auto* g = new vcl::TRadioGroup(cursor, caption);
    g->setObjectName(QString::fromLatin1(name));
    g->SetItems(items);
    cv->addWidget(g);
    return g;
  };
  Malwerkzeug_Groupbox = group("Malwerkzeug_Groupbox", QStringLiteral("Cursor Pinselwerkzeuge"), tips);
  Werkzeug_Groupbox = group("Werkzeug_Groupbox", QStringLiteral("Cursor andere Werkzeuge"), tips);
  CursorStyle_Groupbox =
      group("CursorStyle_Groupbox", QStringLiteral("Cursor Stil"), {QStringLiteral("Kreis/Ellipse"), QStringLiteral("Quadrat")});
  auto track = [&](const char* name, int min, int max, int pos, vcl::TLabel*& label) {
    label = new vcl::TLabel(cursor);
    cv->addWidget(label);
    auto* t = new vcl::TAdvTrackBar(cursor, min, max, pos);
    t->setObjectName(QString::fromLatin1(name));
    t->setOrientation(Qt::Horizontal);
    cv->addWidget(t);
    return t;
  };
  Rundheit_TrackBar = track("Rundheit_TrackBar", 5, 100, 100, Rundheit_Label);
  WinkelEllipse_TrackBar = track("WinkelEllipse_TrackBar", -180, 180, 0, WinkelEllipse_Label);
  BrushDm_ColorSelector = new vcl::TColorSelector(cursor, 0xA4A0A0);
  BrushDm_ColorSelector->setObjectName(QStringLiteral("BrushDm_ColorSelector"));
  BrushDm_PenStyle_ComboBox = new vcl::TComboBox(cursor);
  BrushDm_PenStyle_ComboBox->setObjectName(QStringLiteral("BrushDm_PenStyle_ComboBox"));
  BrushDm_PenStyle_ComboBox->SetItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                       QStringLiteral("DashDot"), QStringLiteral("DashDotDot")});
  vcl::TLabel* transpLabel = nullptr;
  BrushDm_Transparenz_TrackBar = track("BrushDm_Transparenz_TrackBar", 0, 255, 150, transpLabel);
  transpLabel->setText(QStringLiteral("Transparenz Durchmesser"));
  cv->insertWidget(cv->indexOf(transpLabel), BrushDm_ColorSelector);
  cv->insertWidget(cv->indexOf(transpLabel), BrushDm_PenStyle_ComboBox);
  CursorKoord_CheckBox = new vcl::TCheckBox(cursor, QStringLiteral("Cursor Koord. anzeigen"));
  cv->addWidget(CursorKoord_CheckBox);
  RotateQuality_AdvRadioGroup = new vcl::TRadioGroup(general, QStringLiteral("Qualität Drehen"));
  RotateQuality_AdvRadioGroup->setObjectName(QStringLiteral("RotateQuality_AdvRadioGroup"));
  RotateQuality_AdvRadioGroup->SetItems({QStringLiteral("schnell"), QStringLiteral("gut"), QStringLiteral("beste")});
  RotateQuality_AdvRadioGroup->SetItemIndex(1);
  clearRotTranz_CheckBox = new vcl::TCheckBox(general, QStringLiteral("transparente Ecken beschneiden"));
  clearRotTranz_CheckBox->setObjectName(QStringLiteral("clearRotTranz_CheckBox"));
  clearRotTranz_CheckBox->SetChecked(true);
  gv->insertWidget(gv->count() - 1, RotateQuality_AdvRadioGroup);
  gv->insertWidget(gv->count() - 1, clearRotTranz_CheckBox);
  ShowFootprintLabels();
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

void TProperties_Form::ShowFootprintLabels() {
  Rundheit_Label->setText(QStringLiteral("Rundheit: %1%").arg(Rundheit_TrackBar->Position()));
  WinkelEllipse_Label->setText(QStringLiteral("Winkel Ellipse: %1°").arg(WinkelEllipse_TrackBar->Position()));
}
