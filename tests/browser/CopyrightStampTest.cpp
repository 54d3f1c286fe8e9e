// The copyright stamp dialog (its preview scale, countdown, shadow offsets
// and opacity), the browser's stamp batch on pictures of different widths,
// and the browser's scrambled copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <exiv2/exiv2.hpp>

#include "HeldTimers.h"
#include "app/MainWindowTestSupport.h"
#include "browser/TNcopyright_Unit.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Timers.h"

using vcl::mrCancel, vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

// Checks the stamp dialog alone, stepping its timer by hand, and then the browser's stamp and
// scramble runs and the main window's stamp command. The runs work on files written to a temp
// folder and loaded back afterwards. Source pictures are one flat colour, so a stamped row stands
// out by its pixels alone. Dialog answers are queued before a run starts, in the order the run
// asks for them. The stamp scale and position are static members of the dialog class, so they
// outlive a single dialog.
TIEBitmap Plain(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(CreateRGB(40, 60, 80));
  return b;
}

bool Same(const TIEBitmap& a, const TIEBitmap& b) {
  // Sizes are compared first, so the loops never ask for a pixel outside the second picture.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Rows that differ from the plain picture: the stamp's height.
int StampHeight(const TIEBitmap& pic) {
  // -1 means no stamped row yet. A pixel counts when its green is more than 40 away from the plain
  // 60, so above 100 or below 20, which leaves slight JPEG noise out.
  int top = -1, bottom = -1;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x)
      if (std::abs(pic.Pixel(x, y).g - 60) > 40) {
        // The first hit fixes the top, while each later row with a hit moves the bottom down; one
        // hit settles a row, hence the break.
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  // Both end rows count: rows 10 to 19 give 10.
  return top < 0 ? 0 : bottom - top + 1;
}

class CopyrightDialog : public mvtest::WithHeldTimers<mvtest::MervaloTest> {};

TEST_F(CopyrightDialog, PreviewScaleCountdownShadowAndOpacity) {
  struct Scale {
    int width;
    double scale;
  };
  // The scale is the picture width over the 1000 pixels of the preview: 4000 gives 4.0, and 600
  // gives 0.6 because the small picture is enlarged.
  for (const Scale s : {Scale{4000, 4.0}, Scale{600, 0.6}}) {
    TTNcopyright_Form d;
    d.SetPicture(Plain(s.width, s.width / 2));
    d.show();
    EXPECT_DOUBLE_EQ(TTNcopyright_Form::StampScale, s.scale);
    EXPECT_EQ(d.ImageEnVect1->LayerList()[0].Bitmap().Width(), 1000);
    d.FontSize_AdvSpinEdit->SetValue(30);
    // The size is entered for the preview and scaled for the picture: 30 becomes 120 at 4.0 and 18
    // at 0.6.
    EXPECT_EQ(d.Stamp(TTNcopyright_Form::StampScale).fontSize, int(30 * s.scale));
    d.done(mrCancel);
  }

  TTNcopyright_Form d;
  d.SetPicture(Plain(2000, 1000));
  d.show();
  d.Timer1->Fire();  // the first render after the activation
  EXPECT_FALSE(d.Timer1->Enabled());
  const TIEBitmap first = d.ImageEnVect1->LayerList()[0].Bitmap();
  // Keys restart the countdown: the preview follows three ticks after the last one.
  QTest::keyClicks(d.CopyrightEdit, "Anna");
  d.Timer1->Fire();
  d.Timer1->Fire();
  EXPECT_TRUE(d.Timer1->Enabled());
  EXPECT_TRUE(Same(d.ImageEnVect1->LayerList()[0].Bitmap(), first));
  d.Timer1->Fire();
  EXPECT_FALSE(d.Timer1->Enabled());
  EXPECT_FALSE(Same(d.ImageEnVect1->LayerList()[0].Bitmap(), first));

  struct Shadow {
    int angle, distance, x, y;
  };
  // The offsets are distance times cosine for x and times sine for y, as whole numbers: 45 degrees
  // at 10 gives 7.07, so 7 and 7; 180 degrees at 5 gives -5 and 0.
  for (const Shadow s : {Shadow{90, 10, 0, 10}, Shadow{45, 10, 7, 7}, Shadow{180, 5, -5, 0}}) {
    d.Slider_AdvTrackBar->SetPosition(s.angle);
    d.Offs_AdvSpinEdit->SetValue(s.distance);
    for (int i = 0; i < 3; ++i) d.Timer1->Fire();
    EXPECT_EQ(d.XShadow, s.x) << s.angle;
    EXPECT_EQ(d.YShadow, s.y) << s.angle;
  }
  // A position click renders after one tick.
  d.Position_RadioGroup->Button(0)->click();
  d.Timer1->Fire();
  EXPECT_FALSE(d.Timer1->Enabled());
  EXPECT_EQ(TTNcopyright_Form::StampPosition, 0);
  // The pairs fit position times 2.54 with the fraction dropped: 1 gives 2, 30 gives 76 (from
  // 76.2) and 100 gives 254.
  for (const auto& [position, opacity] : std::vector<std::pair<int, int>>{{1, 2}, {30, 76}, {100, 254}})
    EXPECT_EQ(TTNcopyright_Form::StampOpacity(position), opacity);
  d.done(mrCancel);
}

class StampBatch : public mvtest::MainWindowTest<> {
protected:
  QString Photo(const QString& name, int w, int h, bool exif) {
    TImageEnIO io;
    *io.IEBitmap() = Plain(w, h);
    io.Params().JPEG_Quality = 100;
    if (exif) {
      io.Params().EXIF_HasEXIFData = true;
      io.Params().EXIF_Make = "Canon";
    }
    const QString path = TempPath(name);
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
};

TEST_F(StampBatch, EveryPictureAtItsOwnScaleWithItsExifKept) {
  const QString small = Photo("small.png", 600, 300, false);
  const QString large = Photo("large.jpg", 4000, 2000, true);
  browser->Memo2->SetLines({small, large});
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TTNcopyright_Form*>(rq.dialog);
    EXPECT_TRUE(d);
    if (d) {
      d->show();
      d->CopyrightEdit->setText("(c) Anna");
      // Full opacity and no soft shadow keep the letters distinct, so StampHeight measures the
      // text and not a blur around it.
      d->Transparenz_AdvTrackBar->SetPosition(100);
      d->softshadow_AdvOfficeCheckBox->setChecked(false);
      d->FontSize_AdvSpinEdit->SetValue(60);
      d->Position_RadioGroup->SetItemIndex(4);
    }
    return vcl::TDialogAnswer{mrOk};
  });
  Dialogs().Answer(mrYes);
  form->ConnectBrowser();
  browser->Target.TextStamp();
  EXPECT_TRUE(Dialogs().Texts().contains("Sollen alle Bilder mit diesen \"(c) Anna\" Copyright versehen werden ?"));
  TImageEnIO a, b;
  ASSERT_TRUE(a.LoadFromFile(small));
  ASSERT_TRUE(b.LoadFromFile(large));
  // A stamp 30 rows high on the 600 pixel picture should be about 200 rows high on the 4000 pixel
  // one, since 200 * 600 / 4000 is 30.
  const int hs = StampHeight(*a.IEBitmap()), hl = StampHeight(*b.IEBitmap());
  // Two unstamped pictures would both measure 0 and pass the comparison below.
  ASSERT_GT(hs, 0);
  // The text takes the same share of the height on both (JPEG edges allow a pixel or two).
  EXPECT_NEAR(hl * 600.0 / 4000.0, hs, 2.0) << hs << " " << hl;
  EXPECT_EQ(b.Params().EXIF_Make, "Canon");
  EXPECT_EQ(std::max(b.Params().EXIF_Bitmap.Width(), b.Params().EXIF_Bitmap.Height()), 160);
}

