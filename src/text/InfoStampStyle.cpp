/*
 * Builds the dialog that sets the style of an Exif or IPTC text stamp and turns its controls into
 * stamp parameters. The constructor creates the controls, lays them out, connects them and
 * registers their stored values, and calls Init() last, when all of that exists. Stamp() then
 * reads the controls directly, so its result reflects their state at the moment of the call. The
 * size field is free text, guarded by sizeChanged() against being left empty.
 */
#include "text/InfoStampStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

vcl::TAdvGlowButton* styleButton(QWidget* owner, const char* name, const QString& caption, const QString& hint) {
  auto* b = new vcl::TAdvGlowButton(owner, caption);
  b->setObjectName(QString::fromLatin1(name));
  // A button that is not checkable keeps no state after a click, and Stamp() needs one to read.
  b->setCheckable(true);
  b->SetHint(hint);
  return b;
}

}  // namespace

Tftext::Tftext(QWidget* owner) : TDialogForm(owner, QStringLiteral("ftext"), QStringLiteral("ITPC")) {
  setWindowTitle(QStringLiteral("Exif / IPTC Text Style"));
  AdvOfficeFontSelector = new vcl::TFontSelector(this);
  AdvOfficeFontSelector->setObjectName(QStringLiteral("AdvOfficeFontSelector"));
  AdvOfficeFontSelector->SetHint(QStringLiteral("Font Name | Select font name"));
  AdvOfficeFontSizeSelector = new vcl::TComboBox(this);
  AdvOfficeFontSizeSelector->setObjectName(QStringLiteral("AdvOfficeFontSizeSelector"));
  // Lets the user type sizes that the list does not offer; the text is converted to a number only
  // in Stamp().
  AdvOfficeFontSizeSelector->setEditable(true);
  AdvOfficeFontSizeSelector->SetItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                                       "36", "48", "72"});
  AdvOfficeFontSizeSelector->SetHint(QStringLiteral("Fontsize / Schriftgrösse"));
  Bold_AdvGlowButton = styleButton(this, "Bold_AdvGlowButton", QStringLiteral("B"), QStringLiteral("Bold / Fett"));
  Italic_AdvGlowButton =
      styleButton(this, "Italic_AdvGlowButton", QStringLiteral("I"), QStringLiteral("Italic / Kursiv"));
  Underline_AdvGlowButton = styleButton(this, "Underline_AdvGlowButton", QStringLiteral("U"),
                                        QStringLiteral("Undeline / Unterstrichen"));
  AdvOfficeColorSelector = new vcl::TColorSelector(this, vcl::clBlack);
  AdvOfficeColorSelector->setObjectName(QStringLiteral("AdvOfficeColorSelector"));
  AdvOfficeColorSelector->SetHint(QStringLiteral("Fontcolor / Schriftfarbe"));
  DatenTyp_AdvOfficeRadioGroup = new vcl::TAdvOfficeRadioGroup(this, QStringLiteral(" Daten "));
  DatenTyp_AdvOfficeRadioGroup->setObjectName(QStringLiteral("DatenTyp_AdvOfficeRadioGroup"));
  // The order is part of the stored format: the index goes into DatenTyp, and Stamp() takes 1 as
  // IPTC.
  DatenTyp_AdvOfficeRadioGroup->SetItems({QStringLiteral("Exif Daten"), QStringLiteral("IPTC Daten")});
  Position_AdvOfficeRadioGroup = new vcl::TAdvOfficeRadioGroup(this, QStringLiteral(" Position "));
  Position_AdvOfficeRadioGroup->setObjectName(QStringLiteral("Position_AdvOfficeRadioGroup"));
  // Here too the index is stored, and Stamp() maps it: 0 is the top left, 1 the bottom edge, 2 the
  // extra strip at the bottom. New items belong at the end.
  Position_AdvOfficeRadioGroup->SetItems(
      {QStringLiteral("links Oben"), QStringLiteral("unterer Bildrand"), QStringLiteral("zus. unterer Bildrand")});
  TextOnly_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(this, QStringLiteral("nur Text"));
  TextOnly_AdvOfficeCheckBox->setObjectName(QStringLiteral("TextOnly_AdvOfficeCheckBox"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(AdvOfficeFontSelector, 1);
  bar->addWidget(AdvOfficeFontSizeSelector);
  // The casts give the list one element type; with two different pointer types the loop would not
  // compile.
  for (QWidget* w : {static_cast<QWidget*>(Bold_AdvGlowButton), static_cast<QWidget*>(Italic_AdvGlowButton),
                     static_cast<QWidget*>(Underline_AdvGlowButton), static_cast<QWidget*>(AdvOfficeColorSelector)})
    bar->addWidget(w);
  auto* groups = new QHBoxLayout;
  groups->addWidget(DatenTyp_AdvOfficeRadioGroup);
  groups->addWidget(Position_AdvOfficeRadioGroup);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(TextOnly_AdvOfficeCheckBox);
  bottom->addStretch(1);
  bottom->addWidget(MakeOkButton());
  // Passing this makes it the dialog's own layout, which takes over the three rows added to it.
  auto* column = new QVBoxLayout(this);
  column->addLayout(bar);
  column->addLayout(groups);
  column->addLayout(bottom);

  // Esc closes without a stamp: the answer No.
  CancelResult = vcl::mrNo;
  // Connected before the settings are registered and Init() runs, so a size set from then on also
  // reaches sizeChanged() and is remembered.
  connect(AdvOfficeFontSizeSelector, &QComboBox::editTextChanged, this, &Tftext::sizeChanged);
  // A chosen font keeps the selector at its height.
  connect(AdvOfficeFontSelector, &QFontComboBox::currentFontChanged, this,
          [this] { AdvOfficeFontSelector->setFixedHeight(23); });

  // Local copies let the lambdas below capture just the control they use. Both controls are
  // children of the dialog.
  auto* fonts = AdvOfficeFontSelector;
  auto* sizes = AdvOfficeFontSizeSelector;
  // Each entry ties a key to its type, default and control. The ranges 0 to 1 and 0 to 2 match the
  // number of items in the two radio groups and must grow with them.
  Settings().Add({
      {"Font", forms::TKeyType::Text, QStringLiteral("Arial"), {},
       {[fonts] { return QVariant(fonts->Caption()); }, [fonts](const QVariant& v) { fonts->SetCaption(v.toString()); }}},
      {"Fontsize", forms::TKeyType::Text, QStringLiteral("14"), {},
       {[sizes] { return QVariant(sizes->currentText()); },
        [sizes](const QVariant& v) { sizes->setEditText(v.toString()); }}},
      {"FontBold", forms::TKeyType::Bool, false, {}, forms::BindDown(Bold_AdvGlowButton)},
      {"FontItalic", forms::TKeyType::Bool, false, {}, forms::BindDown(Italic_AdvGlowButton)},
      {"FontColor", forms::TKeyType::Color, 0, {}, forms::Bind(AdvOfficeColorSelector)},
      {"DatenTyp", forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 1), forms::Bind(DatenTyp_AdvOfficeRadioGroup)},
      {"Position", forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 2),
       forms::Bind(Position_AdvOfficeRadioGroup)},
  });
  Init();
}

