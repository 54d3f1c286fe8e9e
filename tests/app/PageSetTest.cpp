// Page sets: a multi-page TIFF opened alone fills the page strip; the tool
// bar moves between the pages, puts an edited page back, inserts, deletes and
// moves pages and saves the set; two file commands add a page to or delete a
// page from a TIFF file on disk; closing the set's document starts the
// counter again.
#include <QFile>
#include <QFileInfo>
#include <QToolBar>

#include "MainWindowTestSupport.h"
#include "app/PageSets.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "vcl/AtomicFile.h"
#include "vcl/Controls.h"

namespace {

using pageset::TStep;

// Pages count from 1 here. Next from 3 of 3 gives 1 and Back from 1 of 3 gives 3, so with at least
// one page the result stays within 1 to count; 0 comes back only for the empty set.
TEST(PageSetRules, StepsWrapAroundTheSet) {
  struct Case {
    TStep step;
    int current, count, expected;
  } cases[] = {
      {TStep::Next, 1, 3, 2}, {TStep::Next, 3, 3, 1}, {TStep::Back, 1, 3, 3}, {TStep::Back, 3, 3, 2},
      {TStep::First, 2, 3, 1}, {TStep::Last, 1, 3, 3}, {TStep::Keep, 2, 3, 2}, {TStep::Next, 1, 1, 1},
      {TStep::Keep, 9, 3, 1},  // a counter beyond the set starts again
      {TStep::Next, 1, 0, 0},  // nothing to move to
  };
  for (const Case& c : cases)
    EXPECT_EQ(pageset::StepPicture(c.step, c.current, c.count), c.expected)
        << int(c.step) << " from " << c.current << " of " << c.count;
}

// The proposed name swaps just the last extension and puts _x before it: a.b.pdf keeps its inner
// dot and becomes a.b_x.tif, a TIFF even when the source was a PDF. The flag of CounterHint picks
// German (true) or English (false), and page file names are recognised whatever the case of their
// extension.
TEST(PageSetRules, NamesHintsAndPositions) {
  EXPECT_EQ(pageset::ProposedTiffName("/pics/scan.tif"), "/pics/scan_x.tif");
  EXPECT_EQ(pageset::ProposedTiffName("/pics/a.b.pdf"), "/pics/a.b_x.tif");
  EXPECT_EQ(pageset::PageCaption("/pics/scan.tif", 3), "/pics/scan.tif  (3)");
  EXPECT_EQ(pageset::CounterHint(true, 12), "Bildzähler, max = 12");
  EXPECT_EQ(pageset::CounterHint(false, 2), "Picturecounter, max = 2");
  EXPECT_TRUE(pageset::IsPageFileName("/a/B.TIFF"));
  EXPECT_TRUE(pageset::IsPageFileName("/a/b.Pdf"));
  EXPECT_FALSE(pageset::IsPageFileName("/a/b.zip"));
  // A typed position is valid from 1 to count, with blanks around it tolerated. Everything else,
  // be it 0, count + 1, a negative number, a letter or empty text, gives the same -1, so a caller
  // has one value to test.
  for (auto [typed, count, expected] : std::initializer_list<std::tuple<const char*, int, int>>{
           {"2", 3, 2}, {" 3 ", 3, 3}, {"0", 3, -1}, {"4", 3, -1}, {"-1", 3, -1}, {"x", 3, -1}, {"", 3, -1}})
    EXPECT_EQ(pageset::BoundedPosition(typed, count), expected) << typed;
}

// The red value of a page is its identity throughout: each helper file has evenly filled pages, so
// one pixel tells which page is shown or in which order a file holds them. Answers to dialogs are
// queued before the click or trigger that opens the dialog.
class PageSet : public mvtest::MainWindowTest<> {
protected:
  // A TIFF file of pages filled with the given red values, 30 x 20 each.
  QString Tiff(const QString& name, std::initializer_list<int> reds) {
    const QString path = TempPath(name);
    // The pages are added one by one to the same path: the first insertion has to create the file
    // and each later one has to go behind the last page. The tests rely on that order; {10, 20,
    // 30} must read back as pages 1, 2 and 3.
    for (int r : reds) {
      TIEBitmap page(30, 20);
      page.Fill(CreateRGB(uint8_t(r), 10, 20));
      TImageEnIO io(&page);
      EXPECT_TRUE(io.InsertToFileTIFF(path)) << io.LastError().toStdString();
    }
    return path;
  }
  // Reads the file back through a fresh TImageEnIO, independent of the form's state. Page indexes
  // start at 0 here. A file whose parameters cannot be read gives an empty list, and a page that
  // fails to load gives -1, which no red value can equal, so the comparison in the test fails
  // visibly.
  std::vector<int> RedsOf(const QString& path) {
    std::vector<int> reds;
    TImageEnIO probe;
    if (!probe.ParamsFromFile(path)) return reds;
    for (int i = 0; i < probe.Params().ImageCount; ++i) {
      TIEBitmap pic;
      TImageEnIO io(&pic);
      reds.push_back(io.LoadFromFile(path, i) ? pic.Pixel(0, 0).r : -1);
    }
    return reds;
  }
  // Takes the path the way loadfile expects it: in the global LoadFileName and as the single line
  // of the selection list Memo2. The result is null when no document is active afterwards, hence
  // the ASSERT_NE in the tests before the pointer is used.
  TMDIChild* Open(const QString& path) {
    LoadFileName = path;
    browser->Memo2->SetLines({path});
    form->loadfile(true);
    return form->Active_Child(true) ? ActiveChild.data() : nullptr;
  }
  int Red(TMDIChild* doc) const { return doc->Layers()[0].Bitmap().Pixel(0, 0).r; }
  // Paints the picture of doc as a tool would: one undo step, marked changed.
  void Edit(TMDIChild* doc, int red, bool withAlpha = false) {
    // The scope has to be open before the bitmap is replaced and committed after it, so that the
    // change becomes one undo step. The Changed flag set at the end is what the page buttons look
    // at when they decide whether to ask about saving.
    TIEEditScope step(doc->Proc(), "paint");
    TIEBitmap b = doc->Layers()[0].Bitmap();
    b.Fill(CreateRGB(uint8_t(red), 10, 20));
    // The alpha differs from column to column and row to row, so shifted or flipped rows would
    // show up later. On a 30 x 20 page the largest value is 29 * 8 + 19 = 251, which still fits in
    // a byte, so the mask cuts nothing off.
    if (withAlpha)
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.SetAlpha(x, y, uint8_t((x * 8 + y) & 0xFF));
    doc->Layers()[0].SetBitmap(b, true);
    step.Commit();
    doc->PictureChanged();
    doc->Changed = true;
  }
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(PageSet, AMultiPageTiffFillsTheStripAndItsToolBar) {
  const QString tif = Tiff("scan.tif", {10, 20, 30});
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->tiffmultiload);
  ASSERT_EQ(form->TN_ImageEnMView->ImageCount(), 3);
  // Strip indexes and the page numbers in its entries start at 0, whereas Pagecount starts at 1.
  // Selected entry 0 and counter value 1 therefore mean the same page.
  EXPECT_EQ(form->TN_ImageEnMView->ImagePage(2), 2);
  EXPECT_EQ(form->TN_ImageEnMView->SelectedImage(), 0);
  EXPECT_TRUE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_TRUE(form->TN_AdvPanel->isVisible());
  EXPECT_TRUE(form->SavePage_AdvGlowButton->isVisible());
  EXPECT_EQ(form->PDFTIF_Save_AdvGlowButton->Caption(), "Save als TIF");
  EXPECT_EQ(form->Tiff_count->Value(), 3);
  EXPECT_EQ(form->Pagecount->Value(), 1);
  EXPECT_TRUE(form->Pagecount->isEnabled());
  EXPECT_TRUE(form->PDFClear_AdvGlowButton->isEnabled());
  EXPECT_EQ(Red(doc), 10);
  // The handler is called directly because the hint is set on mouse move. Open wrote one line to
  // Memo2, so the maximum is 1 although the set has three pages.
  form->PagecountMouseMove();
  EXPECT_EQ(form->Pagecount->Hint(), "Bildzähler, max = 1") << "the hint counts the selection list's lines";
}

TEST_F(PageSet, NavigationWrapsAndShowsThePageInTheCaption) {
  const QString tif = Tiff("scan.tif", {10, 20, 30});
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  // The rows depend on each other: every click starts from the page the previous one reached. From
  // page 1 the three Next clicks give 2, 3 and, wrapping, 1; Back then wraps to 3.
  struct Step {
    vcl::TAdvGlowButton* TForm1::*button;
    int page;
  } steps[] = {{&TForm1::NextImg_AdvGlowButton, 2}, {&TForm1::NextImg_AdvGlowButton, 3},
               {&TForm1::NextImg_AdvGlowButton, 1}, {&TForm1::BackImg_AdvGlowButton, 3},
               {&TForm1::FirstImg_AdvGlowButton, 1}, {&TForm1::LastImg_AdvGlowButton, 3}};
  for (const Step& s : steps) {
    ((*form).*(s.button))->click();
    EXPECT_EQ(form->aktpic, s.page);
    EXPECT_EQ(Red(doc), s.page * 10);
    EXPECT_EQ(doc->Caption(), tif + QStringLiteral("  (%1)").arg(s.page));
    EXPECT_EQ(form->TN_ImageEnMView->SelectedImage(), s.page - 1);
    // Loading a page must not count as an edit. If it did, the next click would ask whether to
    // save, and no answer is queued for that question.
    EXPECT_FALSE(doc->Changed);
  }
  // A thumbnail chosen in the strip is shown too.
  form->TN_ImageEnMView->SetSelectedImage(1);
  EXPECT_EQ(Red(doc), 20);
  EXPECT_EQ(form->Pagecount->Value(), 2);
}

TEST_F(PageSet, APageSaveReplacesItsEntryAndTheSetIsWrittenInStripOrder) {
  const QString tif = Tiff("scan.tif", {10, 20, 30});
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  // The page is still unedited, so the save button only shows a message. The queued OK closes it,
  // and pdfsave stays false because the set has not changed.
  Dialogs().Answer(vcl::mrOk);
  form->SavePage_AdvGlowButton->click();
  EXPECT_EQ(Dialogs().Requests().back().text, "Bild wurde nicht geändert !");
  EXPECT_FALSE(doc->pdfsave);

  form->LastImg_AdvGlowButton->click();
  // An RGBA edit: the page keeps its alpha through the strip and the TIFF.
  Edit(doc, 99, true);
  // Kept for the pixel comparison at the end, since the moves and the saving in between replace
  // what the document shows.
  const TIEBitmap b = doc->Layers()[0].Bitmap();
  form->SavePage_AdvGlowButton->click();
  EXPECT_TRUE(doc->pdfsave);
  EXPECT_FALSE(doc->Changed);
  ASSERT_EQ(form->TN_ImageEnMView->ImageCount(), 3);
  // Saving a page does not write to the opened file. It goes to a temporary file, and only the
  // entry at index 2 is pointed there; pdfsave then records that the set itself still has to be
  // saved.
  EXPECT_TRUE(QFileInfo(form->TN_ImageEnMView->ImageFileName(2)).fileName().startsWith("pdftmp"));
  EXPECT_EQ(form->TN_ImageEnMView->ImageFileName(0), tif) << "the other entries still name the file's pages";

  // Page 3 to the front, then the set is saved under the proposed name.
  form->PDFMoveBack_AdvGlowButton->click();
  form->PDFMoveBack_AdvGlowButton->click();
  EXPECT_EQ(form->TN_ImageEnMView->SelectedImage(), 0);
  EXPECT_EQ(Red(doc), 99);
  // A handler is used instead of a fixed answer so the request can be checked and its own proposal
  // returned. That makes the result land in scan_x.tif, the name ProposedTiffName gives for
  // scan.tif.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::SaveFile);
    EXPECT_EQ(rq.filter, "TIF-Files|*.tif");
    return vcl::TDialogAnswer{vcl::mrOk, rq.value};
  });
  form->PDFTIF_Save_AdvGlowButton->click();
  const QString out = TempPath("scan_x.tif");
  ASSERT_TRUE(QFileInfo::exists(out));
  EXPECT_FALSE(doc->pdfsave);
  EXPECT_EQ(RedsOf(out), (std::vector<int>{99, 10, 20}));
  EXPECT_EQ(RedsOf(tif), (std::vector<int>{10, 20, 30})) << "the opened file is not touched";
  TIEBitmap edited;
  TImageEnIO io(&edited);
  ASSERT_TRUE(io.LoadFromFile(out, 0));
  ASSERT_TRUE(edited.HasAlphaChannel());
  // Page 0 of the new file is the edited page, as two moves took it from index 2 to 0. Colour and
  // alpha are compared pixel by pixel, because a red value alone would not reveal lost
  // transparency.
  for (int y = 0; y < edited.Height(); ++y)
    for (int x = 0; x < edited.Width(); ++x) {
      ASSERT_EQ(edited.Alpha(x, y), b.Alpha(x, y)) << x << "," << y;
      ASSERT_EQ(edited.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
    }
}

