// Marks a picture carries, on the real main window: the hidden text commands,
// the scrambling dialog with its key in the keyring, and the background of
// the document window.
#include <gtest/gtest.h>

#include <QFile>

#include "app/ActionLayerWindowTest.h"
#include "imagepack/IEScramble.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/NewBackColor_Unit.h"
#include "mytools/StringTable.h"
#include "platform/Paths.h"
#include "tools/HiddenPicture_Unit.h"
#include "tools/SecretStore.h"
#include "vcl/IniFiles.h"

namespace {

// Drives the main window's picture commands and checks the pixels, undo list, status bar and
// settings they leave behind. Answers are queued, or a handler is set, before a command is called,
// because the click itself opens the dialog and takes the reply. Answered builds such a reply with
// only the result filled in. The scrambling tests go through RunKeyDialog, where the same click
// scrambles a plain picture and unscrambles a marked one. The commands are given no document, so a
// test creates a picture right before the clicks meant for it.
vcl::TDialogAnswer Answered(int result) {
  vcl::TDialogAnswer a;
  a.result = result;
  return a;
}

class PictureMarks : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Secrets stay in memory and are emptied around each test, so the key stored by one scrambling
    // run cannot turn up in the next.
    tools::testing::UseMemoryOnly(true);
    tools::testing::ForgetMemorySecrets();
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    tools::testing::ForgetMemorySecrets();
    WindowTest::TearDown();
  }
  // A picture with some detail, so that scrambling shows.
  TMDIChild* Gradient(int w, int h) {
    TMDIChild* c = NewDoc(w, h);
    TIEBitmap& b = c->Layers()[0].Bitmap();
    // The values wrap instead of stopping at 255: x = 86 gives 258 % 256 = 2. Wide pictures
    // therefore keep their detail up to the right edge.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB(x * 3 % 256, y * 5 % 256, (x + y) % 256));
    return c;
  }
  // Runs the scrambling dialog: shown, then the key and strength set, then OK (or Cancel).
  void RunKeyDialog(const QString& key, int strength, int answer = vcl::mrOk) {
    // The handler runs inside the click below. A dialog of another class fails the cast, is left
    // untouched and still gets the same answer.
    Dialogs().Handle([key, strength, answer](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<THiddenPic_Form*>(rq.dialog);
      if (d) {
        // Shown before the values are set: the dialog has the strength from the settings in its
        // bar once it is shown, as the test of narrow pictures expects, so a value set earlier
        // could be overwritten.
        d->show();
        d->AdvTrackBar->SetPosition(strength);
        d->AdvLUEdit1->setText(key);
        d->hide();
      }
      return Answered(answer);
    });
    form->VerEntschluesselnClick(nullptr);
  }
  // Compares over the size of a, so b must be at least as large. The marker lies in the blue bytes
  // of the bottom row; skipMarker clears these in the local copies p and q, while red and green of
  // that row still count.
  static bool SamePixels(const TIEBitmap& a, const TIEBitmap& b, bool skipMarker) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        TRGB p = a.Pixel(x, y), q = b.Pixel(x, y);
        if (skipMarker && y == a.Height() - 1) p.b = q.b = 0;
        if (p != q) return false;
      }
    return true;
  }
};

TEST_F(PictureMarks, HiddenTextIsWrittenReadAndRefusedWithAMessage) {
  TMDIChild* c = NewDoc(60, 10, TRGB{100, 100, 100});
  Dialogs().Answer(vcl::mrOk, QStringLiteral("Hi"));
  form->SecText_ToolButtonClick();
  EXPECT_EQ(Px(c, 0, 1, 0), (TRGB{124, 124, 124}));
  // Reading shows its result in a message as well as in the status bar, so this answer closes that
  // message.
  Dialogs().Answer(vcl::mrOk);
  form->showSecure1xClick();
  EXPECT_EQ(form->StatusBar1->PanelText(2), mytools::LoadResText(10180) + "Hi");
  EXPECT_EQ(Dialogs().Texts().back(), mytools::LoadResText(10180) + "Hi");
  // An empty answer writes the copyright line.
  Dialogs().Answer(vcl::mrOk, QString());
  form->SecText_ToolButtonClick();
  Dialogs().Answer(vcl::mrOk);
  form->showSecure1xClick();
  EXPECT_EQ(form->StatusBar1->PanelText(2), mytools::LoadResText(10180) + "(c)opyright by Mervalo");
  // A text with "@" is refused and the rows stay.
  const TIEBitmap before = c->Layers()[0].Bitmap();
  Dialogs().Answer(vcl::mrOk, QStringLiteral("a@b"));
  // The second answer is for the message that refuses the text; the first one went to the input
  // dialog.
  Dialogs().Answer(vcl::mrOk);
  form->SecText_ToolButtonClick();
  EXPECT_TRUE(SamePixels(c->Layers()[0].Bitmap(), before, false));
  EXPECT_TRUE(Dialogs().Texts().back().contains("nichts geändert"));
  // A picture without a text says so.
  TMDIChild* plain = NewDoc(20, 5, TRGB{1, 2, 3});
  plain->Layers()[0].Bitmap().SetPixel(0, 0, TRGB{9, 9, 9});
  Dialogs().Answer(vcl::mrOk);
  form->showSecure1xClick();
  EXPECT_EQ(form->StatusBar1->PanelText(2), mytools::LoadResText(10180) + "kein Text erkennbar !!!");
}

