/*
 * Builds the frame for dialogs whose controls sit in a two-column grid beside a preview. The
 * constructor splits the body into the two layouts that the other methods fill. Each Add call for
 * a control places it in row row_ and moves row_ on, so the order of the calls is the order on
 * screen, and EndRows belongs after the last of them.
 */
#include "filters/SidePanelDialog.h"

#include "filters/FilterDialogs.h"

TSidePanelDialog::TSidePanelDialog(QWidget* owner, const QString& name, const QString& section)
    : EffectDialog(owner, name, section) {
  filters::UseApplyButtons(*this);
  const auto [main, left] = filters::SplitBody(Body());
  main_ = main;
  controls_ = left;
}

vcl::TAdvTrackBar* TSidePanelDialog::AddTrack(const char* name, int min, int max, int pos, int tag, const char* hint) {
  vcl::TAdvTrackBar* t = vcl::NewTrack(Body(), name, min, max, pos, tag);
  t->SetHint(QString::fromUtf8(hint));
  AddRow(t);
  return t;
}

vcl::TLabel* TSidePanelDialog::AddTrackLabel(vcl::TAdvTrackBar* track, const char* format) {
  vcl::TLabel* l = trackLabels_.Add(Body(), track, format);
  AddRow(l);
  return l;
}

vcl::TLabel* TSidePanelDialog::AddTrackLabel(vcl::TAdvTrackBar* track, std::function<QString(int)> text) {
  vcl::TLabel* l = trackLabels_.Add(Body(), track, std::move(text));
  AddRow(l);
  return l;
}

// Caption and field share one row, so only the second addWidget advances row_.
vcl::TEdit* TSidePanelDialog::AddValueField(const char* name, const char* caption, int tag, const char* text) {
  controls_->addWidget(vcl::NewLabel(Body(), "", caption, tag), row_, 0);
  auto* e = new vcl::TEdit(Body(), QString::fromUtf8(text));
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  controls_->addWidget(e, row_++, 1);
  return e;
}

void TSidePanelDialog::AddRow(QWidget* control) { controls_->addWidget(control, row_++, 0, 1, 2); }

vcl::TRadioGroup* TSidePanelDialog::AddOperationGroup() {
  auto* g = new vcl::TRadioGroup(Body(), QStringLiteral(" Operation "));
  g->setObjectName(QStringLiteral("Typ_RadioGroup"));
  g->SetItems({QStringLiteral("überlagern"), QStringLiteral("hartes Licht"), QStringLiteral("weiches Licht")});
  g->SetItemIndex(0);
  AddRow(g);
  // Connected after item 0 was chosen, so that first choice arms no preview.
  connect(g, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(1); });
  return g;
}

TImageEnView* TSidePanelDialog::AddSideView(const QString& name) {
  TImageEnView* v = AddPreviewView(name);
  main_->addWidget(v, 1);
  return v;
}

// Both pairs put the vertical value first, top before left and height before width; swapped
// numbers would still compile.
void TSidePanelDialog::AddPlaceAndSizeRows(int top, int left, int height, int width) {
  SetPlaceDefaults(top, left);
  AddPlaceRows("Top", "Left");
  using forms::TKeyType;
  // "Hight" has always held the window's height.
  Settings().Add({
      {"Hight", TKeyType::Int, height, forms::Clamped(200, 2000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, width, forms::Clamped(300, 3000), forms::FormWidth(this)},
  });
}