TEST_F(PageSet, AChangedPageIsOfferedBeforeMovingOnAndAFailedSaveStays) {
  const QString tif = Tiff("scan.tif", {10, 20});
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  Edit(doc, 77);
  // Yes first saves the edited page into the set and then moves on, so page 2 with red 20 appears.
  // With two pages the second Next wraps back to page 1, where 77 must be found.
  Dialogs().Answer(vcl::mrYes);
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(Dialogs().Requests().back().text, "Bild wurde geändert !\rSoll die Änderung erst gespeichert werden ?");
  EXPECT_EQ(Red(doc), 20);
  EXPECT_TRUE(doc->pdfsave);
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(Red(doc), 77) << "the saved page came back";

  // The temporary folder cannot be written: the page stays as it is.
  Edit(doc, 55);
  // Only the next write fails, and it is the one caused by answering Yes. The blanket OK takes the
  // messages that follow. The counter has to stay on page 1, otherwise the edit with red 55 would
  // be lost.
  vcl::testing::FailNextWrites(1);
  Dialogs().Answer(vcl::mrYes);
  Dialogs().AnswerAllWith(vcl::mrOk);
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(form->aktpic, 1);
  EXPECT_EQ(Red(doc), 55);
  EXPECT_TRUE(doc->Changed);
}