TEST_F(PictureMarks, ScramblingAndUnscramblingGiveThePictureBackButTheMarker) {
  TMDIChild* c = Gradient(100, 40);
  const TIEBitmap original = c->Layers()[0].Bitmap();
  RunKeyDialog(QStringLiteral("geheim"), 5);
  const TIEBitmap scrambled = c->Layers()[0].Bitmap();
  // The marker is skipped here so that its bytes alone cannot pass for a scrambled picture.
  EXPECT_FALSE(SamePixels(scrambled, original, true));
  EXPECT_TRUE(IEHasScrambleMarker(scrambled));
  // Row 39 is the bottom row of a picture 40 high; the blue byte at column 70 holds the strength
  // itself, not the factor.
  EXPECT_EQ(scrambled.Pixel(70, 39).b, 5);
  EXPECT_TRUE(form->PictureScrambled());
  EXPECT_TRUE(c->encrypt);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "ver/entschlüsseln");
  // The factor for strength 5 is 5 × 33 = 165, kept as text.
  EXPECT_EQ(form->encryptfaktor, "165");
  // Opened again on the scrambled picture: unscrambled, with no second marker.
  RunKeyDialog(QStringLiteral("geheim"), 5);
  const TIEBitmap back = c->Layers()[0].Bitmap();
  // The marker overwrote the blue bytes of the bottom row, so their original values are lost and
  // cannot be compared.
  EXPECT_TRUE(SamePixels(back, original, true));
  EXPECT_FALSE(IEHasScrambleMarker(back));  // the marker's bytes were unscrambled, not written again
  EXPECT_FALSE(form->PictureScrambled());
  EXPECT_FALSE(c->encrypt);
  // The key went to the keyring, never into the settings file.
  EXPECT_EQ(tools::ReadSecret(THiddenPic_Form::kKeySecretName), std::optional<QString>("geheim"));
  QFile ini(platform::SettingsFile());
  if (ini.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(ini.readAll().contains("geheim"));
  }
}

TEST_F(PictureMarks, AnEmptyKeyOrCancelChangesNothing) {
  TMDIChild* c = Gradient(80, 20);
  const TIEBitmap original = c->Layers()[0].Bitmap();
  RunKeyDialog(QString(), 3);
  EXPECT_TRUE(SamePixels(c->Layers()[0].Bitmap(), original, false));
  // Counted after the run with the empty key, so the comparison below is about the cancelled run
  // alone.
  const int steps = c->UndoCount();
  RunKeyDialog(QStringLiteral("x"), 3, vcl::mrCancel);
  EXPECT_TRUE(SamePixels(c->Layers()[0].Bitmap(), original, false));
  EXPECT_EQ(c->UndoCount(), steps);
}

