// The browser's reduced copies: the size rules as a table, the "_s" name
// beside a folder with a dot, and a run over real files that writes only
// what gets smaller and lists a file it cannot read.
#include <QDir>

#include "BrowserTestSupport.h"
#include "browser/ReducedCopy.h"
#include "layers/Size_Unit.h"

namespace {

// Checks the reduced copies at two levels: the size, name and raw-extension functions alone, then
// a whole Savesmall1Click run over real files. In that run the queued replies are used in order:
// size dialog, target folder, confirmation, report. The target folder then shows what was written,
// and the last dialog text names what failed.
TEST(ReducedCopy, SizesNamesAndRawExtensions) {
  using browser::ReducedSize;
  struct Case {
    QSize picture, dialog;
    double factor;
    bool multiply, keepRatio;
    QSize expected;  // invalid: not written
  };
  // With factor 1 the dialog size counts; keeping the ratio fits 4000 x 2000 into 800 x 600 by the
  // smaller scale, 800 / 4000 = 0.2, giving 800 x 400. Factor 2 divides the picture instead, 4000
  // / 2 = 2000, or multiplies it to 8000 x 6000, which is not smaller and so is refused, as is an
  // equal size.
  for (const Case& c : std::vector<Case>{
           {{4000, 3000}, {800, 600}, 1, false, false, {800, 600}},
           {{4000, 2000}, {800, 600}, 1, false, true, {800, 400}},
           {{640, 480}, {800, 600}, 1, false, false, QSize()},
           {{4000, 3000}, {800, 600}, 2, false, false, {2000, 1500}},
           {{4000, 3000}, {800, 600}, 2, true, false, QSize()},
           {{800, 600}, {800, 600}, 1, false, false, QSize()},
       }) {
    SCOPED_TRACE(c.picture.width());
    EXPECT_EQ(ReducedSize(c.picture, c.dialog, c.factor, c.multiply, c.keepRatio), c.expected);
  }
  EXPECT_EQ(browser::SmallName("/p/a.b", "/q/bild.jpg"), "/p/a.b/bild_s.jpg");
  // Only the last extension is split off, and a trailing slash on the folder is not doubled.
  EXPECT_EQ(browser::SmallName("/p/", "/q/x.y.tif"), "/p/x.y_s.tif");
  EXPECT_TRUE(browser::IsRawName("/p/IMG_1.cr2"));
  EXPECT_FALSE(browser::IsRawName("/p/IMG_1.jpg"));
}

class ReducedCopies : public browsertest::BrowserTest {};

TEST_F(ReducedCopies, OnlySmallerCopiesAreWrittenAndAnUnreadableFileIsListed) {
  Picture("big.jpg", 400, 300);
  Picture("small.png", 100, 80);
  Write("bad.jpg", "no picture at all");
  const QString target = TempPath("small.copies");
  QDir().mkpath(target);
  Make();
  b->Memo2->SetLines({Path("big.jpg"), Path("small.png"), Path("bad.jpg")});
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TResize_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      EXPECT_FALSE(d->Format->isEnabled()) << "the format group is off in the batch";
      d->AspectRatioAdvOfficeCheckBox->SetChecked(false);
      d->Faktor_RadioGroup->SetItemIndex(2);
      // Factor 1 leaves the typed 200 x 150 in force: the 400 x 300 picture shrinks, while the 100
      // x 80 one would grow and is skipped.
      d->DivMulFak_AdvSpinEdit->setValue(1);
      d->Width_AdvSpinEdit->setValue(200);
      d->Height_AdvSpinEdit->setValue(150);
    }
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  Dialogs().Handle([target](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::Folder);
    vcl::TDialogAnswer a{vcl::mrOk};
    a.value = target;
    return a;
  });
  Dialogs().Answer(vcl::mrYes);  // "Sollen alle 3 selektierten Dateien ..."
  Dialogs().Answer(vcl::mrOk);   // the report
  b->Savesmall1Click();
  ASSERT_TRUE(Loaded());
  // Index 2 is the third dialog, the confirmation; value() gives an empty string instead of
  // asserting if fewer dialogs appeared.
  EXPECT_TRUE(Dialogs().Texts().value(2).contains("\"" + target + "/Filename_s.???\""));
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList({"big_s.jpg"}));
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(target + "/big_s.jpg"));
  EXPECT_EQ(io.IEBitmap()->Width(), 200);
  EXPECT_EQ(io.IEBitmap()->Height(), 150);
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Nicht gespeichert:"));
  EXPECT_TRUE(Dialogs().Texts().last().contains("bad.jpg: "));
  EXPECT_EQ(b->SmallCopyFolder, target);
  EXPECT_FALSE(resize_batch);
}

}  // namespace
