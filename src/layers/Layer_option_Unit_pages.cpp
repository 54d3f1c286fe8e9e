// The layer palette's Channels and Objects pages: the channel views that
// single-channel editing uses, and the look of vector objects.
#include <QVBoxLayout>

#include "imagepack/view/TImageEnVect.h"
#include "layers/Layer_option_Unit.h"

using layerpalette::Hooks;


void TLayer_Option_Form::buildChannelAndObjectPages() {
  buildChannelPage();

  auto* ov = new QVBoxLayout(Object_AdvTabSheet);
  QWidget* o = Object_AdvTabSheet;
  Pen_AdvColorSelector = vcl::Named(new vcl::TColorSelector(o, vcl::clBlack), "Pen_AdvColorSelector");
  Brush_AdvColorSelector = vcl::Named(new vcl::TColorSelector(o, vcl::clWhite), "Brush_AdvColorSelector");
  PenStyleSelector = vcl::Named(new vcl::TComboBox(o), "PenStyleSelector");
  PenStyleSelector->SetItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                              QStringLiteral("DashDot"), QStringLiteral("DashDotDot"), QStringLiteral("Clear")});
  BrushStyleSelector = vcl::Named(new vcl::TComboBox(o), "BrushStyleSelector");
  BrushStyleSelector->SetItems({QStringLiteral("Solid"), QStringLiteral("Clear"), QStringLiteral("Horizontal"),
                                QStringLiteral("Vertical"), QStringLiteral("FDiagonal"), QStringLiteral("BDiagonal"),
                                QStringLiteral("Cross"), QStringLiteral("DiagCross")});
  BrushStyleSelector->SetItemIndex(1);
  ObjFrame_CheckBox = vcl::Named(new vcl::TCheckBox(o, QStringLiteral("mit Rahmen")), "ObjFrame_CheckBox");
  Soft_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(o, QStringLiteral("weicher Schatten")), "Soft_AdvOfficeCheckBox");
  Transparent_TrackBar = vcl::Named(new vcl::TAdvTrackBar(o, 0, 255, 255), "Transparent_TrackBar");
  Transparent_TrackBar->setOrientation(Qt::Horizontal);
  Object_shadow_Ra_Edit = vcl::Named(new vcl::TAdvSpinEdit(o, 0, 100, 3), "Object_shadow_Ra_Edit");
  font_combobox = vcl::Named(new vcl::TFontSelector(o), "font_combobox");
  TextObject_Fontsize = vcl::Named(new vcl::TAdvSpinEdit(o, 1, 999, 12), "TextObject_Fontsize");
  AutoFontsize_CheckBox = vcl::Named(new vcl::TCheckBox(o, QStringLiteral("Autosize")), "AutoFontsize_CheckBox");
  ObjAspectRatio_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(o, QStringLiteral("Seitenverhältnis beachten")),
                                           "ObjAspectRatio_AdvOfficeCheckBox");
  LArrow_ComboBox = vcl::Named(new vcl::TComboBox(o), "LArrow_ComboBox");
  LArrow_ComboBox->SetItems({QStringLiteral("-"), QStringLiteral("<-"), QStringLiteral("->"), QStringLiteral("<->")});
  Labelborder_AdvComboBox = vcl::Named(new vcl::TComboBox(o), "Labelborder_AdvComboBox");
  Labelborder_AdvComboBox->SetItems({QStringLiteral("keiner"), QStringLiteral("Rechteck"), QStringLiteral("Ellipse")});
  Schrift_Form_ComboBox = vcl::Named(new vcl::TComboBox(o), "Schrift_Form_ComboBox");
  Schrift_Form_ComboBox->SetItems({QStringLiteral("normal"), QStringLiteral("fett"), QStringLiteral("kursiv")});
  Obj_TextEdit = vcl::Named(new vcl::TEdit(o), "Obj_TextEdit");
  obj_deckung_edit = vcl::Named(new vcl::TEdit(o), "obj_deckung_edit");
  obj_deckung_edit->setReadOnly(true);
  for (QWidget* w : std::initializer_list<QWidget*>{
           Pen_AdvColorSelector, Brush_AdvColorSelector, PenStyleSelector, BrushStyleSelector, ObjFrame_CheckBox,
           Soft_AdvOfficeCheckBox, Transparent_TrackBar, Object_shadow_Ra_Edit, font_combobox, TextObject_Fontsize,
           AutoFontsize_CheckBox, ObjAspectRatio_AdvOfficeCheckBox, LArrow_ComboBox, Labelborder_AdvComboBox,
           Schrift_Form_ComboBox, Obj_TextEdit, obj_deckung_edit})
    ov->addWidget(w);
  ov->addStretch();

  connect(LCO_AdvPageControl, &QTabWidget::currentChanged, this, [this] { LCO_AdvPageControlChange(); });
}

void TLayer_Option_Form::font_comboboxChange() {
  auto* v = qobject_cast<TImageEnVect*>(canvas());
  if (!v) return;
  const Qt::PenStyle penStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
                                    Qt::NoPen};
  const Qt::BrushStyle brushStyles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  const int ps = std::clamp(PenStyleSelector->ItemIndex(), 0, 5), bs = std::clamp(BrushStyleSelector->ItemIndex(), 0, 7);
  for (int h : v->SelObjects()) {
    TIEVObject& ob = v->Object(h);
    ob.PenColor = Pen_AdvColorSelector->SelectedColor();
    ob.BrushColor = Brush_AdvColorSelector->SelectedColor();
    ob.PenStyle = penStyles[ps];
    ob.BrushStyle = brushStyles[bs];
    ob.Transparency = Transparent_TrackBar->Position();
    ob.FontName = font_combobox->currentFont().family();
    ob.FontHeight = TextObject_Fontsize->Value();
    ob.Bold = Schrift_Form_ComboBox->ItemIndex() == 1;
    ob.Italic = Schrift_Form_ComboBox->ItemIndex() == 2;
  }
  TIELayer& layer = v->LayerList().CurrentLayer();
  if (layer.Kind() == ielkText) {
    layer.Vector().FontName = font_combobox->currentFont().family();
    layer.Vector().FontSize = TextObject_Fontsize->Value();
    layer.Vector().FontColor = Pen_AdvColorSelector->SelectedColor();
  }
  v->Update();
}

