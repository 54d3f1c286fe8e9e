#pragma once
// "Setzen und Vorschau Schlüssel": scrambles the current picture with a text
// key, or unscrambles a picture scrambled so, previewing the result on a copy.
// Both directions are one pass of the scrambling routine of the picture
// library; the marker in the bottom row tells a scrambled picture from a
// plain one. The key lives in the desktop keyring, never in Mervalo.ini.
#include <QString>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"

class TImageEnView;

class THiddenPic_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit THiddenPic_Form(QWidget* owner);

  // The picture to preview (the opener's copy of the current layer) and the result.
  void SetPicture(const TIEBitmap& picture);
  const TIEBitmap& Picture() const;

  // The strength's generator range: strength × 33, 254 for strength 8.
  static int FactorOf(int strength);
  // Scrambles or unscrambles picture in place with the dialog's key and
  // factor; a picture not marked on show gets the marker. An empty key does nothing.
  void EncryptImage(TIEBitmap& picture);
  bool Encrypted() const;  // the preview picture carries the marker

  void Key_RadioGroupRadioButtonClick();
  void AdvLUEdit1Change();
  void AdvTrackBarChange();

  TImageEnView* ImageEnView1 = nullptr;
  vcl::TEdit* AdvLUEdit1 = nullptr;
  vcl::TAdvTrackBar* AdvTrackBar = nullptr;
  vcl::TRadioGroup* Key_RadioGroup = nullptr;
  QString encrypttext, encryptfaktor;
  bool PictureScrambled = false;  // the picture OK hands over is scrambled
  bool WasMarked = false;         // the picture carried the marker when shown

  static inline const QString kKeySecretName = QStringLiteral("HiddenPic/Key");

  // OK keeps the window's place, the strength and (in the keyring) the key;
  // Cancel keeps nothing, so the opener calls this only after OK.
  void SaveSettings();

protected:
  void FormActivate() override;

private:
  void rekey();
  TIEBitmap snapshot_;
  bool shown_ = false;
};
