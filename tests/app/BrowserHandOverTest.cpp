// The browser's hand-over table with the real main window behind it: each
// row with an empty list says what its row says or nothing, and with a list
// each target window receives what its row hands over (line 0, the list,
// the flags). The windows are answered through the dialog seam.
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/SaveDialog.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/io/MultiPictureFiles.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "print/Banner_Unit.h"
#include "print/Collage_Unit.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"
#include "video/AVICreator_Unit.h"

using vcl::mrCancel, vcl::mrOk, vcl::mrYes;

namespace {

// The tests here put file paths into the browser's list Memo2, fire one of its batch buttons and
// check which window asks for an answer and what it was given. Handlers and answers are queued on
// Dialogs() before the click, because the window is opened and answered while the click is still
// running. A handler copies what it sees into local variables, and the test checks them after the
// click returns. Flags that exist just for the length of a window have to be read inside the
// handler. SetUp connects the browser to the main window, without which the buttons would have
// nobody to hand over to.
class BrowserHandOver : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    mvtest::PrintIntoPdf(TempPath("sheets.pdf"));
    form->ConnectBrowser();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // SetPrinterFactory is a free function, so a factory left in place would outlive this fixture
    // and reach the next test.
    SetPrinterFactory(nullptr);
  }
  // Writes a w by h picture of one colour to the temporary folder and returns its path. A failed
  // save is reported with EXPECT, since ASSERT cannot leave a function that returns a value; the
  // path comes back even then.
  QString Picture(const QString& name, TRGB colour, int w = 30, int h = 20) {
    TIEBitmap pic(w, h);
    pic.Fill(colour);
    const QString path = TempPath(name);
    TImageEnIO io(&pic);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  // What a click on the row's button runs (also with the button disabled).
  void Run(const char* name) {
    for (const TThumbnail_form::TBatchButton& b : browser->BatchButtons)
      if (QLatin1String(b.name) == QLatin1String(name)) {
        // A row without a handler fails here instead of being called. ASSERT leaves just this
        // helper, so the calling test carries on after it.
        ASSERT_TRUE(b.run) << name;
        b.run();
        return;
      }
    // Reached when no row matched, so a misspelt or renamed button cannot pass as one that says
    // nothing.
    FAIL() << "no row " << name;
  }
};