TEST_F(PageSet, InsertAndDeleteKeepTheCountAndTheLastPage) {
  const QString tif = Tiff("scan.tif", {10, 20});
  const QString extra = Tiff("extra.tif", {50});
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  // Page 2 is selected first, so the insertion goes to index 1: 10, 20 becomes 10, 50, 20, and the
  // new page is the one shown.
  form->NextImg_AdvGlowButton->click();
  Dialogs().Answer(vcl::mrOk, extra);
  form->PDFAdd_AdvGlowButton->click();
  ASSERT_EQ(form->TN_ImageEnMView->ImageCount(), 3);
  EXPECT_EQ(form->TN_ImageEnMView->ImageFileName(1), extra) << "inserted left of the selected page";
  EXPECT_EQ(Red(doc), 50);
  EXPECT_EQ(form->Tiff_count->Value(), 3);
  EXPECT_EQ(form->PageSetCount, 3);
  EXPECT_TRUE(doc->pdfsave);

  Dialogs().Answer(vcl::mrNo);
  form->PDFClear_AdvGlowButton->click();
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 3) << "No keeps the page";
  // Two confirmed deletions lead from three pages to two and then to one. Strip, PageSetCount and
  // Tiff_count are checked after each, as they must agree all the time.
  for (int left : {2, 1}) {
    Dialogs().Answer(vcl::mrYes);
    form->PDFClear_AdvGlowButton->click();
    EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), left);
    EXPECT_EQ(form->PageSetCount, left);
    EXPECT_EQ(form->Tiff_count->Value(), left);
  }
  EXPECT_FALSE(form->PDFClear_AdvGlowButton->isEnabled()) << "the last page cannot be deleted";
  EXPECT_EQ(Red(doc), form->TN_ImageEnMView->ImageFileName(0) == tif ? 10 : 20);
}

