/*
 * Builds the check boxes of the tint dialog and turns their states into a TTintOptions for
 * TintBitmap. A click on a box goes through Tiefen_CheckBoxClick to PreviewNow when there is a
 * document. Preview then reads the boxes again and tints the work layer's bitmap in place.
 */
#include "adjust/Tint_Unit.h"

#include <QLayout>

TTint_Form::TTint_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Tint_Form"), QStringLiteral("TintForm")) {
  setWindowTitle(QStringLiteral("Tint (entfärben)"));
  vcl::SetTag(this, 1188);
  SetPlaceDefaults(100, 100);
  // Each row ties a member pointer to its object name and caption, so one loop can create the box
  // and fill the field. The order of the rows sets the layout and the tags: Tiefen_CheckBox gets
  // 1189, Opt_CheckBox as the tenth gets 1198.
  struct Box {
    vcl::TCheckBox* TTint_Form::*slot;
    const char* name;
    const char* caption;
  } boxes[] = {{&TTint_Form::Tiefen_CheckBox, "Tiefen_CheckBox", "Tiefen"},
               {&TTint_Form::Mitten_CheckBox, "Mitten_CheckBox", "Mitteltöne"},
               {&TTint_Form::Lichter_CheckBox, "Lichter_CheckBox", "Lichter"},
               {&TTint_Form::Red_CheckBox, "Red_CheckBox", "Rottöne"},
               {&TTint_Form::Green_CheckBox, "Green_CheckBox", "Grüntöne"},
               {&TTint_Form::Blue_CheckBox, "Blue_CheckBox", "Blautöne"},
               {&TTint_Form::Yellow_CheckBox, "Yellow_CheckBox", "Gelbtöne"},
               {&TTint_Form::Cyan_CheckBox, "Cyan_CheckBox", "Cyantöne"},
               {&TTint_Form::Magenta_CheckBox, "Magenta_CheckBox", "Magentatöne"},
               {&TTint_Form::Opt_CheckBox, "Opt_CheckBox", "Optimiert"}};
  int tag = 1189;
  for (const Box& b : boxes) {
    auto* box = new vcl::TCheckBox(Body(), QString::fromUtf8(b.caption));
    box->setObjectName(QString::fromLatin1(b.name));
    box->SetTag(tag++);
    Body()->layout()->addWidget(box);
    this->*b.slot = box;
    // No countdown: each click recomputes at once.
    connect(box, &QCheckBox::clicked, this, [this] { Tiefen_CheckBoxClick(); });
  }
  Opt_CheckBox->SetChecked(true);
  Opt_CheckBox->SetHint(QStringLiteral("Grauwert wird nach dem visuellen Eindruck der Farbe berechnet,\nsonst R+G+B / 3"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);
  Init();
}

// Designated initialisers must follow the order in which TTintOptions declares its fields, so a
// new field goes in at the same place here.
TTintOptions TTint_Form::Options() const {
  return {.shadows = Tiefen_CheckBox->Checked(), .midtones = Mitten_CheckBox->Checked(),
          .highlights = Lichter_CheckBox->Checked(), .red = Red_CheckBox->Checked(),
          .yellow = Yellow_CheckBox->Checked(), .green = Green_CheckBox->Checked(), .cyan = Cyan_CheckBox->Checked(),
          .blue = Blue_CheckBox->Checked(), .magenta = Magenta_CheckBox->Checked(), .optimised = Opt_CheckBox->Checked()};
}

void TTint_Form::Tiefen_CheckBoxClick() {
  if (HasDocument()) PreviewNow();
}

void TTint_Form::Preview() {
  TIELayer* layer = WorkLayer();
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  // TintBitmap returns without a change for other pixel formats, so the conversion has to come
  // first.
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  TintBitmap(bmp, Options());
}