TEST_F(BrowserHandOver, WithAnEmptyListEachRowSaysWhatItsRowSaysOrNothing) {
  struct Case {
    const char* button;
    const char* message;  // "" returns silently
  };
  const Case cases[] = {
      {"Print_AdvGlowButton", "Es wurden keine Bilder selektiert !"},
      {"Convert_AdvGlowButton", "Es können nur Videos bearbeitet werden !\rEvtl. Bilder aus der Auswahl entfernnen !"},
      {"Exif_AdvGlowButton", ""},
      {"Iptc_AdvGlowButton", ""},
      {"AVI_AdvGlowButton", ""},
      {"SlideShow_AdvGlowButton", ""},
      {"Sel_AdvGlowButtonx", ""},
  };
  browser->Memo2->clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Requests pile up over the rows, so each row is judged by the growth of the list and not by
    // its size.
    const size_t before = Dialogs().Requests().size();
    // The first character tells an empty message from a real one. An answer is queued just for
    // rows that ask, so none is left over for a later row.
    if (*c.message) Dialogs().Answer(mrOk);
    Run(c.button);
    if (*c.message) {
      // Has to stop the test on failure, because back() on an empty list is undefined.
      ASSERT_EQ(Dialogs().Requests().size(), before + 1);
      // The expected texts hold umlauts and a carriage return, so they are decoded as UTF-8 and
      // compared whole.
      EXPECT_EQ(Dialogs().Requests().back().text, QString::fromUtf8(c.message));
    } else {
      EXPECT_EQ(Dialogs().Requests().size(), before) << "no window, no message";
    }
  }
  // Every hand-over button is off without a selection; the DICOM button works on the folder.
  browser->Button_on(false);
  for (const char* name : {"Print_AdvGlowButton", "PosterPrint_AdvGlowButton", "Banner_AdvGlowButton",
                           "TNCollage_AdvGlowButton", "AVI_AdvGlowButton", "Video_AdvGlowButton", "Convert_AdvGlowButton",
                           "SlideShow_AdvGlowButton", "Exif_AdvGlowButton", "Iptc_AdvGlowButton", "GPS_AdvGlowButton",
                           "Plugin_AdvGlowButton", "PDF_AdvGlowButton", "TIFF_AdvGlowButton", "Sel_AdvGlowButtonx"}) {
    ASSERT_NE(browser->BatchButton(name), nullptr) << name;
    EXPECT_FALSE(browser->BatchButton(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(browser->BatchButton("Dicom_ToolBarButton")->isEnabled());
  browser->Button_on(true);
  EXPECT_TRUE(browser->BatchButton("PosterPrint_AdvGlowButton")->isEnabled());
  // Compared with the main window's button instead of a fixed value, so the check holds whether
  // that button is on or off.
  EXPECT_EQ(browser->BatchButton("Plugin_AdvGlowButton")->isEnabled(), form->PSPlugin_AdvGlowButton->isEnabled())
      << "the plug-in batch follows the main window's plug-in button";
}

TEST_F(BrowserHandOver, PrintGetsLineZeroAndThePhotoBoxPosterTheBrowserFlagPluginItsTimer) {
  const QString red = Picture("red.png", TRGB{0, 0, 255}), green = Picture("green.png", TRGB{0, 255, 0});
  browser->Memo2->SetLines({red, green});
  browser->Button_on(true);
  TRGB three{}, one{};
  bool photoEnabled = false;
  // Kept in a variable because the button and the context menu are both answered by it.
  auto look = [&](const vcl::TDialogRequest& rq) {
    auto* print = qobject_cast<TPrint_form*>(rq.dialog);
    EXPECT_NE(print, nullptr);
    // ASSERT cannot be used in a lambda that returns an answer, so a wrong window is cancelled by
    // hand before the null pointer is used.
    if (!print) return vcl::TDialogAnswer{mrCancel, {}, {}, 1};
    three = print->ImageEnView3->IEBitmap().Pixel(1, 1);
    one = print->ImageEnView1->IEBitmap().Pixel(1, 1);
    photoEnabled = print->Foto_AdvOfficeCheckBox->isEnabled();
    print->Foto_AdvOfficeCheckBox->setEnabled(false);  // as the EXIF window leaves it
    return vcl::TDialogAnswer{mrCancel, {}, {}, 1};
  };
  Dialogs().Handle(look);
  browser->BatchButton("Print_AdvGlowButton")->click();
  EXPECT_EQ(three, (TRGB{0, 0, 255})) << "line 0 into ImageEnView3";
  EXPECT_EQ(one, (TRGB{0, 0, 255})) << "and a copy into ImageEnView1";
  EXPECT_TRUE(photoEnabled);
  // The context menu's "Drucken" runs the same, and enables the photo box again.
  three = one = TRGB{};
  // Values of the first pass are wiped, so they cannot satisfy the checks of the second one.
  photoEnabled = false;
  Dialogs().Handle(look);
  // The item is found by its tag and not by its caption. If no item carries the tag, nothing
  // opens, three keeps its zeros and the check below fails.
  for (QAction* a : browser->MyPopupMenu->actions())
    if (vcl::TagOf(a) == 3048) a->trigger();
  EXPECT_EQ(three, (TRGB{0, 0, 255}));
  EXPECT_TRUE(photoEnabled);

  bool fromBrowser = false, poster = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    poster = qobject_cast<TPosterPrint_Form*>(rq.dialog) != nullptr;
    // Read while the window is open, since the flag is already false again when click() returns.
    fromBrowser = PosterFromBrowser;
    return vcl::TDialogAnswer{mrCancel, {}, {}, 1};
  });
  browser->BatchButton("PosterPrint_AdvGlowButton")->click();
  EXPECT_TRUE(poster);
  EXPECT_TRUE(fromBrowser);
  EXPECT_FALSE(PosterFromBrowser) << "cleared after the window";

  // Without this check a timer that was already running would make the next expectation
  // meaningless.
  ASSERT_FALSE(form->TN_Plugin_Timer->Enabled());
  // Goes through Run because this button follows the main window's plug-in button and may be
  // disabled, in which case a click would do nothing.
  Run("Plugin_AdvGlowButton");
  EXPECT_TRUE(form->TN_Plugin_Timer->Enabled());
  // Stopped before it can fire into the rest of the test or the teardown.
  form->TN_Plugin_Timer->SetEnabled(false);
}

