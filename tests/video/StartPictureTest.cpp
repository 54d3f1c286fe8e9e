// The video creator's start picture: once at the head of the list, its
// fitting to the frame, the text layer through the layer-properties dialog
// and its property file; and the audio preparation through the window.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnVect.h"
#include "video/AVICreator_Unit.h"
#include "video/AudioPreparation.h"
#include "video/StartPicture.h"

namespace {

// Drives the creator form and the startpicture functions, and compares what they leave behind: the
// picture list, the start view, the property file and the prepared audio. Each form test gets a
// fresh form whose audio lookups have fixed answers. It fills the list, sets a picture number and
// switches the option, then calls the form's handlers directly and reads the controls back. Dialog
// answers are queued before the call that opens the dialog. Fitting and the property format are
// tested without a form, and the audio test goes back to real measuring.
class StartPicture : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    form = std::make_unique<TAVICreator_Form>();
    // Set before FormActivate, so that whatever it asks for already gets these answers instead of
    // the machine's own audio devices.
    form->AudioLength = [](const QString&) { return 40.0; };
    form->AudioDevices = [] { return QStringList{"Kopfhörer"}; };
    form->FormActivate();
  }
  void TearDown() override {
    // The form goes first, while the base fixture it was built on is still set up.
    form.reset();
    MervaloTest::TearDown();
  }
  // EXPECT instead of ASSERT, because a function that returns a value cannot use gtest's ASSERT
  // macros. After a failed save the path is still returned.
  QString Picture(const QString& name, TRGB colour, int w = 40, int h = 30) {
    TIEBitmap b(w, h, ie24RGB);
    b.Fill(colour);
    const QString path = TempPath(name);
    TImageEnIO io(&b);
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
  void ThreePictures() {
    form->AppendPictures({Picture("a.png", {200, 0, 0}), Picture("b.png", {0, 200, 0}), Picture("c.png", {0, 0, 200})},
                         false);
  }
  // A file that cannot be opened gives empty bytes, just like an empty file, so callers check for
  // non-empty content before they compare.
  QByteArray PropertyBytes() {
    QFile f(startpicture::PropertyFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  std::unique_ptr<TAVICreator_Form> form;
};

TEST_F(StartPicture, StandsOnceAtTheHeadAndGoesWithTheOption) {
  ThreePictures();
  // Picture numbers count from 1 and list positions from 0, so number 3 is index 2. The name is
  // read before the click, because the start picture then pushes each entry back by one.
  const QString third = form->ImageEnMView1->ImageFileName(2);
  form->StandbildNr_AdvSpinEdit->SetValue(3);
  form->Startbild_CheckBox->click();
  ASSERT_EQ(form->ImageEnMView1->ImageCount(), 4);
  EXPECT_EQ(form->ImageEnMView1->ImageFileName(0), third);
  EXPECT_EQ(form->Count_Label->Caption(), "Bilder: 4");
  EXPECT_TRUE(form->StartBildText_GlowButton->isEnabled());
  // Applied again and again, and with another number: still one.
  form->StandbildNr_AdvSpinEdit->SetValue(1);
  // Runs the handler on a list that already has its start picture: the old one must be replaced,
  // so 4 entries stay 4 and do not become 5.
  form->StandbildNr_AdvSpinEditChange();
  ASSERT_EQ(form->ImageEnMView1->ImageCount(), 4);
  // Number 1 means the first of the user's own pictures, which now stands at index 1 behind its
  // copy at the head.
  EXPECT_EQ(form->ImageEnMView1->ImageFileName(0), form->ImageEnMView1->ImageFileName(1));
  // The highest number leaves out the start picture: 4 entries less the one at the head.
  EXPECT_EQ(form->StandbildNr_AdvSpinEdit->maximum(), 3);
  // The start view holds the picture fitted to the frame size.
  const TIELayerList& view = form->StartBild_ImageEnVect->LayerList();
  EXPECT_EQ(QSize(view.Width(), view.Height()), form->FrameSize());

  form->Startbild_CheckBox->click();  // off
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 3);
  EXPECT_EQ(form->ImageEnMView1->ImageFileName(2), third);
  EXPECT_EQ(form->Count_Label->Caption(), "Bilder: 3");
  EXPECT_FALSE(form->StartBildText_GlowButton->isEnabled());
  // The view keeps its layer 0 when the option goes off; just the bitmap in it is emptied.
  EXPECT_TRUE(form->StartBild_ImageEnVect->LayerList()[0].Bitmap().IsEmpty());
}

TEST_F(StartPicture, OptionWithoutAPictureIsRefusedAndAnExtraFileTakesNumberZero) {
  ThreePictures();
  Dialogs().Answer(vcl::mrOk);
  // No number has been chosen yet, so the click is refused: one message, the box unchecked again
  // and the list untouched.
  form->Startbild_CheckBox->click();
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts()[0].startsWith("Standbild nicht ausgewählt !"));
  EXPECT_FALSE(form->Startbild_CheckBox->Checked());
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 3);

  // A number other than 0 comes first, so that the change to 0 by the extra file can be seen.
  form->StandbildNr_AdvSpinEdit->SetValue(2);
  const QString extra = Picture("title.png", {250, 250, 250}, 80, 20);
  form->ExtraStartPictureChosen(extra);
  EXPECT_EQ(form->StandbildNr_AdvSpinEdit->Value(), 0);
  EXPECT_TRUE(form->Startbild_CheckBox->Checked());
  ASSERT_EQ(form->ImageEnMView1->ImageCount(), 4);
  EXPECT_EQ(form->ImageEnMView1->ImageFileName(0), extra);
  // The extra file vanished: it is cleared and the start picture goes.
  QFile::remove(extra);
  // The handler is what looks at the file again. It clears the path and takes the entry out, which
  // brings the count from 4 back to 3.
  form->StandbildNr_AdvSpinEditChange();
  EXPECT_TRUE(form->AdvFileNameEdit1->text().isEmpty());
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 3);
}