// The same file is opened twice with different answers. No leaves an ordinary document with an
// empty strip and a hidden tool bar; Yes makes a set of one page, whose only page cannot be
// deleted.
TEST_F(PageSet, AOnePageTiffBecomesASetOnlyWhenTheUserSaysSo) {
  const QString tif = Tiff("one.tif", {40});
  Dialogs().Answer(vcl::mrNo);
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Dialogs().Requests().back().text,
            "Die TIF/PDF-Datei besteht aus einem Bild !\rSoll die Bildanzahl auch erweitert werden ?");
  EXPECT_FALSE(doc->tiffmultiload);
  EXPECT_FALSE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 0);
  Dialogs().Answer(vcl::mrYes);
  doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->tiffmultiload);
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 1);
  EXPECT_FALSE(form->PDFClear_AdvGlowButton->isEnabled());
}

TEST_F(PageSet, ClosingTheSetStartsTheCounterAgain) {
  TMDIChild* doc = Open(Tiff("scan.tif", {10, 20, 30}));
  ASSERT_NE(doc, nullptr);
  // The counter is moved to 3 first, so that a value left over from the closed set would be
  // noticed.
  form->LastImg_AdvGlowButton->click();
  ASSERT_EQ(form->Pagecount->Value(), 3);
  doc->close();
  mvtest::ProcessEvents();
  EXPECT_TRUE(form->MDIChildren().isEmpty());
  // Without a set aktpic is 0, meaning no page, while the visible counter rests at 1 and is
  // disabled.
  EXPECT_EQ(form->aktpic, 0);
  EXPECT_EQ(form->Pagecount->Value(), 1);
  EXPECT_FALSE(form->Pagecount->isEnabled());
  EXPECT_EQ(form->Tiff_count->Value(), 0);
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 0);
  EXPECT_FALSE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_FALSE(form->TN_AdvPanel->isVisible());
  // The next set counts from its first page.
  TMDIChild* next = Open(Tiff("two.tif", {60, 70}));
  ASSERT_NE(next, nullptr);
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(Red(next), 70);
}