TEST_F(BrowserHandOver, TheVideoCreatorGetsEveryFrameWithItsTopTextAndReportsUnreadableFiles) {
  const QString still = Picture("still.png", TRGB{10, 20, 30});
  const QString gif = TempPath("three.gif");
  ASSERT_TRUE(iotest::WriteGifFrames(gif, 16, 12, {TRGB{0, 0, 255}, TRGB{0, 255, 0}, TRGB{255, 0, 0}}, {10, 10, 10}));
  const QString broken = TempPath("broken.jpg");
  {
    // The inner block closes the file, so its bytes are on disk before the browser reads it.
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  // The broken file stands between the two good ones, so the GIF's frames also show that the run
  // goes on after an unreadable file.
  browser->Memo2->SetLines({still, broken, gif});
  QStringList shown;
  // Queued ahead of the handler because the report on the broken file comes before the creator
  // window.
  Dialogs().Answer(mrOk);  // the report
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* c = qobject_cast<TAVICreator_Form*>(rq.dialog);
    EXPECT_NE(c, nullptr);
    if (c)
      for (int i = 0; i < c->ImageEnMView1->ImageCount(); ++i)
        shown << QFileInfo(c->ImageEnMView1->ImageFileName(i)).fileName() + "|" + c->ImageEnMView1->ImageTopText(i);
    return vcl::TDialogAnswer{mrCancel, {}, {}, 1};
  });
  Run("AVI_AdvGlowButton");
  // One entry for the still picture, none for the broken file and three for the GIF make four. The
  // top text is the frame number counted from 0, or -1 for the still picture.
  EXPECT_EQ(shown, QStringList({"still.png|-1", "three.gif|0", "three.gif|1", "three.gif|2"}));
  ASSERT_FALSE(Dialogs().Texts().isEmpty());
  EXPECT_EQ(Dialogs().Texts().first(), "wrong " + broken + " !");
}

TEST_F(BrowserHandOver, TheThumbnailPreviewOpensThePrintPreviewAsTheThumbnailsJob) {
  browser->Memo2->SetLines({Picture("a.png", TRGB{0, 0, 255}), Picture("b.png", TRGB{0, 255, 0})});
  QString job;
  bool preview = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    preview = qobject_cast<QPrintPreviewDialog*>(rq.dialog) != nullptr;
    // The job name is taken from the current printer while the preview is open.
    job = CurrentPrinter()->docName();
    return vcl::TDialogAnswer{mrCancel, {}, {}, 1};
  });
  browser->Button_on(true);
  browser->Sel_AdvGlowButtonx->click();
  EXPECT_TRUE(preview);
  EXPECT_EQ(job, "Thumbnails");
}

TEST_F(BrowserHandOver, ACollageAcceptedWithTwoDocumentsOpenBecomesTNCollage3) {
  const QString pic = Picture("g.png", TRGB{0, 255, 0}, 60, 40);
  form->Testbild_AdvGlowButtonClick();
  form->Testbild_AdvGlowButtonClick();
  // The third title at the end depends on exactly two documents being open now.
  ASSERT_EQ(form->MDIChildren().size(), 2u);
  browser->Memo2->SetLines({pic, pic});
  browser->Button_on(true);
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* c = qobject_cast<TCollage_Form*>(rq.dialog);
    EXPECT_NE(c, nullptr);
    if (!c) return vcl::TDialogAnswer{};
    EXPECT_TRUE(browser->tncollage);
    c->FormActivate();
    // These answers are queued from inside the handler, behind the one already waiting for the
    // main window question. All three are mrYes, so it makes no difference which question takes
    // which.
    Dialogs().Answer(mrYes);
    Dialogs().Answer(mrYes);
    c->AcceptClick();
    return vcl::TDialogAnswer{mrOk, {}, {}, 1};
  });
  Dialogs().Answer(mrYes);  // into the main window
  browser->BatchButton("TNCollage_AdvGlowButton")->click();
  ASSERT_EQ(form->MDIChildren().size(), 3u);
  // The number follows the documents: two were open, so the new one is the third.
  EXPECT_EQ(form->MDIChildren().back()->windowTitle(), "TNCollage3");
  EXPECT_FALSE(browser->tncollage);
}

