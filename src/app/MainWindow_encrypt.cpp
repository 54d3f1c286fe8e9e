// Picture encryption of the main window: the key and factor of the settings
// applied to a picture (EncryptImage / DecryptImage, over the scrambling
// routine of the picture library), the encrypted save and the decryption
// offer when a picture marked as encrypted is opened.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEScramble.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

bool askYesNo(const QString& question) {
  return vcl::MessageDlg(question, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}

}  // namespace

int TForm1::EncryptionFactor() const { return encryptfaktor.trimmed().toInt() & 0xFF; }

void TForm1::EncryptImage(TIEBitmap& PGImg) {
  if (!IEScramblePicture(PGImg, encrypttext, EncryptionFactor())) return;
  // The level of the key dialog's strength (0 while it was not used).
  IEWriteScrambleMarker(PGImg, int(vcl::Round(ScrambleStrength / 32.0L)));
}

void TForm1::DecryptImage(TIEBitmap& PGImg) { IEScramblePicture(PGImg, encrypttext, EncryptionFactor()); }

bool TForm1::EncryptForSave(TMDIChild* doc, TIEBitmap& pic) {
  Q_UNUSED(doc);
  if (pic.PixelFormat() != ie24RGB) return false;
  // A picture the key dialog scrambled is written as it is; any other is scrambled for the file.
  if (!PictureScrambled()) EncryptImage(pic);
  return true;
}

void TForm1::verschluesselnClick() {
  commitLayerActionLayer();
  hhTopic = QStringLiteral("verschlusseln.htm");
  if (!ActiveChild) return;
  if (!PictureScrambled() && KeyDialog) KeyDialog();
  if (PictureScrambled()) {
    Saveas_ButtonClick(nullptr);
    return;
  }
  vcl::ShowMessage(QStringLiteral("Bild wurde noch nicht verschlüsselt !\nBitte erst verschlüsseln."));
}

bool TForm1::OfferDecryption(TMDIChild* doc, const QString& fileName) {
  if (!doc) return false;
  TIEBitmap& pic = doc->Layers()[0].Bitmap();
  const bool named = fileName.contains(QStringLiteral("_$\u00AF")) || fileName.contains(QStringLiteral("_$."));
  if (!named && !IEHasScrambleMarker(pic)) return false;
  if (!askYesNo(QStringLiteral("Das Bild ist eventuell verschlüsselt! Jetzt entschlüsseln ?"))) return false;
  DecryptImage(pic);
  HiddenPicScrambled = false;
  doc->PictureChanged();
  if (askYesNo(QStringLiteral("Ist das Bild korrekt zu sehen ?"))) return true;
  // The same key again gives the stored picture back; then the key may be set.
  DecryptImage(pic);
  doc->PictureChanged();
  if (KeyDialog) KeyDialog();
  return false;
}
