// The radial-blur program: its blurs (no blur is the identity, the radial
// one keeps its centre, a directional blur at angle 0 stays in its row),
// the style argument rules, its window's defaults and the three ways it
// ends; and the real program refusing a start without its token.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <random>

#include "MervaloTest.h"
#include "companions/CompanionStart.h"
#include "companions/RadialBlurForm.h"
#include "platform/ClipboardStore.h"
#include "vcl/IniFiles.h"

namespace {

// The fixed seed gives the same picture in every run, and noise makes even a small shift or mix of
// pixels visible.
TIEBitmap Noise(int w, int h) {
  TIEBitmap b(w, h);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, TRGB{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
  return b;
}

bool Same(const TIEBitmap& a, const TIEBitmap& b) {
  // The sizes come first because the loops read b with the bounds of a.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) return false;
  return true;
}

// Strength 0 has to give back every pixel in all three modes. For the radial mode the centre is
// then tried inside the picture and in two opposite corners, (0, 0) and (39, 29).
TEST(RadialBlurEffects, NoBlurIsTheIdentityAndTheCentreStays) {
  fx::TGfxEngine engine;
  const TIEBitmap src = Noise(40, 30);
  using whirl::TBlurMode;
  for (TBlurMode m : {TBlurMode::Radial, TBlurMode::Directional, TBlurMode::Transition}) {
    whirl::TBlurSettings s;
    s.mode = m;
    s.strength = 0;
    EXPECT_TRUE(Same(whirl::ApplyBlur(engine, src, s), src)) << int(m);
  }
  whirl::TBlurSettings radial;
  radial.strength = 60;
  radial.repeats = 2;
  for (QPoint c : {QPoint(13, 7), QPoint(0, 0), QPoint(39, 29)}) {
    radial.centre = c;
    const TIEBitmap out = whirl::ApplyBlur(engine, src, radial);
    EXPECT_EQ(out.Pixel(c.x(), c.y()), src.Pixel(c.x(), c.y())) << c.x() << "," << c.y();
    // Without this an effect that did nothing would pass the centre check as well.
    EXPECT_FALSE(Same(out, src));
  }
}

TEST(RadialBlurEffects, ADirectionalBlurAtAngleZeroStaysInItsRow) {
  fx::TGfxEngine engine;
  TIEBitmap line(30, 20);
  line.Fill(TRGB{0, 0, 0});
  // A white column through all rows: a blur along the rows spreads it to x = 14 and x = 16 and
  // leaves all rows alike, while any vertical part would make the rows near the edges differ from
  // row 10.
  for (int y = 0; y < 20; ++y) line.SetPixel(15, y, TRGB{255, 255, 255});
  whirl::TBlurSettings s;
  s.mode = whirl::TBlurMode::Directional;
  s.angle = 0;
  s.strength = 30;
  const TIEBitmap out = whirl::ApplyBlur(engine, line, s);
  // Spread along the row, the same in every row: nothing moved up or down.
  EXPECT_GT(out.Pixel(14, 10).r, 0);
  EXPECT_GT(out.Pixel(16, 10).r, 0);
  EXPECT_LT(out.Pixel(15, 10).r, 255);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(out.Pixel(x, y), out.Pixel(x, 10)) << x << "," << y;
}

// The first argument is the program's token. One word after it is the style, with "Windows"
// replaced by the default; two words are joined; of three, only the first counts. Unlike Artista's
// rule, no style at all gives an empty text.
TEST(CompanionStyles, TheStyleArgumentRules) {
  const std::pair<QStringList, const char*> cases[] = {
      {{}, ""},
      {{"MV_Whirlr"}, ""},
      {{"MV_Whirlr", "Windows"}, "Lavender Classico"},
      {{"MV_Whirlr", "Glow"}, "Glow"},
      {{"MV_Whirlr", "Lavender", "Classico"}, "Lavender Classico"},
      {{"MV_Whirlr", "Lavender Classico"}, "Lavender Classico"},
      {{"MV_Whirlr", "a", "b", "c"}, "a"},
  };
  for (const auto& [args, style] : cases) EXPECT_EQ(companions::StyleFromArguments(args), style) << args.join(' ').toStdString();
}

// The windows read and write Mervalo.ini in the test's program folder, and their picture comes
// from the clipboard store.
class RadialBlurWindow : public mvtest::MervaloTest {
protected:
  QString Ini() const { return ProgramDir() + "Mervalo.ini"; }
  // The window with the store's picture taken.
  std::unique_ptr<TRadialBlurForm> Opened() const {
    // The picture has to be in the store before TakePicture fetches it. These are EXPECTs because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::PutStorePicture(Picture()));
    auto form = std::make_unique<TRadialBlurForm>(Ini());
    QString error;
    EXPECT_TRUE(form->TakePicture(&error)) << error.toStdString();
    return form;
  }
  static QImage Picture() {
    QImage p(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) p.setPixel(x, y, qRgb(x * 10, y * 15, 128));
    return p;
  }
};

TEST_F(RadialBlurWindow, DefaultsFromAnEmptyIni) {
  // This window is made before the thumb picture exists, so its sliders stay plain; only the
  // second window, made after the file is saved, gets the style sheet.
  TRadialBlurForm form(Ini());
  EXPECT_EQ(form.geometry(), QRect(200, 100, 850, 600));
  EXPECT_EQ(form.RadialBlur_AdvTrackBar->Position(), 10);
  EXPECT_EQ(form.Inc_AdvTrackBar->Position(), 1);
  EXPECT_EQ(form.Angle_AdvTrackBar->Position(), 180);
  EXPECT_TRUE(form.RadialBlur_CheckBox->Checked());
  // The angle belongs to the directional blur, and the window starts in radial mode.
  EXPECT_FALSE(form.Angle_AdvTrackBar->isEnabled());
  EXPECT_EQ(form.GradientLabel1->text(), "   Klick ins Bild für Mittelpunkt bei RadialBlur");
  EXPECT_EQ(form.BlurLabel->text(), "Blur Stärke: 10");
  EXPECT_TRUE(form.Inc_AdvTrackBar->styleSheet().isEmpty());
  // A thumb picture in cfg/slblbig.mvb dresses the three sliders.
  QDir().mkpath(ProgramDir() + "cfg");
  QImage thumb(12, 20, QImage::Format_RGB32);
  thumb.fill(Qt::red);
  // The format is named because Qt cannot derive it from the ending .mvb.
  ASSERT_TRUE(thumb.save(ProgramDir() + "cfg/slblbig.mvb", "BMP"));
  TRadialBlurForm dressed(Ini());
  EXPECT_TRUE(dressed.Angle_AdvTrackBar->styleSheet().contains("slblbig.mvb"));
  // Without a picture in the store it does not start.
  platform::ClearStorePicture();
  QString error;
  EXPECT_FALSE(form.TakePicture(&error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(RadialBlurWindow, TheModesAndTheTransitionsThreePreviews) {
  auto opened = Opened();
  TRadialBlurForm& form = *opened;
  // The centre starts in the middle of the 24 x 16 picture.
  EXPECT_EQ(form.Centre, QPoint(12, 8));
  form.Directional_CheckBox->SetChecked(true);
  // The test ticks the box and then calls the click handler itself, which clears the other modes
  // and enables the sliders that the chosen mode uses.
  form.ModeClicked(form.Directional_CheckBox);
  EXPECT_FALSE(form.RadialBlur_CheckBox->Checked());
  EXPECT_TRUE(form.Angle_AdvTrackBar->isEnabled());
  EXPECT_FALSE(form.Inc_AdvTrackBar->isEnabled());
  // The counter has already grown through the steps above, so only the difference tells what the
  // transition adds.
  const int before = form.Computations;
  form.Transition_checkbox->SetChecked(true);
  form.ModeClicked(form.Transition_checkbox);
  EXPECT_FALSE(form.Directional_CheckBox->Checked());
  EXPECT_EQ(form.Computations - before, 3);
  EXPECT_EQ(form.RadialBlur_AdvTrackBar->Position(), 10);
}

TEST_F(RadialBlurWindow, EachWayOfEnding) {
  {
    vcl::TIniFile ini(Ini());
    ini.WriteInteger("RadialBlur", "Blur", 40);
    // The value has to be on disk before Opened builds a window that reads the same file.
    ASSERT_TRUE(ini.UpdateFile());
  }
  // Abbrechen: the store empty, 1, the section as it was.
  {
    auto form = Opened();
    EXPECT_EQ(form->RadialBlur_AdvTrackBar->Position(), 40);
    // The slider is moved away from 40 so that an unwanted save would show as 70 in the file.
    form->RadialBlur_AdvTrackBar->SetPosition(70);
    form->AdvGlowButton1->click();
    EXPECT_EQ(form->ExitCode, 1);
    EXPECT_TRUE(platform::GetStorePicture().isNull());
    // A new TIniFile reads what is on disk, not what the window holds in memory.
    EXPECT_EQ(vcl::TIniFile(Ini()).ReadInteger("RadialBlur", "Blur", 0), 40);
  }
  // Anwenden: the blurred picture in the store, 0, the settings written.
  {
    // The cancelled round emptied the store, and Opened fills it again. Each block has a window of
    // its own, so no exit code carries over.
    auto form = Opened();
    form->RadialBlur_AdvTrackBar->SetPosition(70);
    form->OK_AdvGlowButton->click();
    EXPECT_EQ(form->ExitCode, 0);
    const QImage out = platform::GetStorePicture();
    ASSERT_EQ(out.size(), Picture().size());
    // Both sides need the same format, or the comparison would be unequal whatever the pixels are.
    EXPECT_NE(out.convertToFormat(QImage::Format_RGB32), Picture());
    EXPECT_EQ(vcl::TIniFile(Ini()).ReadInteger("RadialBlur", "Blur", 0), 70);
  }
  // Closed another way: no result, 1, the settings written.
  {
    auto form = Opened();
    form->Inc_AdvTrackBar->SetPosition(4);
    // Closing the window keeps the settings, as Anwenden does, but reports 1, as Abbrechen does.
    form->close();
    EXPECT_EQ(form->ExitCode, 1);
    EXPECT_EQ(vcl::TIniFile(Ini()).ReadInteger("RadialBlur", "Inc", 0), 4);
  }
}

TEST_F(RadialBlurWindow, TheProgramRefusesAStartWithoutItsToken) {
  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  const QByteArray before = platform::StoreFingerprint();
  // No arguments at all and a wrong token are both refused, and the store must come through both
  // starts unchanged.
  for (const QStringList& args : {QStringList{}, QStringList{"MV_Whirl", "Glow"}}) {
    QProcess p;
    p.start(QStringLiteral(MERVALO_WHIRL), args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("Only run with Mervalo !"));
  }
  EXPECT_EQ(platform::StoreFingerprint(), before);
}

}  // namespace
