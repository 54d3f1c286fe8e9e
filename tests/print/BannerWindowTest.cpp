// The banner editor driven as a user would: defaults without settings, the
// document's picture composed, the list with its ticks, the batch into a
// temporary folder (ticks, Cancel, skip, a broken picture) and Esc.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "print/Banner_Unit.h"

namespace {

// Gives each test a fresh TBanner_Form and an empty out folder for the batch. The base SetUp comes
// first, before the form is built and TempPath is used. Dialog answers have to be queued before
// the call that shows the dialogs, in the order in which they appear.
class BannerWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    form = std::make_unique<TBanner_Form>();
    QDir().mkpath(TempPath("out"));
  }
  QString picture(const QString& name, TRGB c, int w = 120, int h = 80) {
    TIEBitmap b(w, h);
    b.Fill(c);
    const QString path = TempPath(name);
    TImageEnIO io(&b);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
  QByteArray bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing it with expected content fails
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The batch's folder dialog answered with a file in out/.
  void answerFolder() {
    Dialogs().Handle([this](const vcl::TDialogRequest&) {
      vcl::TDialogAnswer a;
      a.result = vcl::mrOk;
      // The answer names a file, but the form keeps just its folder: SaveDir becomes out/ and
      // x.png is not created.
      a.value = TempPath("out/x.png");
      return a;
    });
  }
  std::unique_ptr<TBanner_Form> form;
};

TEST_F(BannerWindow, DefaultsWithoutSettings) {
  EXPECT_EQ(form->TopCtl.Text->text(), "TopText");
  EXPECT_EQ(form->DownCtl.Text->text(), "DownText");
  // Colours are 0xBBGGRR: 0x0000FF is red, 0x00FFFF yellow and 0xFF0000 blue.
  EXPECT_EQ(form->BannerTop_ColorSelector->SelectedColor(), 0x0000FFu);
  EXPECT_EQ(form->BannerDown_ColorSelector->SelectedColor(), 0x00FFFFu);
  EXPECT_EQ(form->PicFrame_ColorSelector->SelectedColor(), 0xFF0000u);
  EXPECT_EQ(form->Banner_AdvTrackBar->Position(), 100);
  EXPECT_EQ(form->TopCtl.Direction, banner::sdSouthEast);
  EXPECT_EQ(form->TopCtl.Verti->ItemIndex(), 1);
  EXPECT_FALSE(form->Size_edit->isEnabled());
}

TEST_F(BannerWindow, TheDocumentPictureGetsBothBandsAfterTheCountdown) {
  TIEBitmap doc(1000, 400);
  doc.Fill(TRGB{10, 200, 10});
  form->SetSourcePicture(doc);
  form->FormActivate();
  EXPECT_TRUE(form->BannerSourceIsDocument);
  // The track bar's default of 100 means tenths of a percent: 1000 wide * 100 / 1000 = 100 pixels
  // a band. With both bands the height becomes 400 + 2 * 100 = 600.
  EXPECT_EQ(form->BannerHeight, 100);
  EXPECT_EQ(form->Banner_Label->text(), "Banner Hoehe: 10%% = 100 Px");
  // The ticks are fired by hand, so the test does not wait for real time. After five the countdown
  // has ended, the timer is off and Result holds the composed picture.
  for (int i = 0; i < 5; ++i) form->Timer1.Fire();
  EXPECT_FALSE(form->Timer1.Enabled());
  ASSERT_EQ(form->Result().Width(), 1000);
  EXPECT_EQ(form->Result().Height(), 600);
  // "zurück": no bands, no frame: the picture as it was.
  form->CancelBanners();
  EXPECT_TRUE(form->Result().SameContent(doc));
}

TEST_F(BannerWindow, BatchSavesTheTickedPicturesOnly) {
  const QString a = picture("1.png", TRGB{200, 0, 0}), b = picture("2.png", TRGB{0, 200, 0}),
                c = picture("3.png", TRGB{0, 0, 200});
  for (const QString& f : {a, b, c}) form->AppendFile(f);
  EXPECT_EQ(form->ImageEnMView1->ImageBottomText(0), "120 x 80");
  form->Top_AdvGlowButton->SetDown(true);
  // Indices follow the order of AppendFile: 0 is 1.png and 2 is 3.png, which leaves 2.png
  // unticked.
  form->ImageEnMView1->SetChecked(0, true);
  form->ImageEnMView1->SetChecked(2, true);
  EXPECT_EQ(form->ImageEnMView1->ImageTopText(0), "TopText");
  answerFolder();
  Dialogs().Answer(vcl::mrOk);  // the end text
  form->SaveBatch(false);
  EXPECT_EQ(form->SaveDir, TempPath("out") + '/');
  EXPECT_TRUE(QFile::exists(TempPath("out/Ba_1.png")));
  EXPECT_FALSE(QFile::exists(TempPath("out/Ba_2.png")));
  EXPECT_TRUE(QFile::exists(TempPath("out/Ba_3.png")));
  EXPECT_EQ(form->BatchSaved, 2);
  TIEBitmap made;
  TImageEnIO io(&made);
  ASSERT_TRUE(io.LoadFromFile(TempPath("out/Ba_3.png")));
  // Just the upper band is on: 120 wide * 100 / 1000 = 12 pixels on top of the 80.
  EXPECT_EQ(made.Height(), 80 + 12);
}