TEST_F(PictureMarks, NarrowPicturesAndTheStrengthOfTheMarker) {
  // Strength to factor.
  const int factors[] = {33, 66, 99, 132, 165, 198, 231, 254};
  // Up to strength 7 the factor is 33 times the strength, 7 × 33 = 231. Strength 8 would give 264,
  // which no longer fits a byte, and has 254 instead.
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(THiddenPic_Form::FactorOf(s), factors[s - 1]);
  // 64 wide: the marker cannot be complete, the picture never counts as scrambled.
  TMDIChild* c = Gradient(64, 10);
  RunKeyDialog(QStringLiteral("k"), 4);
  EXPECT_FALSE(IEHasScrambleMarker(c->Layers()[0].Bitmap()));
  // 66 wide: it counts, and the strength stays the settings' (no byte at 70).
  TMDIChild* d = Gradient(66, 10);
  RunKeyDialog(QStringLiteral("k"), 4);
  EXPECT_TRUE(IEHasScrambleMarker(d->Layers()[0].Bitmap()));
  {
    vcl::TIniFile ini(platform::SettingsFile());
    // Written after the run with strength 4, so a 6 in the bar can only come from the settings.
    // The block ends the ini object before the dialog opens.
    ini.WriteInteger(QStringLiteral("HiddenPic"), QStringLiteral("Strong"), 6);
  }
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* f = qobject_cast<THiddenPic_Form*>(rq.dialog);
    if (f) {
      f->show();
      EXPECT_TRUE(f->WasMarked);
      EXPECT_EQ(f->AdvTrackBar->Position(), 6);
      EXPECT_EQ(f->Key_RadioGroup->ItemIndex(), 0);
    }
    return Answered(vcl::mrCancel);
  });
  form->VerEntschluesselnClick(nullptr);
}

TEST_F(PictureMarks, KeysWithTheSameCodeSumScrambleAlike) {
  TMDIChild* a = Gradient(80, 10);
  // The codes add up to 97 + 98 = 195 in either order. The strength must be equal too, as the
  // marker is compared along with the rest.
  RunKeyDialog(QStringLiteral("ab"), 3);
  TMDIChild* b = Gradient(80, 10);
  RunKeyDialog(QStringLiteral("ba"), 3);
  EXPECT_TRUE(SamePixels(a->Layers()[0].Bitmap(), b->Layers()[0].Bitmap(), false));
}

TEST_F(PictureMarks, TheBackgroundDialogSetsTheViewOrNothing) {
  TMDIChild* c = NewDoc(200, 100);
  TImageEnVect* v = c->ImageEnVect;
  // A known start that differs from the gradient chosen below, so a cancelled dialog that still
  // touched the view would show.
  v->SetBackgroundStyle(iebsSolid);
  const auto before = form->NewImage.New_image_color;
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TNew_BackColor_Form*>(rq.dialog);
    if (d) {
      d->Style_ComboBox->SetItemIndex(TNew_BackColor_Form::kGradientStyle);
      EXPECT_TRUE(d->gradientcolor_AdvColorSelector1->isEnabled());
      d->gradientcolor_AdvColorSelector1->SetSelectedColor(vcl::TColor(0x00FF00));
      d->Backcolor_AdvColorSelector->SetSelectedColor(vcl::TColor(0x0000FF));
      d->Style_ComboBoxChange();
      // Leaving the gradient style disables its colour selector but must not lose the colour
      // picked there.
      d->Style_ComboBox->SetItemIndex(7);
      EXPECT_FALSE(d->gradientcolor_AdvColorSelector1->isEnabled());
      EXPECT_EQ(d->gradientcolor_AdvColorSelector1->SelectedColor(), vcl::TColor(0x00FF00));
    }
    return Answered(vcl::mrCancel);
  });
  form->Hintergrundndern1Click();
  EXPECT_EQ(v->BackgroundStyle(), iebsSolid);
  EXPECT_EQ(form->NewImage.New_image_color, before);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TNew_BackColor_Form*>(rq.dialog);
    if (d) {
      d->Style_ComboBox->SetItemIndex(TNew_BackColor_Form::kGradientStyle);
      d->gradientcolor_AdvColorSelector1->SetSelectedColor(vcl::TColor(0x00FF00));
      d->Backcolor_AdvColorSelector->SetSelectedColor(vcl::TColor(0x0000FF));
      d->Style_ComboBoxChange();
    }
    return Answered(vcl::mrOk);
  });
  form->Hintergrundndern1Click();
  EXPECT_EQ(v->BackgroundStyle(), iebsGradient);
  EXPECT_EQ(v->Background(), 0x0000FFu);
  EXPECT_EQ(v->BackgroundGradientEndColor(), 0x00FF00u);
  EXPECT_EQ(form->NewImage.New_image_color, vcl::TColor(0x0000FF));
  EXPECT_EQ(form->NewImage.new_image_Gradient_color, vcl::TColor(0x00FF00));
}

}  // namespace