TEST(StartPictureFit, AutofitPadsBlackAndStretchFillsTheFrame) {
  TIEBitmap wide(80, 20, ie24RGB);
  // With one flat colour the scaling filter mixes equal pixels inside the picture, so exact
  // comparison works with either filter.
  wide.Fill(TRGB{0, 0, 255});
  const TIEBitmap fit = startpicture::FitToFrame(wide, QSize(64, 48), rfLinear, true);
  ASSERT_EQ(QSize(fit.Width(), fit.Height()), QSize(64, 48));
  // 80 x 20 becomes 64 x 16, centred: rows 16 .. 31 hold the picture.
  EXPECT_EQ(fit.Pixel(32, 5), (TRGB{0, 0, 0}));
  EXPECT_EQ(fit.Pixel(32, 24), (TRGB{0, 0, 255}));
  EXPECT_EQ(fit.Pixel(32, 42), (TRGB{0, 0, 0}));
  const TIEBitmap stretched = startpicture::FitToFrame(wide, QSize(64, 48), rfBicubic, false);
  ASSERT_EQ(QSize(stretched.Width(), stretched.Height()), QSize(64, 48));
  // Row 2 would lie in the black bar if the picture were padded, so blue here proves that the
  // height was filled.
  EXPECT_EQ(stretched.Pixel(32, 2), (TRGB{0, 0, 255}));
}

TEST_F(StartPicture, TextLayerDefaultsOkWritesTheFileAndCancelLeavesItAsItWas) {
  ThreePictures();
  form->StandbildNr_AdvSpinEdit->SetValue(1);
  form->Startbild_CheckBox->click();
  // Without a property file the first text layer must show the defaults checked below.
  ASSERT_FALSE(QFile::exists(startpicture::PropertyFile()));

  Dialogs().Answer(vcl::mrOk);  // the layer-properties dialog
  form->StartBildText_GlowButtonClick();
  TIELayerList& layers = form->StartBild_ImageEnVect->LayerList();
  ASSERT_EQ(layers.LayersCount(), 2);
  const TIELayer& text = layers[1];
  EXPECT_EQ(text.Kind(), ielkText);
  EXPECT_EQ(text.Name, "Set Params");
  EXPECT_EQ(text.Vector().Text, "- Startbild Text -");
  EXPECT_EQ(text.Vector().FontSize, 55);
  EXPECT_EQ(text.Vector().FontColor, 0x00FFFFu);
  EXPECT_EQ(text.Effects.FillColor, IEColorNone);
  // The text is centred across the view; one pixel of tolerance covers rounding to a whole
  // position.
  EXPECT_NEAR(text.PosX + text.Width / 2.0, layers.Width() / 2.0, 1.0);
  const QByteArray saved = PropertyBytes();
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_TRUE(saved.contains("Text=- Startbild Text -\n"));

  // Moved in the view: written at once; a new layer later stands there.
  layers[1].PosX = 17;
  // The move is reported by hand, with the index of the text layer, since the position was set in
  // code and not dragged.
  form->StartBild_ImageEnVect->OnLayerNotify(1, ielMoved);
  // The line end belongs to the search: without it PosX=170 would match too.
  EXPECT_TRUE(PropertyBytes().contains("PosX=17\n"));
  const QByteArray moved = PropertyBytes();

  Dialogs().Answer(vcl::mrCancel);
  form->StartBildText_GlowButtonClick();
  EXPECT_EQ(layers.LayersCount(), 1);  // Cancel removes the text layer
  // Cancel takes the layer away but leaves the file alone, so the position 17 outlives the layer
  // and is there for the next one.
  EXPECT_EQ(PropertyBytes(), moved);

  Dialogs().Answer(vcl::mrOk);
  form->StartBildText_GlowButtonClick();
  ASSERT_EQ(layers.LayersCount(), 2);
  EXPECT_EQ(layers[1].PosX, 17);
}

