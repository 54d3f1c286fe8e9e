/*
 * Tool window for the settings of a magnifier, which is a layer of the current view. Showing the
 * window looks the layer up by name and keeps its index in MagnifierLayer, where 0 means none. The
 * control handlers write the settings into that layer and redraw the view. Closing removes the
 * layer and stores the settings. The view is asked for anew through CurrentView at each step, so
 * no pointer to it is held and each step copes with having none.
 */
#include "views/Lupe_Unit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "imagepack/view/TImageEnView.h"

TLupe_Form* Lupe_Form = nullptr;

namespace {
// FormActivate and closeEvent find the magnifier by this name alone, so whatever creates the layer
// has to name it exactly so.
constexpr const char* kLayerName = "Lupe";
}

TLupe_Form::TLupe_Form(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Lupe_Form"));
  setWindowTitle(QStringLiteral(" Lupe einstellen"));
  vcl::SetTag(this, 991);
  auto* group = new QGroupBox(QStringLiteral(" Options "), this);
  auto* form = new QFormLayout(group);
  ComboBoxMagnifierStyle1 = new vcl::TComboBox(group);
  ComboBoxMagnifierStyle1->setObjectName(QStringLiteral("ComboBoxMagnifierStyle1"));
  ComboBoxMagnifierStyle1->SetItems({QStringLiteral("Rectangle"), QStringLiteral("Circle")});
  ComboBoxMagnifierStyle1->SetItemIndex(0);
  ComboBoxMagnifierStyle1->SetHint(QStringLiteral("Magnifier Shape"));
  // The limits of the three spin boxes stand again in the Clamped ranges of the settings below;
  // change both together.
  MagnifierSize_AdvSpinEdit = new vcl::TAdvSpinEdit(group, 25, 500, 100);
  MagnifierSize_AdvSpinEdit->setSingleStep(5);
  MagnifierSize_AdvSpinEdit->setObjectName(QStringLiteral("MagnifierSize_AdvSpinEdit"));
  MagnifierSize_AdvSpinEdit->SetHint(QStringLiteral("Magnifier Size"));
  MagnifierRate_AdvSpinEdit = new vcl::TAdvSpinEdit(group, 2, 200, 5);
  MagnifierRate_AdvSpinEdit->setSingleStep(2);
  MagnifierRate_AdvSpinEdit->setObjectName(QStringLiteral("MagnifierRate_AdvSpinEdit"));
  MagnifierRate_AdvSpinEdit->SetHint(QStringLiteral("Magnifier Rate"));
  MagnifierTransparency_AdvSpinEdit = new vcl::TAdvSpinEdit(group, 20, 255, 255);
  MagnifierTransparency_AdvSpinEdit->setSingleStep(5);
  MagnifierTransparency_AdvSpinEdit->setObjectName(QStringLiteral("MagnifierTransparency_AdvSpinEdit"));
  MagnifierTransparency_AdvSpinEdit->SetHint(QStringLiteral("MagnifierTransparency"));
  MagniferBorders1 = new vcl::TCheckBox(group, QStringLiteral("mit Rahmen"));
  MagniferBorders1->setObjectName(QStringLiteral("MagniferBorders1"));
  MagniferBorders1->SetTag(992);
  MagniferBorders1->SetHint(QStringLiteral("show border"));
  MagniferBorders1->SetChecked(true);
  OutDark_CheckBox = new vcl::TCheckBox(group, QStringLiteral("Aussen dunkel"));
  OutDark_CheckBox->setObjectName(QStringLiteral("OutDark_CheckBox"));
  OutDark_CheckBox->SetHint(QStringLiteral("Aussenbereich abdunkeln"));
  OutDark_CheckBox->SetChecked(true);
  auto label = [group](const char* text, int tag) {
    auto* l = new vcl::TLabel(group, QString::fromUtf8(text));
    l->SetTag(tag);
    return l;
  };
  form->addRow(label("Stil", 996), ComboBoxMagnifierStyle1);
  form->addRow(label("Größe", 997), MagnifierSize_AdvSpinEdit);
  form->addRow(label("Zoom", 998), MagnifierRate_AdvSpinEdit);
  form->addRow(label("Transparenz", 999), MagnifierTransparency_AdvSpinEdit);
  form->addRow(MagniferBorders1);
  form->addRow(OutDark_CheckBox);
  auto* v = new QVBoxLayout(this);
  v->addWidget(group);

  connect(ComboBoxMagnifierStyle1, &QComboBox::currentIndexChanged, this, [this] { shapeChanged(); });
  for (vcl::TAdvSpinEdit* s : {MagnifierSize_AdvSpinEdit, MagnifierRate_AdvSpinEdit, MagnifierTransparency_AdvSpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] { shapeChanged(); });
  // Both boxes run the frame handler; the darkening is applied with it at once.
  for (vcl::TCheckBox* c : {MagniferBorders1, OutDark_CheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { frameChanged(); });

  // The entries are bound to the controls, so these must exist by now. The shape has no entry: a
  // new window starts with "Rectangle".
  settings_.Add({
      {"FormTop", forms::TKeyType::Int, 125, {}, forms::FormTop(this)},
      {"FormLeft", forms::TKeyType::Int, 800, {}, forms::FormLeft(this)},
      {"Size", forms::TKeyType::Int, 100, forms::Clamped(25, 500), forms::Bind(MagnifierSize_AdvSpinEdit)},
      {"Zoom", forms::TKeyType::Int, 5, forms::Clamped(2, 200), forms::Bind(MagnifierRate_AdvSpinEdit)},
      {"Transparenz", forms::TKeyType::Int, 255, forms::Clamped(20, 255),
       forms::Bind(MagnifierTransparency_AdvSpinEdit)},
      {"Frame", forms::TKeyType::Bool, false, {}, forms::Bind(MagniferBorders1)},
      {"OutDark", forms::TKeyType::Bool, true, {}, forms::Bind(OutDark_CheckBox)},
  });
  RW_Ini(true);
}

// Reading and writing go through the same list, so a new setting needs one entry in the
// constructor and nothing here.
void TLupe_Form::RW_Ini(bool read) {
  if (read) settings_.Read();
  else settings_.Write(nullptr);
}

// Writes the full set of values into one layer and redraws. Layer 0 is refused, as is an index
// past the end: with three layers, 1 and 2 are accepted.
void TLupe_Form::ApplyTo(TImageEnView* view, int layer) const {
  if (!view || layer <= 0 || layer >= view->LayerList().LayersCount()) return;
  TIELayer& L = view->LayerList()[layer];
  L.Magnify.Enabled = true;
  // Index 1 is "Circle"; anything else, also no selection (-1), gives the rectangle.
  L.Magnify.Style = ComboBoxMagnifierStyle1->ItemIndex() == 1 ? 1 : 0;
  L.Magnify.Rate = MagnificationOf(MagnifierRate_AdvSpinEdit->value());
  L.Transparency = MagnifierTransparency_AdvSpinEdit->value();
  // One value serves both sides, so 100 gives a layer of 100 x 100.
  L.Width = L.Height = MagnifierSize_AdvSpinEdit->value();
  L.VisibleBox = MagniferBorders1->isChecked();
  L.DrawOuter = OutDark_CheckBox->isChecked();
  view->Update();
}

// Looks the magnifier up afresh, since an index kept from an earlier showing may no longer fit.
void TLupe_Form::FormActivate() {
  TImageEnView* v = CurrentView ? CurrentView() : nullptr;
  MagnifierLayer = 0;
  // Runs downward without stopping at a match, so the lowest index wins: with layers of that name
  // at 2 and 4 it ends with 2.
  if (v)
    for (int i = v->LayerList().LayersCount() - 1; i >= 1; --i)
      if (v->LayerList()[i].Name == QLatin1String(kLayerName)) MagnifierLayer = i;
  // Without a magnifier there is nothing to set. The close goes through closeEvent, so Closed is
  // called and the settings are written here too.
  if (MagnifierLayer == 0) close();
}

void TLupe_Form::shapeChanged() {
  if (TImageEnView* v = CurrentView ? CurrentView() : nullptr) ApplyTo(v, MagnifierLayer);
}

// Sets just the two frame values, so a click on a box leaves the layer's size, zoom and shape
// alone, where shapeChanged would write them again.
void TLupe_Form::frameChanged() {
  TImageEnView* v = CurrentView ? CurrentView() : nullptr;
  // Layers may have been removed since the index was looked up, so it is checked against the
  // present count before use.
  if (!v || MagnifierLayer <= 0 || MagnifierLayer >= v->LayerList().LayersCount()) return;
  TIELayer& L = v->LayerList()[MagnifierLayer];
  L.VisibleBox = MagniferBorders1->isChecked();
  L.DrawOuter = OutDark_CheckBox->isChecked();
  v->Update();
}

void TLupe_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

// LupeMode is off before Closed runs, while the layer is still in the view at that moment. Without
// a view the removal is skipped, but the settings are still written.
void TLupe_Form::closeEvent(QCloseEvent* e) {
  LupeMode = false;
  if (Closed) Closed();
  if (TImageEnView* v = CurrentView ? CurrentView() : nullptr) {
    bool removed = false;
    // Goes from the top down, so a removal does not shift the layers still to be checked.
    // LayersRemove has to stand left of the ||: the other way round, the first success would keep
    // further layers from being removed.
    for (int i = v->LayerList().LayersCount() - 1; i >= 1; --i)
      if (v->LayerList()[i].Name == QLatin1String(kLayerName)) removed = v->LayersRemove(i) || removed;
    if (removed) v->Update();
  }
  MagnifierLayer = 0;
  RW_Ini(false);
  QWidget::closeEvent(e);
}

// A plain QWidget does not close on Escape the way a QDialog does, so it is done here; other keys
// go on to the base class.
void TLupe_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
