// MV_Artista: the style it uses, the window's defaults of its own, the
// result of "Anwenden" on the clipboard and in the store, a close without
// it, and the real program refusing a start without its token.
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include "EffectsFXWait.h"
#include "MervaloTest.h"
#include "companions/Artista.h"
#include "fxengine/EffectsFXDialog.h"
#include "platform/ClipboardStore.h"

namespace {

// The token must come first. The words after it are joined with a space, so "Lavender", "Classico"
// give "Lavender Classico", while "Windows" and a foreign token both fall back to the default.
TEST(ArtistaStyle, LavenderClassicoUnlessTheTokenNamesAnother) {
  const std::pair<QStringList, const char*> cases[] = {
      {{}, "Lavender Classico"},
      {{"MV_Artista"}, "Lavender Classico"},
      {{"MV_Artista", "Windows"}, "Lavender Classico"},
      {{"MV_Artista", "Glow"}, "Glow"},
      {{"MV_Artista", "Lavender", "Classico"}, "Lavender Classico"},
      {{"MV_Whirlr", "Glow"}, "Lavender Classico"},
  };
  for (const auto& [args, style] : cases) EXPECT_EQ(artista::StyleOf(args), style) << args.join(' ').toStdString();
}

class Artista : public mvtest::MervaloTest {
protected:
  static QImage Picture() {
    QImage p(40, 30, QImage::Format_RGB32);
    // x * 6 ends at 234 and y * 8 at 232, both within a byte; x * y reaches 1131, hence the
    // remainder.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) p.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    return p;
  }
};

TEST_F(Artista, ItsOwnDefaultsAndAnwendenHandsTheResultBack) {
  QRect shown;
  int item = -1;
  // The handler is in place before Run, because Run asks for its dialog before it returns. It
  // plays the user: show the window, wait for the effect, click the button and pass on the
  // window's own result.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<fx::TEffekteFX_Form*>(rq.dialog);
    // Any other dialog is cancelled, which leaves shown and item at their start values and fails
    // the checks below.
    if (!d) return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
    shown = d->geometry();
    d->show();
    EXPECT_TRUE(mvtest::WaitEffectReady(*d));
    item = d->cmbFX->ItemIndex();
    QTest::mouseClick(d->btnApply, Qt::LeftButton);
    return vcl::TDialogAnswer{d->result(), {}, {}, 1};
  });
  platform::ClearClipboardPicture();
  EXPECT_EQ(artista::Run(Picture()), artista::exApplied);
  EXPECT_EQ(shown, QRect(100, 80, 800, 600));
  EXPECT_EQ(item, 3);
  const QImage out = platform::GetStorePicture();
  ASSERT_EQ(out.size(), Picture().size());
  // QImage compares formats too, so without the conversion a mere change of format would count as
  // a changed picture.
  EXPECT_NE(out.convertToFormat(QImage::Format_RGB32), Picture());  // the zoom blur changed it
}

TEST_F(Artista, AWindowClosedWithoutAnwendenLeavesTheStore) {
  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  const QByteArray before = platform::StoreFingerprint();
  Dialogs().Answer(vcl::mrCancel);
  EXPECT_EQ(artista::Run(Picture()), artista::exClosed);
  EXPECT_EQ(platform::StoreFingerprint(), before);
}

TEST_F(Artista, TheProgramRefusesAStartWithoutItsToken) {
  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  const QByteArray before = platform::StoreFingerprint();
  QProcess p;
  // This is a style call that is complete except for its token, which belongs to another program.
  p.start(QStringLiteral(MERVALO_ARTISTA), {"MV_Whirlr", "Glow"});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), artista::exRefused);
  EXPECT_TRUE(p.readAllStandardError().contains("Only work with Mervalo :-( !"));
  EXPECT_EQ(platform::StoreFingerprint(), before);
}

}  // namespace