TEST(StartPictureFile, PropertiesRoundTripAndBadValuesAreClampedOrSkipped) {
  TIELayer a = startpicture::DefaultTextLayer(QSize(1280, 720));
  // A line break and a backslash would upset a format of one key=value per line unless they are
  // escaped, and the umlaut tests the encoding.
  a.Vector().Text = "Urlaub\n2026 \\ Süd";
  a.Vector().Bold = true;
  a.Rotate = 12.5;
  a.Effects.BorderColor = 0x102030;
  TIELayer b(ielkText);
  startpicture::Apply(startpicture::Format(a), b);
  EXPECT_EQ(b.Vector(), a.Vector());
  EXPECT_EQ(b.Effects, a.Effects);
  EXPECT_EQ(b.Rect(), a.Rect());
  EXPECT_EQ(b.Rotate, a.Rotate);
  EXPECT_EQ(b.Name, a.Name);

  TIELayer c(ielkText);
  // A marker value: Width=abc is no number, so 99 must survive.
  c.Width = 99;
  // A too large size is clamped to 2000 and a negative opacity to 0, while text without a key and
  // unknown keys are passed over. The \r\n ending and the lower-case key are accepted.
  startpicture::Apply("FontSize=999999\r\nWidth=abc\nOpacity=-5\nnonsense\nUnknownKey=3\nalignment=2\n", c);
  EXPECT_EQ(c.Vector().FontSize, 2000);
  EXPECT_EQ(c.Width, 99);
  EXPECT_EQ(c.Transparency, 0);
  EXPECT_EQ(c.Vector().Alignment, 2);
}

TEST_F(StartPicture, AudioIsMeasuredLoopedAndTrimmedByTheRealFfmpeg) {
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "no ffmpeg here";
  const QString tone = TempPath("my tone.wav");
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", tone}), 0);
  // Replaces the fixture's fixed 40 seconds with the form's own measurement, so the 2 seconds
  // below come from the file.
  form->AudioLength = [this](const QString& f) { return form->ProbeAudioLength(f); };
  form->SetAudioFile(tone);
  EXPECT_EQ(form->Audio_time, 2);
  EXPECT_TRUE(form->ffmpeg_Memo->Lines().contains("00:00:02"));
  EXPECT_EQ(form->AudioDev_ComboBox->Items(), QStringList({"Standard", "Kopfhörer"}));

  form->TargetAudioLength = 5;
  form->AdjustAudio_CheckBox->SetChecked(true);
  const QString out = form->AudioCutClick();
  ASSERT_EQ(out, audioprep::PreparedFile());
  const QStringList log = form->MemoLog->Lines();
  ASSERT_GE(log.size(), 2);
  // -stream_loop counts the extra rounds: 2 more of a 2-second tone give 6 seconds, enough to trim
  // to 5. The quotes matter because the file name has a space.
  EXPECT_TRUE(log[0].contains("-stream_loop 2 -i \"" + tone + "\""));
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", out});
  p.waitForFinished(30000);
  EXPECT_NEAR(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(), 5.0, 0.1);

  // A file ffmpeg cannot read has no length: nothing of the last file stays.
  QFile bad(TempPath("bad.mp3"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not audio");
  bad.close();
  form->SetAudioFile(bad.fileName());
  EXPECT_EQ(form->Audio_time, 0);
  EXPECT_TRUE(form->MemoLog->Lines().last().contains("Duration"));
}

}  // namespace