TEST_F(StampBatch, ScrambledCopiesWithTheMarker) {
  // The dot in the folder name catches a target name that is cut at a dot of the path instead of
  // the file name's own.
  QDir().mkpath(TempPath("a.b"));
  const QString png = Photo("a.b/foto.png", 40, 30, false);
  const QString jpg = Photo("a.b/urlaub.jpg", 40, 30, false);
  form->ConnectBrowser();
  browser->CurrentFolder = TempPath("a.b");  // the new search after a run finds the pictures
  browser->Memo2->SetLines({png, jpg});
  // No to the format question: no JPEG of the run is written.
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrNo);
  browser->Target.Scramble();
  const QString png2 = TempPath("a.b/foto_Wz$.png"), jpg2 = TempPath("a.b/urlaub_Wz$.png");
  ASSERT_TRUE(QFile::exists(png2));
  EXPECT_FALSE(QFile::exists(jpg2));
  TImageEnIO src, copy;
  ASSERT_TRUE(src.LoadFromFile(png));
  ASSERT_TRUE(copy.LoadFromFile(png2));
  EXPECT_FALSE(Same(*copy.IEBitmap(), *src.IEBitmap()));
  // Scrambled again with the key it gives the source back, but for the marker in its bottom row.
  TIEBitmap back = *copy.IEBitmap();
  form->DecryptImage(back);
  // The rectangle covers rows 0 to 28 of 30, which leaves out the marker row. PNG is lossless, so
  // exact equality can be asked for.
  EXPECT_TRUE(Same(back.Copy(QRect(0, 0, 40, 29)), src.IEBitmap()->Copy(QRect(0, 0, 40, 29))));

  // Again, with Yes: the JPEG becomes a marked PNG; the marked file and the existing copy are left alone.
  const QByteArray before = [&] {
    QFile f(png2);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // One input for each case: a source whose copy exists, a JPEG not yet converted, and a file that
  // already carries the marker.
  browser->Memo2->SetLines({png, jpg, png2});
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrYes);
  browser->Target.Scramble();
  EXPECT_TRUE(QFile::exists(jpg2)) << Dialogs().Texts().join("|").toStdString();
  QFile f(png2);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_FALSE(QFile::exists(TempPath("a.b/foto_Wz$_Wz$.png")));
  // Without an extension the marker goes to the end of the name, and the dot in the folder is not
  // taken for one.
  EXPECT_EQ(TForm1::ScrambleTarget("/x/a.b/bild", false), "/x/a.b/bild_Wz$");
}

