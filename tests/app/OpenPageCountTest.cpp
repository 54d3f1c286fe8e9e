// The main window's page count of a document's file, which decides whether
// the page-set tools show.
#include "MainWindowTestSupport.h"
#include "imagepack/io/TImageEnIO.h"

namespace {

class PageCount : public mvtest::ShellTest {};

TEST_F(PageCount, CountsThePagesOfPageSetFilesOnly) {
  TIEBitmap pic(8, 6);
  pic.Fill(CreateRGB(20, 40, 60));
  TImageEnIO io(&pic);
  const QString tif = TempPath("three.tif");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(io.InsertToFileTIFF(tif)) << io.LastError().toStdString();
  const QString png = TempPath("one.png");
  ASSERT_TRUE(io.SaveToFile(png));
  TForm1 f;
  EXPECT_EQ(f.PageCountOf(tif), 3);
  EXPECT_EQ(f.PageCountOf(png), 1);
  EXPECT_EQ(f.PageCountOf(TempPath("missing.tif")), 1);
  EXPECT_FALSE(f.DocumentHasExif(nullptr));
}

}  // namespace
