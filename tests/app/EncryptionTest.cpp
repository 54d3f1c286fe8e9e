// Picture encryption: the scrambling routine on pictures of several widths,
// the main window's EncryptImage / DecryptImage with the settings' key and
// factor, the encrypted save through a "_$¯" name and the decryption offer
// when the file is opened again.
#include <QDir>
#include <QFileInfo>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/IEScramble.h"
#include "imagepack/io/TImageEnIO.h"

using vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

TIEBitmap Pattern(int w, int h) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB((x * 7 + y) & 0xFF, (x * 3 + y * 5) & 0xFF, (x + y * 11) & 0xFF));
  return b;
}

const int kMarkerX[] = {2, 4, 8, 16, 24, 32, 40, 48, 56, 64, 70};

bool MarkerPixel(int x, int y, const TIEBitmap& b) {
  return y == b.Height() - 1 && std::find(std::begin(kMarkerX), std::end(kMarkerX), x) != std::end(kMarkerX);
}

// Pixels that differ between a and b, apart from the blue of the marker pixels.
int Differences(const TIEBitmap& a, const TIEBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      TRGB p = a.Pixel(x, y), q = b.Pixel(x, y);
      if (MarkerPixel(x, y, a)) p.b = q.b;
      if (p != q) ++n;
    }
  return n;
}

class Encryption : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form->encrypttext = "Quarnelt";
    form->encryptfaktor = "128";
    dir = TempPath("pictures");
    QDir().mkpath(dir);
  }
  TMDIChild* NewDoc(const TIEBitmap& pic) {
    auto* c = new TMDIChild();
    c->SetCaption("Neu1");
    c->SetPicture(pic);
    form->AdoptMDIChild(c);
    return c;
  }
  QString dir;
};

TEST_F(Encryption, EncryptThenDecryptGivesThePictureBackButTheMarker) {
  for (int w : {1, 3, 65, 71, 200}) {
    const TIEBitmap original = Pattern(w, 9);
    TIEBitmap b = original;
    form->EncryptImage(b);
    EXPECT_GT(Differences(b, original), w * 9 / 2) << w;  // noise
    // Only the marker positions inside the picture carry it.
    for (int i = 0; i < 10; ++i)
      if (kMarkerX[i] < w) EXPECT_EQ(b.Pixel(kMarkerX[i], 8).b, uint8_t("MV_Encrypt"[i])) << w << " at " << kMarkerX[i];
    EXPECT_EQ(IEHasScrambleMarker(b), w > 64) << w;
    form->DecryptImage(b);
    EXPECT_EQ(Differences(b, original), 0) << w;
  }
}

TEST_F(Encryption, FactorKeySumAndWrongKeys) {
  const TIEBitmap original = Pattern(80, 6);
  // Factor 1 draws only zeros: nothing but the marker changes.
  form->encryptfaktor = "1";
  TIEBitmap b = original;
  form->EncryptImage(b);
  EXPECT_EQ(Differences(b, original), 0);
  EXPECT_TRUE(IEHasScrambleMarker(b));
  // Only the low 8 bits of the factor count: 384 is 128.
  form->encryptfaktor = "384";
  TIEBitmap c = original;
  form->EncryptImage(c);
  form->encryptfaktor = "128";
  TIEBitmap d = original;
  form->EncryptImage(d);
  EXPECT_TRUE(c.SameContent(d));
  // Another key of the same character sum gives the same stream; another sum another one.
  form->encrypttext = "ab";
  TIEBitmap e = original;
  form->EncryptImage(e);
  form->encrypttext = "ba";
  TIEBitmap f = original;
  form->EncryptImage(f);
  EXPECT_TRUE(e.SameContent(f));
  EXPECT_FALSE(e.SameContent(d));
  // A wrong key twice restores the stored picture.
  form->encrypttext = "Falsch";
  TIEBitmap g = d;
  form->DecryptImage(g);
  EXPECT_GT(Differences(g, original), 100);
  form->DecryptImage(g);
  EXPECT_TRUE(g.SameContent(d));
}

TEST_F(Encryption, SaveEncryptedNeedsAScrambledPicture) {
  NewDoc(Pattern(20, 10));
  Dialogs().Answer(vcl::mrCancel);  // the key dialog, left without scrambling
  Dialogs().Answer(mrOk);
  form->verschluesselnClick();
  ASSERT_FALSE(Dialogs().Requests().empty());
  EXPECT_EQ(Dialogs().Requests().back().text, "Bild wurde noch nicht verschlüsselt !\nBitte erst verschlüsseln.");
}

TEST_F(Encryption, ASaveThroughAnEncryptionNameOpensWithTheDecryptionOffer) {
  const TIEBitmap original = Pattern(90, 20);
  TMDIChild* doc = NewDoc(original);
  Dialogs().Answer(mrOk, dir + QStringLiteral("/geheim_$\u00AF.png"));
  Dialogs().Answer(mrYes);  // encrypt and save
  ASSERT_TRUE(form->SaveAsDocument(doc));
  const QString file = dir + "/geheim.png";
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(original));  // the document itself stays readable
  TIEBitmap stored;
  TImageEnIO io(&stored);
  ASSERT_TRUE(io.LoadFromFile(file));
  EXPECT_GT(Differences(stored, original), 500);

  // Opened again: the marker offers decryption; "No" to the check puts the stored picture back.
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrNo);
  Dialogs().Answer(vcl::mrCancel);  // the key dialog that follows
  LoadFileName = file;
  form->loadfile(true);
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_TRUE(ActiveChild->Layers()[0].Bitmap().SameContent(stored));
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrYes);
  LoadFileName = file;
  form->loadfile(true);
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(Differences(ActiveChild->Layers()[0].Bitmap(), original), 0);
  bool asked = false;
  for (const auto& rq : Dialogs().Requests())
    asked = asked || rq.text == "Das Bild ist eventuell verschlüsselt! Jetzt entschlüsseln ?";
  EXPECT_TRUE(asked);
}

}  // namespace