void Tftext::FormActivate() { changing = false; }

// Runs on every edit, not just on a finished entry: deleting "14" one character at a time stores
// "1" first, so the emptied field gets "1" back and not "14". Putting the text back triggers this
// slot again, but with a text that is not empty, so it ends there.
void Tftext::sizeChanged(const QString& text) {
  // An emptied size puts the last one back.
  if (!text.trimmed().isEmpty()) lastSize_ = text;
  else AdvOfficeFontSizeSelector->setEditText(lastSize_);
}

TIEStampParams Tftext::Stamp() const {
  TIEStampParams s;
  // Any index other than 1 counts as Exif, so a group without a selection still gives a usable
  // value.
  s.Data = DatenTyp_AdvOfficeRadioGroup->ItemIndex() == 1 ? TIEStampData::Iptc : TIEStampData::Exif;
  switch (Position_AdvOfficeRadioGroup->ItemIndex()) {
    case 1: s.Place = TIEStampPlace::BottomEdge; break;
    case 2: s.Place = TIEStampPlace::ExtraBottom; break;
    // Covers index 0 and any index outside the list.
    default: s.Place = TIEStampPlace::TopLeft; break;
  }
  s.TextOnly = TextOnly_AdvOfficeCheckBox->Checked();
  s.Style.FontName = AdvOfficeFontSelector->Caption();
  // Spaces around the number are ignored, so " 14 " gives 14. A text that is not a whole number,
  // such as "12.5", gives 0.
  s.Style.Height = AdvOfficeFontSizeSelector->currentText().trimmed().toInt();
  s.Style.Bold = Bold_AdvGlowButton->Down();
  s.Style.Italic = Italic_AdvGlowButton->Down();
  s.Style.Underline = Underline_AdvGlowButton->Down();
  s.Style.Color = AdvOfficeColorSelector->SelectedColor();
  return s;
}
