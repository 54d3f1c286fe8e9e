/*
 * Builds the controls that filter dialogs have in common: a split body layout, labels that repeat
 * a track bar's position, and a colour-space menu with check boxes per channel. A moved track bar
 * updates its label directly, while menu choices, the toggle and box clicks are only passed on to
 * the callbacks the dialog has set. BuildChannelChoice has to run before the other TChannelChoice
 * methods here, since they use the pointers and the item list it fills. One index names a space
 * throughout: 0 RGB, 1 CMYK, 2 Lab.
 */
#include "filters/FilterControls.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace filters {

TSplitBody SplitBody(QWidget* body) {
  TSplitBody b{new QHBoxLayout, new QGridLayout};
  // The cast is unchecked, so body must already carry a QVBoxLayout.
  static_cast<QVBoxLayout*>(body->layout())->addLayout(b.main);
  b.main->addLayout(b.left);
  return b;
}

// ---- value labels ----

vcl::TLabel* TTrackLabels::Add(QWidget* parent, vcl::TAdvTrackBar* track, const char* format) {
  track->SetCaption(QString::fromUtf8(format));
  // The empty function makes show() read the caption at every update, so a caption changed later
  // takes effect with the next Show().
  return Add(parent, track, std::function<QString(int)>());
}

vcl::TLabel* TTrackLabels::Add(QWidget* parent, vcl::TAdvTrackBar* track, std::function<QString(int)> text) {
  auto* l = new vcl::TLabel(parent);
  entries_.push_back({track, l, std::move(text)});
  const size_t i = entries_.size() - 1;
  // Captures the index, not a reference, because a later push_back may move the entries. The
  // captured this means the object must stay in place as long as the label lives.
  QObject::connect(track, &QSlider::valueChanged, l, [this, i] { show(entries_[i]); });
  show(entries_.back());
  return l;
}

void TTrackLabels::show(const TEntry& e) const {
  if (e.text) {
    e.label->setText(e.text(e.track->Position()));
    return;
  }
  QString text = e.track->Caption();
  // Works on a copy, so the caption keeps its placeholders for the next update. At position 40,
  // "%d %%" turns into "40 %%" and then "40 %".
  text.replace(QLatin1String("%d"), QString::number(e.track->Position()));
  text.replace(QLatin1String("%%"), QLatin1String("%"));
  e.label->setText(text);
}

void TTrackLabels::Show() const {
  for (const TEntry& e : entries_) show(e);
}

// ---- the colour-space choice ----

void TChannelChoice::BuildChannelChoice(QWidget* body, QWidget* menuOwner, QGridLayout* grid, int& row,
                                        const TChannelChoiceSpec& spec) {
  defaults_ = spec.defaults;
  FR_AdvGlowButton = new vcl::TAdvGlowButton(body, QString::fromUtf8(spec.items.at(0).caption));
  FR_AdvGlowButton->setObjectName(QStringLiteral("FR_AdvGlowButton"));
  FR_AdvGlowButton->SetHint(QString::fromUtf8(spec.hint));
  FR_AdvGlowButton->SetTag(spec.hintTag);
  AdvPopupMenu1 = new QMenu(menuOwner);
  AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
  // The group is exclusive by default, so checking one item unchecks the previous one.
  auto* spaces = new QActionGroup(AdvPopupMenu1);
  for (size_t i = 0; i < spec.items.size(); ++i) {
    const TSpaceItem& s = spec.items[i];
    auto* it = new vcl::TMenuItem(AdvPopupMenu1, QString::fromUtf8(s.caption), s.tag);
    it->setObjectName(QString::fromLatin1(s.name));
    it->setCheckable(true);
    spaces->addAction(it);
    AdvPopupMenu1->addAction(it);
    QObject::connect(it, &QAction::triggered, FR_AdvGlowButton, [this, i] {
      if (OnSpaceChosen) OnSpaceChosen(int(i));
    });
    spaceItems_.push_back(it);
  }
  RGB1 = SpaceItem(0);
  // SpaceItem falls back to the first item: with a menu of two, Lab1 would point to the same item
  // as RGB1.
  CMYK1 = SpaceItem(1);
  Lab1 = SpaceItem(2);
  RGB1->setChecked(true);
  FR_AdvGlowButton->SetDropDownMenu(AdvPopupMenu1);
  Extended_AdvGlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("Kanalweise"));
  Extended_AdvGlowButton->setObjectName(QStringLiteral("Extended_AdvGlowButton"));
  Extended_AdvGlowButton->SetHint(QStringLiteral("Kanäle einzeln bearbeiten"));
  Extended_AdvGlowButton->SetTag(4126);
  Extended_AdvGlowButton->setCheckable(true);
  // clicked, unlike toggled, stays silent when code calls setChecked, so restoring a state does
  // not run the callback.
  QObject::connect(Extended_AdvGlowButton, &QAbstractButton::clicked, Extended_AdvGlowButton, [this] {
    if (OnExtended) OnExtended();
  });
  auto* spaceRow = new QHBoxLayout;
  spaceRow->addWidget(FR_AdvGlowButton);
  spaceRow->addWidget(Extended_AdvGlowButton);
  grid->addLayout(spaceRow, row++, 0, 1, 2);

  // Each group takes its own grid row even while hidden. Starting at row 2, the buttons use 2, the
  // groups 3 to 5, and the caller gets row back as 6.
  auto group = [&](vcl::TAdvGroupBox*& g, const char* name, const char* caption, int tag) {
    g = new vcl::TAdvGroupBox(body, QString::fromUtf8(caption));
    g->setObjectName(QString::fromLatin1(name));
    g->SetTag(tag);
    new QHBoxLayout(g);
    g->hide();
    grid->addWidget(g, row++, 0, 1, 2);
  };
  // Advances with every channel() call, so the calls below must keep the order of the defaults: R
  // reads entry 0, C entry 3, b entry 9.
  int index = 0;
  auto channel = [&](vcl::TAdvGroupBox* g, const char* name, const char* caption, int tag) {
    vcl::TCheckBox* c = vcl::NewCheck(g, name, caption, tag, defaults_[size_t(index++)]);
    g->layout()->addWidget(c);
    QObject::connect(c, &QAbstractButton::clicked, c, [this] {
      if (OnBoxClicked) OnBoxClicked();
    });
    return c;
  };
  group(RGB_GroupBox, "RGB_GroupBox", " RGB ", 4127);
  RGB_R_CheckBox = channel(RGB_GroupBox, "RGB_R_CheckBox", "Rot", 4128);
  RGB_G_CheckBox = channel(RGB_GroupBox, "RGB_G_CheckBox", "Grün", 4129);
  RGB_B_CheckBox = channel(RGB_GroupBox, "RGB_B_CheckBox", "Blau", 4130);
  group(CMYK_GroupBox, "CMYK_GroupBox", " CMYK ", 4131);
  CMYK_C_CheckBox = channel(CMYK_GroupBox, "CMYK_C_CheckBox", "Cyan", 4132);
  CMYK_M_CheckBox = channel(CMYK_GroupBox, "CMYK_M_CheckBox", "Violett", 4133);
  CMYK_Y_CheckBox = channel(CMYK_GroupBox, "CMYK_Y_CheckBox", "Gelb", 4134);
  CMYK_K_CheckBox = channel(CMYK_GroupBox, "CMYK_K_CheckBox", "K Helligkeit", 4135);
  group(Lab_GroupBox, "Lab_GroupBox", " Lab ", 4136);
  Lab_L_CheckBox = channel(Lab_GroupBox, "Lab_L_CheckBox", "(L)Helligkeit", 4137);
  Lab_a_CheckBox = channel(Lab_GroupBox, "Lab_a_CheckBox", "a", 4138);
  Lab_b_CheckBox = channel(Lab_GroupBox, "Lab_b_CheckBox", "b", 4139);
}