TEST_F(PageSet, PagesOfATiffOnDiskAreAppendedAndDeletedAtAskedPositions) {
  const QString tif = Tiff("disk.tif", {10, 20, 30});
  Dialogs().Answer(vcl::mrNo);  // the one-page question: it stays a single picture
  ASSERT_NE(Open(Tiff("pic.tif", {90})), nullptr);
  // The answers are used in the order of the dialogs: first the file to extend, then the position.
  // Three pages make 4 the proposal; the typed 2 puts the open picture, red 90, between 10 and 20.
  Dialogs().Answer(vcl::mrOk, tif);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.value, "4") << "proposed: after the last page";
    return vcl::TDialogAnswer{vcl::mrOk, "2"};
  });
  form->Add_TiffMultiImage->trigger();
  EXPECT_EQ(RedsOf(tif), (std::vector<int>{10, 90, 20, 30}));

  // A cancelled or wrong position changes nothing.
  const QByteArray before = Bytes(tif);
  Dialogs().Answer(vcl::mrOk, tif);
  Dialogs().Answer(vcl::mrCancel);
  form->Delete_TiffMultiimage->trigger();
  // The file now has four pages, so 7 is out of range. Three answers are needed: the file, the
  // position and the message about it. The whole file is compared byte by byte, which would also
  // reveal a rewrite with the same pages.
  Dialogs().Answer(vcl::mrOk, tif);
  Dialogs().Answer(vcl::mrOk, "7");
  Dialogs().Answer(vcl::mrOk);
  form->Delete_TiffMultiimage->trigger();
  EXPECT_EQ(Bytes(tif), before);
  Dialogs().Answer(vcl::mrOk, tif);
  Dialogs().Answer(vcl::mrOk, "1");
  form->Delete_TiffMultiimage->trigger();
  EXPECT_EQ(RedsOf(tif), (std::vector<int>{90, 20, 30}));

  // With one page no position is asked for. After the file is chosen only the refusal appears, so
  // two answers are enough.
  const QString one = Tiff("single.tif", {5});
  Dialogs().Answer(vcl::mrOk, one);
  Dialogs().Answer(vcl::mrOk);
  form->Delete_TiffMultiimage->trigger();
  EXPECT_EQ(Dialogs().Requests().back().text,
            "Datei besteht nur aus einem Bild, Einzelbilder können nicht gelöscht werden !");
  EXPECT_EQ(RedsOf(one), std::vector<int>{5});
}

}  // namespace