TEST_F(BannerWindow, CancelSkipAndABrokenPicture) {
  const QString a = picture("1.png", TRGB{200, 0, 0});
  const QString broken = TempPath("2.png");
  {
    // The inner block closes the file, and so writes it out, before the form reads it.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  const QString c = picture("3.png", TRGB{0, 0, 200});
  for (const QString& f : {a, broken, c}) form->AppendFile(f);
  for (int i = 0; i < 3; ++i) form->ImageEnMView1->SetChecked(i, true);
  // Cancel in the folder dialog: nothing is written.
  Dialogs().Answer(vcl::mrCancel);
  form->SaveBatch(false);
  EXPECT_TRUE(QDir(TempPath("out")).entryList(QDir::Files).isEmpty());
  // An existing Ba_1 is kept byte for byte with "skip"; the broken one is reported.
  QFile old(TempPath("out/Ba_1.png"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old banner");
  old.close();
  answerFolder();
  Dialogs().Answer(vcl::mrNo);  // do not overwrite
  Dialogs().Answer(vcl::mrOk);  // the end text
  form->SaveBatch(false);
  EXPECT_EQ(bytes(TempPath("out/Ba_1.png")), "old banner");
  EXPECT_TRUE(QFile::exists(TempPath("out/Ba_3.png")));
  EXPECT_FALSE(QFile::exists(TempPath("out/Ba_2.png")));
  // Of the three ticked pictures, the skipped 1.png counts as neither saved nor failed, 2.png
  // fails and 3.png is saved.
  EXPECT_EQ(form->BatchSaved, 1);
  EXPECT_EQ(form->BatchFailed, 1);
  EXPECT_TRUE(Dialogs().Texts().back().contains("2.png"));
}

TEST_F(BannerWindow, QuestionVariantAndEmptyList) {
  Dialogs().Answer(vcl::mrOk);
  // With an empty list the message comes at once, so one answer is enough and no folder is asked
  // for.
  form->SaveBatch(true);
  EXPECT_EQ(Dialogs().Texts().back(), "Sorry, kein Bild vorhanden,\nneues Bild oeffnen!");
  form->AppendFile(picture("1.png", TRGB{1, 2, 3}));
  form->AppendFile(picture("2.png", TRGB{1, 2, 3}));
  form->ImageEnMView1->SetChecked(0, true);
  form->ImageEnMView1->SetChecked(1, true);
  answerFolder();
  Dialogs().Answer(vcl::mrCancel);  // the first picture's question stops the batch
  Dialogs().Answer(vcl::mrOk);
  form->SaveBatch(true);
  // The last text is the end message, so the question about the first picture is the one before
  // it.
  EXPECT_TRUE(Dialogs().Texts()[Dialogs().Texts().size() - 2].startsWith("Bild jetzt unter "));
  EXPECT_TRUE(QDir(TempPath("out")).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(form->StopRequested);
}

TEST_F(BannerWindow, FirstEscStopsSecondCloses) {
  form->show();
  // Set by hand so that the first Esc has something to change: it raises the flag and keeps the
  // window open. With the flag already up, the second Esc closes with mrCancel.
  form->StopRequested = false;
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->StopRequested);
  EXPECT_TRUE(form->isVisible());
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), vcl::mrCancel);
}

TEST_F(BannerWindow, SelectingAListPictureTakesItsTexts) {
  const QString a = picture("1.png", TRGB{200, 0, 0}, 1600, 800);
  ASSERT_TRUE(form->OpenPicture(a));
  EXPECT_EQ(form->ImageEnMView1->InfoText(0), "1280000");
  // Chosen before SelectPicture, which scales the source as it loads: 1600 x 800 becomes 800 wide.
  // The lower text still shows the pixel count of the file, 1600 * 800 = 1280000.
  form->size_RadioGroup->SetItemIndex(1);  // 800 x ???
  form->SelectPicture(0);
  EXPECT_FALSE(form->BannerSourceIsDocument);
  EXPECT_EQ(form->ieSource.Width(), 800);
  EXPECT_TRUE(form->Down_AdvGlowButton->Down());
  EXPECT_EQ(form->DownCtl.Text->text(), "1280000");
  EXPECT_EQ(form->StatusBar1->PanelText(2), "Ausgabe breite = 800px");
  Dialogs().Answer(vcl::mrOk);
  // An index of -1 means no selection, so PrintClick ends with the message queued for above.
  form->SelectedIndex = -1;
  form->PrintClick();
  EXPECT_EQ(Dialogs().Texts().back(), "Sorry, no Picture selected !");
}

}  // namespace