TEST_F(StampBatch, TheMainWindowsCommandStampsTheCurrentPicture) {
  auto* doc = new TMDIChild();
  doc->SetCaption("Neu1");
  doc->SetPicture(Plain(800, 400));
  form->AdoptMDIChild(doc);
  ASSERT_TRUE(form->Active_Child(true));
  // Stays 0 if the dialog never opens, so the width check below fails then too.
  int previewWidth = 0;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TTNcopyright_Form*>(rq.dialog);
    if (d) {
      d->show();
      previewWidth = d->ImageEnVect1->LayerList()[0].Bitmap().Width();
      d->CopyrightEdit->setText("Mervalo");
      d->Transparenz_AdvTrackBar->SetPosition(100);
    }
    return vcl::TDialogAnswer{mrOk};
  });
  form->Show_Form(form.get(), "Copyright_Form", true);
  EXPECT_EQ(previewWidth, 1000);
  EXPECT_DOUBLE_EQ(double(TTNcopyright_Form::StampScale), 0.8);
  ASSERT_TRUE(ActiveChild);
  // The layers are merged in a separate list, so the stamp is found whichever layer holds it.
  TIELayerList copy = ActiveChild->Layers();
  copy.LayersMergeAll();
  EXPECT_GT(StampHeight(copy[0].Bitmap()), 0);
}

}  // namespace
