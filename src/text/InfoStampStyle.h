#pragma once
// The "Exif / IPTC Text Style" dialog: the look and content of the EXIF or
// IPTC stamp that the main window writes into the picture (font, size, style,
// colour, which data, where, with or without labels). It draws nothing; the
// stamp command reads Style() after OK. Esc answers No.
#include "forms/DialogForm.h"
#include "imagepack/IEInfoStamp.h"

class Tftext : public TDialogForm {
  Q_OBJECT
public:
  explicit Tftext(QWidget* owner = nullptr);

  vcl::TFontSelector* AdvOfficeFontSelector = nullptr;
  vcl::TComboBox* AdvOfficeFontSizeSelector = nullptr;
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Underline_AdvGlowButton = nullptr;
  vcl::TColorSelector* AdvOfficeColorSelector = nullptr;
  vcl::TAdvOfficeRadioGroup *DatenTyp_AdvOfficeRadioGroup = nullptr, *Position_AdvOfficeRadioGroup = nullptr;
  vcl::TAdvOfficeCheckBox* TextOnly_AdvOfficeCheckBox = nullptr;
  bool changing = false;

  // What the controls say, as the stamp routine takes it.
  TIEStampParams Stamp() const;

  void FormActivate() override;

private:
  void sizeChanged(const QString& text);
  QString lastSize_ = QStringLiteral("14");
};
