// The browser's exports: one PDF page per readable picture (read back with
// poppler), the name checked first; one TIFF page per picture in list
// order, and a stopped or failing run that leaves the old file whole.
#include <gtest/gtest.h>

#include <QDir>
#include <poppler/qt6/poppler-qt6.h>

#include "BrowserTestSupport.h"

using vcl::mrOk;

namespace {

// Writes small one-colour pictures into the test folder, passes their paths to the browser through
// Memo2 and clicks its PDF or TIFF export with the dialog answers queued beforehand. A picture's
// width is 40 plus its index, so a page read back tells which picture it came from. The result is
// then reopened page by page or compared byte for byte. Make() comes before any use of b, and
// answers must be queued before the click that consumes them.
class Exports : public browsertest::BrowserTest {
protected:
  void Coloured(const QString& name, int i) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(40 + i, 30, ie24RGB);
    // Indexes up to 6 keep the channels within 0..255: i = 4 gives (160, 20, 80), while 7 would
    // give 280 for the first.
    io.IEBitmap()->Fill(CreateRGB(40 * i, 20, 200 - 30 * i));
    // A fatal assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(io.SaveToFile(Path(name)));
  }
  // A file that cannot be opened gives an empty array, so a match with non-empty content also
  // proves that the file exists.
  QByteArray Bytes(const QString& name) {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // QDir::Hidden is needed because names starting with a dot are otherwise left out of the listing
  // on Unix.
  QStringList Hidden() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(".mvtmp-"); }
};

TEST_F(Exports, PdfHasAPagePerReadablePicture) {
  for (int i = 0; i < 3; ++i) Coloured(QString("p%1.jpg").arg(i), i);
  Write("broken.jpg", "not a picture");
  Write("x.txt", "keep me");
  Make();
  b->Memo2->SetLines({Path("p0.jpg"), Path("broken.jpg"), Path("p1.jpg"), Path("p2.jpg")});
  int asked = 0;
  b->Target.PdfOptions = [&asked](const QString&, ieio::TPdfSettings& s) {
    ++asked;
    s.title = "Urlaub";
    s.paper = ieio::PdfPaperIndex("A5");
    return true;
  };
  // Another extension: a message, nothing written, no options asked.
  Dialogs().Answer(mrOk, Path("x.txt"));
  Dialogs().Answer(mrOk);
  b->PDF_AdvGlowButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().contains(".pdf"));
  EXPECT_EQ(Bytes("x.txt"), "keep me");
  EXPECT_EQ(asked, 0);

  // The name has no extension; the export has to add ".pdf", as the load below expects.
  Dialogs().Answer(mrOk, Path("album"));
  Dialogs().Answer(mrOk);  // the report of the broken file
  b->PDF_AdvGlowButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().contains("broken.jpg: ")) << Dialogs().Texts().last().toStdString();
  std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(Path("album.pdf")));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 3);
  EXPECT_EQ(doc->info("Title"), "Urlaub");
  // A5 in points: 420 x 595.
  std::unique_ptr<Poppler::Page> page(doc->page(0));
  ASSERT_TRUE(page);
  // A5 is 148 x 210 mm: 148 / 25.4 * 72 = 419.5 and 210 / 25.4 * 72 = 595.3. The tolerance admits
  // sizes rounded to whole points.
  EXPECT_NEAR(page->pageSizeF().width(), 419.5, 1.5);
  EXPECT_NEAR(page->pageSizeF().height(), 595.3, 1.5);
}

TEST_F(Exports, TiffPagesTakeTheCompressionChosenInTheSaveDialog) {
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    Coloured(QString("c%1.png").arg(i), i);
    files << Path(QString("c%1.png").arg(i));
  }
  Make();
  b->Memo2->SetLines(files);
  int shownWidth = 0;
  b->Target.TiffSaveDialog = [&](QString& file, TIOParams& params, const TIEBitmap& first) {
    shownWidth = first.Width();
    file = Path("zip");
    params.TIFF_Compression = ioTIFF_ZIP;
    return true;
  };
  b->TIFF_AdvGlowButtonClick();
  EXPECT_EQ(shownWidth, 40) << "the dialog shows line 0";
  TImageEnIO io;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(io.LoadFromFile(Path("zip.tif"), i)) << io.LastError().toStdString();
    EXPECT_EQ(io.Params().TIFF_Compression, ioTIFF_ZIP) << "page " << i;
    EXPECT_EQ(io.IEBitmap()->Width(), 40 + i);
  }
}

TEST_F(Exports, TiffPagesInListOrderAndAStopKeepsTheOldFile) {
  QStringList files;
  for (int i = 0; i < 5; ++i) {
    Coloured(QString("t%1.png").arg(i), i);
    files << Path(QString("t%1.png").arg(i));
  }
  Make();
  b->Memo2->SetLines(files);
  Dialogs().Answer(mrOk, Path("all.tif"));
  b->TIFF_AdvGlowButtonClick();
  TImageEnIO io;
  ASSERT_TRUE(io.ParamsFromFile(Path("all.tif")));
  EXPECT_EQ(io.Params().ImageCount, 5);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(io.LoadFromFile(Path("all.tif"), i));
    EXPECT_EQ(io.IEBitmap()->Width(), 40 + i);
    // An exact colour match is possible because the sources are PNG, which is lossless; JPEG
    // sources could shift the values.
    EXPECT_EQ(io.IEBitmap()->Pixel(3, 3), CreateRGB(40 * i, 20, 200 - 30 * i));
  }
  const QByteArray before = Bytes("all.tif");
  // Stop after the second page: the old file stays whole, no temporary file is left.
  QObject::connect(b->ProgressBar1, &QProgressBar::valueChanged, [](int done) {
    if (done == 2) BrowserStop = true;
  });
  // Reversed order makes a replaced file recognisable: its first page would be 44 wide, not 40.
  // With three lines, stopping at 2 interrupts the run before its end.
  b->Memo2->SetLines({files[4], files[3], files[2]});
  Dialogs().Answer(mrOk, Path("all.tif"));
  b->TIFF_AdvGlowButtonClick();
  EXPECT_EQ(Bytes("all.tif"), before);
  EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(",").toStdString();
}

}  // namespace
