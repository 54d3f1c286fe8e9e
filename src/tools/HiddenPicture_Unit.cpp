/*
 * Runs a dialog that scrambles or unscrambles a picture with a text key and previews the result.
 * SetPicture must come before the dialog is activated, because FormActivate copies the view's
 * bitmap to snapshot_ and looks for the marker. Later changes of key, strength or preview choice
 * start again from snapshot_ and write the result into the view, which Picture then returns. The
 * signal blockers keep the code's own changes to the controls from setting off further passes.
 */
#include "tools/HiddenPicture_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "imagepack/IEScramble.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "tools/SecretStore.h"
#include "vcl/IniFiles.h"

namespace {

// A column of the bottom row; a picture no wider than 70 pixels has no such pixel, so its strength
// is not read.
constexpr int kStrengthX = 70;  // the marker's strength byte
const QString kSection = QStringLiteral("HiddenPic");

}  // namespace

THiddenPic_Form::THiddenPic_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("HiddenPic_Form"), QString()) {
  setWindowTitle(QStringLiteral("Setzen und Vorschau Schlüssel"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("verschlusseln.htm");
  auto* grid = new QGridLayout(this);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  ImageEnView1->setMinimumSize(320, 240);
  grid->addWidget(ImageEnView1, 0, 0, 1, 3);
  auto* keyLabel = new QLabel(QStringLiteral("Schluessel / Key"), this);
  AdvLUEdit1 = new vcl::TEdit(this);
  AdvLUEdit1->setObjectName(QStringLiteral("AdvLUEdit1"));
  AdvLUEdit1->setEchoMode(QLineEdit::Password);
  AdvLUEdit1->SetHint(QStringLiteral("Textschluessel  zum ver/entschlüssen eingeben"));
  keyLabel->setBuddy(AdvLUEdit1);
  grid->addWidget(keyLabel, 1, 0);
  grid->addWidget(AdvLUEdit1, 1, 1, 1, 2);
  AdvTrackBar = new vcl::TAdvTrackBar(this, 1, 8, 3);
  AdvTrackBar->setObjectName(QStringLiteral("AdvTrackBar"));
  AdvTrackBar->setOrientation(Qt::Horizontal);
  AdvTrackBar->SetDefaultPosition(3);
  AdvTrackBar->SetHint(QStringLiteral("Staerke der Verschluesselung, 1=schwach .. 8=sehr stark"));
  grid->addWidget(AdvTrackBar, 2, 0, 1, 3);
  Key_RadioGroup = new vcl::TRadioGroup(this, QStringLiteral("Vorschau"));
  Key_RadioGroup->setObjectName(QStringLiteral("Key_RadioGroup"));
  Key_RadioGroup->SetItems({QStringLiteral("mit Schlüssel"), QStringLiteral("Original")});
  Key_RadioGroup->SetColumns(2);
  Key_RadioGroup->SetItemIndex(0);
  grid->addWidget(Key_RadioGroup, 3, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetHint(QStringLiteral("ver/entschlüsseltes Bild übenehmen"));
  buttons->addWidget(MakeCancelButton());
  Cancel_AdvGlowButton->setObjectName(QStringLiteral("AdvGlowButton1"));
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Abbrechen"));
  Cancel_AdvGlowButton->SetHint(QStringLiteral("Hidden Picture abbrechen"));
  grid->addLayout(buttons, 4, 0, 1, 3);

  Init();
  // The preview item is read, never written; the key comes from the keyring,
  // and one found in clear in an older file moves there once.
  vcl::TIniFile ini(platform::SettingsFile());
  move(ini.ReadInteger(kSection, QStringLiteral("Left"), 200), ini.ReadInteger(kSection, QStringLiteral("Top"), 100));
  AdvTrackBar->SetPosition(std::clamp(ini.ReadInteger(kSection, QStringLiteral("Strong"), 3), 1, 8));
  Key_RadioGroup->SetItemIndex(std::clamp(ini.ReadInteger(kSection, QStringLiteral("Encrypt"), 0), 0, 1));
  PictureScrambled = Key_RadioGroup->ItemIndex() == 1;
  QString key = QStringLiteral("QzTon");
  // A key in the settings file takes precedence over the stored one; if neither exists, the
  // default above stays.
  if (ini.ValueExists(kSection, QStringLiteral("Key"))) {
    key = ini.ReadString(kSection, QStringLiteral("Key"), key);
    tools::WriteSecret(kKeySecretName, key);
    ini.DeleteKey(kSection, QStringLiteral("Key"));
    ini.UpdateFile();
  } else if (const std::optional<QString> stored = tools::ReadSecret(kKeySecretName)) {
    key = *stored;
  }
  AdvLUEdit1->setText(key);
  encrypttext = key;
  encryptfaktor = QString::number(FactorOf(AdvTrackBar->Position()));
  // Connected only now, so filling in the stored values starts no handler.
  connect(AdvLUEdit1, &QLineEdit::textChanged, this, [this] { AdvLUEdit1Change(); });
  connect(AdvTrackBar, &QSlider::valueChanged, this, [this] { AdvTrackBarChange(); });
  connect(Key_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Key_RadioGroupRadioButtonClick(); });
}

// 3 gives 99 and 7 gives 231; 8 gives 254 instead of 264, and 0 or less counts as 1.
int THiddenPic_Form::FactorOf(int strength) { return strength >= 8 ? 254 : std::clamp(strength, 1, 8) * 33; }

void THiddenPic_Form::SetPicture(const TIEBitmap& picture) {
  TIEBitmap copy = picture;
  // FormActivate reads the strength byte through a 24-bit pixel pointer, so the format must be
  // fixed here; converting the copy leaves the caller's picture as it was.
  if (copy.PixelFormat() != ie24RGB) copy.ConvertTo(ie24RGB);
  ImageEnView1->IEBitmap() = copy;
  ImageEnView1->Update();
}

const TIEBitmap& THiddenPic_Form::Picture() const { return ImageEnView1->IEBitmap(); }

bool THiddenPic_Form::Encrypted() const { return IEHasScrambleMarker(Picture()); }

void THiddenPic_Form::EncryptImage(TIEBitmap& picture) {
  if (AdvLUEdit1->text().isEmpty()) return;
  if (!IEScramblePicture(picture, encrypttext, encryptfaktor.toInt())) return;
  // Written after the pass, so the pass doesn't scramble the marker itself. A picture that came
  // marked is being unscrambled and gets none; a failed pass has already returned.
  if (!WasMarked) IEWriteScrambleMarker(picture, AdvTrackBar->Position());
}

void THiddenPic_Form::FormActivate() {
  // 1. The preview always starts again from the picture as it was shown.
  snapshot_ = Picture();
  // 2.
  shown_ = true;
  WasMarked = false;
  // 3. A marked picture is scrambled; its strength comes with it.
  if (Encrypted()) {
    const TIEBitmap& p = Picture();
    if (kStrengthX < p.Width()) {
      // shown_ is already true, so an unblocked move could run rekey in the middle of this setup;
      // the factor is therefore set by hand below. A blue byte of 5 gives strength 5 and factor
      // 165.
      const QSignalBlocker quiet(AdvTrackBar);
      AdvTrackBar->SetPosition(std::clamp(int(p.PPixels_ie24RGB(kStrengthX, p.Height() - 1)->b), 1, 8));
      encryptfaktor = QString::number(FactorOf(AdvTrackBar->Position()));
    }
    WasMarked = PictureScrambled = true;
    const QSignalBlocker quiet(Key_RadioGroup);
    Key_RadioGroup->SetItemIndex(0);
  }
  // 4.
  Key_RadioGroupRadioButtonClick();
}

void THiddenPic_Form::Key_RadioGroupRadioButtonClick() {
  TIEBitmap& p = ImageEnView1->IEBitmap();
  // Starting from the snapshot keeps passes from piling up: otherwise a new key would work on the
  // last result instead of the picture as shown.
  p = snapshot_;
  if (Key_RadioGroup->ItemIndex() == 0) {
    EncryptImage(p);
    PictureScrambled = !WasMarked;
  } else {
    PictureScrambled = WasMarked;
  }
  ImageEnView1->Update();
}

void THiddenPic_Form::AdvLUEdit1Change() {
  encrypttext = AdvLUEdit1->text();
  rekey();
}

void THiddenPic_Form::AdvTrackBarChange() {
  if (shown_) rekey();
}

void THiddenPic_Form::rekey() {
  encryptfaktor = QString::number(FactorOf(AdvTrackBar->Position()));
  // Before the first activation there is no snapshot yet, so only the factor is updated.
  if (!shown_) return;
  {
    const QSignalBlocker quiet(Key_RadioGroup);
    // A new key or strength switches the preview back to the keyed picture. Without the blocker
    // the switch could run the handler here and then again below.
    Key_RadioGroup->SetItemIndex(0);
  }
  Key_RadioGroupRadioButtonClick();
}

void THiddenPic_Form::SaveSettings() {
  tools::WriteSecret(kKeySecretName, encrypttext);
  vcl::TIniFile ini(platform::SettingsFile());
  ini.WriteInteger(kSection, QStringLiteral("Top"), y());
  ini.WriteInteger(kSection, QStringLiteral("Left"), x());
  // May be the strength read from a marked picture rather than one the user chose.
  ini.WriteInteger(kSection, QStringLiteral("Strong"), AdvTrackBar->Position());
  QString error;
  if (!ini.UpdateFile(&error)) vcl::ShowMessage(error);
}