TEST_F(BrowserHandOver, TheTiffExportAsksThroughTheSaveDialogWithItsTiffOptions) {
  const QString a = Picture("a.png", TRGB{0, 0, 255}), b = Picture("b.png", TRGB{0, 255, 0});
  browser->Memo2->SetLines({a, b});
  const QString target = TempPath("both.tif");
  QString filter;
  bool tiffShown = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    filter = rq.filter;
    auto* pane = dynamic_cast<savepic::TSaveOptionsPane*>(rq.pane.widget);
    EXPECT_NE(pane, nullptr);
    if (pane) {
      // isVisibleTo tells whether the options would show once the pane does, so the answer does
      // not depend on the dialog being on screen.
      tiffShown = pane->TiffCompression_ComboBox->parentWidget()->isVisibleTo(pane);
      // Chosen in the pane and read back from the written file below, which shows that the option
      // reaches the writer.
      pane->TiffCompression_ComboBox->setCurrentText("PackBits");
    }
    return vcl::TDialogAnswer{mrOk, target, {}, 1};
  });
  browser->TIFF_AdvGlowButtonClick();
  EXPECT_EQ(filter, "TIFF-Files|*.tif;*.tiff");
  EXPECT_TRUE(tiffShown) << "the pane shows the TIFF options";
  // A fresh reader knows nothing but the file: two list lines have to give two images.
  TImageEnIO io;
  ASSERT_TRUE(io.ParamsFromFile(target)) << io.LastError().toStdString();
  EXPECT_EQ(io.Params().ImageCount, 2);
  EXPECT_EQ(io.Params().TIFF_Compression, ioTIFF_PACKBITS);
}

// The banner editor gets the list's pictures; the collage window opens with tncollage set.
TEST_F(BrowserHandOver, TheBannerAndCollageButtonsOpenTheirWindowsOnTheSelection) {
  QStringList files;
  for (const char* n : {"one.png", "two.png"}) {
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    files << TempPath(n);
    ASSERT_TRUE(img.save(files.back()));
  }
  form->ConnectBrowser();
  browser->Memo2->SetLines(files);
  browser->Button_on(true);
  vcl::TAdvGlowButton* banner = browser->BatchButton("Banner_AdvGlowButton");
  vcl::TAdvGlowButton* collage = browser->BatchButton("TNCollage_AdvGlowButton");
  ASSERT_TRUE(banner && collage);
  ASSERT_TRUE(banner->isEnabled());
  ASSERT_TRUE(collage->isEnabled());
  // -1 means that no banner window came up, which 0 could not tell from a banner window with an
  // empty list.
  int listed = -1;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* b = qobject_cast<TBanner_Form*>(rq.dialog)) listed = b->ImageEnMView1->ImageCount();
    return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
  });
  banner->click();
  EXPECT_EQ(listed, 2);
  form->Testbild_AdvGlowButtonClick();  // the collage wants a document
  bool collageShown = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    collageShown = qobject_cast<TCollage_Form*>(rq.dialog) != nullptr;
    // Checked while the window is open; after the click the flag has to be false again.
    EXPECT_TRUE(form->tncollage);
    return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
  });
  collage->click();
  EXPECT_TRUE(collageShown);
  EXPECT_FALSE(form->tncollage);
  for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
}

}  // namespace