vcl::TMenuItem* TChannelChoice::SpaceItem(int index) const {
  if (index < 0 || index >= SpaceCount()) index = 0;
  return spaceItems_.at(size_t(index));
}

void TChannelChoice::ShowSpace(int index) {
  vcl::TMenuItem* item = SpaceItem(index);
  // Checking from code does not emit triggered, so OnSpaceChosen is not called.
  item->setChecked(true);
  FR_AdvGlowButton->setText(item->text());
}

std::array<vcl::TCheckBox*, 10> TChannelChoice::ChannelBoxes() const {
  return {RGB_R_CheckBox,  RGB_G_CheckBox,  RGB_B_CheckBox, CMYK_C_CheckBox, CMYK_M_CheckBox,
          CMYK_Y_CheckBox, CMYK_K_CheckBox, Lab_L_CheckBox, Lab_a_CheckBox,  Lab_b_CheckBox};
}

// Leaves the toggle and the chosen menu item as they are.
void TChannelChoice::ResetChannelBoxes() {
  const auto boxes = ChannelBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(defaults_[i]);
  ShowChannelGroup(-1, false);
}

void TChannelChoice::ShowChannelGroup(int space, bool visible) {
  RGB_GroupBox->setVisible(visible && space == 0);
  CMYK_GroupBox->setVisible(visible && space == 1);
  Lab_GroupBox->setVisible(visible && space == 2);
}

QString TChannelChoice::LeadChannels(int space) const {
  struct TLetter {
    vcl::TCheckBox* box;
    char letter;
  };
  std::vector<TLetter> order;
  switch (space) {
    case 1:
      // K comes first here although its box is last in its group: C and Y checked give "XCY", with
      // K also checked "KCY".
      order = {{CMYK_K_CheckBox, 'K'}, {CMYK_C_CheckBox, 'C'}, {CMYK_M_CheckBox, 'M'}, {CMYK_Y_CheckBox, 'Y'}};
      break;
    case 2: order = {{Lab_L_CheckBox, 'L'}, {Lab_a_CheckBox, 'a'}, {Lab_b_CheckBox, 'b'}}; break;
    default: order = {{RGB_R_CheckBox, 'R'}, {RGB_G_CheckBox, 'G'}, {RGB_B_CheckBox, 'B'}}; break;
  }
  QString s = order[0].box->isChecked() ? QString(QLatin1Char(order[0].letter)) : QStringLiteral("X");
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i].box->isChecked()) s += QLatin1Char(order[i].letter);
  return s;
}

// Has no "X" placeholder: G alone gives "G", where LeadChannels(0) gives "XG", and no checked box
// gives an empty string.
QString TChannelChoice::RGBLetters() const {
  QString s;
  if (RGB_R_CheckBox->isChecked()) s += QLatin1Char('R');
  if (RGB_G_CheckBox->isChecked()) s += QLatin1Char('G');
  if (RGB_B_CheckBox->isChecked()) s += QLatin1Char('B');
  return s;
}

}  // namespace filters
