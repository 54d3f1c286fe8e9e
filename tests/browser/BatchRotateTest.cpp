// The browser's batch rotate on real files: target names with and without
// the direction marker, JPEG turned losslessly (the source untouched), other
// formats turned and saved, a taken name asked once, a trim reported.
#include <QCryptographicHash>
#include <QDir>

#include "BrowserTestSupport.h"
#include "browser/Rotate_Unit.h"

namespace {

// Runs the browser's batch rotate on real picture files and checks names, sizes and bytes on the
// disk. Rotate fills the selection, queues the answers and starts the run, and Hash and Size then
// read the results back: Hash shows whether a file changed at all, Size whether the picture was
// really turned. The naming rule is a function of its own and is tested as a table without a
// window.
class BatchRotate : public browsertest::BrowserTest {
protected:
  void Rotate(const QStringList& names, const char* direction, bool newName, std::initializer_list<int> answers) {
    QStringList lines;
    for (const QString& n : names) lines << Path(n);
    b->Memo2->SetLines(lines);
    // The options dialog comes first, then the question whether to turn the files. The first entry
    // of answers belongs to that question, later ones to a taken name or the report.
    Dialogs().Handle([direction, newName](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TRotate_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (d) {
        d->findChild<vcl::TRadioButton*>(direction)->SetChecked(true);
        d->NewName_CheckBox->SetChecked(newName);
      }
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    for (int a : answers) Dialogs().Answer(a);
    b->Rotate1Click();
  }
  QByteArray Hash(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
  }
  QSize Size(const QString& name) const {
    TImageEnIO io;
    // A file that cannot be loaded gives an invalid size, which equals no real one.
    return io.LoadFromFile(Path(name)) ? QSize(io.IEBitmap()->Width(), io.IEBitmap()->Height()) : QSize();
  }
};

TEST(RotateNames, MarkersAreReplacedOrTakenOut) {
  using F = TRotate_Form;
  // A marker in the source name is never doubled. With a new name it is replaced, so _r90 turned
  // left becomes _l90; without one it is taken out. A name without a marker then stays the same,
  // so the target is the source itself. The dot in the folder a.b must not be taken for the
  // extension.
  for (const auto& [source, d, newName, target] : std::vector<std::tuple<const char*, F::TDirection, bool, const char*>>{
           {"/p/bild.jpg", F::Right90, true, "/p/bild_r90.jpg"},
           {"/p/bild_r90.jpg", F::Left90, true, "/p/bild_l90.jpg"},
           {"/p/bild_r90.jpg", F::Left90, false, "/p/bild.jpg"},
           {"/p/bild.jpg", F::Half, false, "/p/bild.jpg"},
           {"/p/bild.png", F::Left90, true, "/p/bild_l90.png"},
           {"/p/bild.jpeg", F::Half, true, "/p/bild_180.jpeg"},
           {"/p/a.b/bild.tiff", F::Right90, true, "/p/a.b/bild_r90.tiff"}})
    EXPECT_EQ(F::Target(source, d, newName), target) << source;
}

TEST_F(BatchRotate, JpegTurnsLosslesslyAndOtherFormatsAreSaved) {
  // Pictures with a gradient: a turn changes them.
  for (const auto& [name, size] : std::vector<std::pair<const char*, QSize>>{{"bild.jpg", {64, 32}}, {"bild.png", {40, 20}}}) {
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 8, 100));
    TImageEnIO io;
    *io.IEBitmap() = TIEBitmap::FromQImage(img);
    ASSERT_TRUE(io.SaveToFile(Path(name)));
  }
  Make();
  const QByteArray before = Hash("bild.jpg");
  Rotate({"bild.jpg", "bild.png"}, "right90_RadioButton", true, {vcl::mrYes});
  // Text 0 belongs to the options dialog, text 1 to the question.
  EXPECT_TRUE(Dialogs().Texts().value(1).startsWith("Möchten Sie alle 2 selektierten Files um 90° nach rechts drehen ?"));
  EXPECT_EQ(Hash("bild.jpg"), before) << "the source stays as it was";
  EXPECT_EQ(Size("bild_r90.jpg"), QSize(32, 64));
  EXPECT_EQ(Size("bild_r90.png"), QSize(20, 40));
  // Back without a new name: onto bild.jpg, which is there: asked once.
  Rotate({"bild_r90.jpg", "bild_r90.png"}, "left_RadioButton", false, {vcl::mrYes, vcl::mrNo});
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Datei " + Path("bild.jpg") + " ist bereits vorhanden"));
  EXPECT_EQ(Hash("bild.jpg"), before) << "No keeps the file that was there";
  EXPECT_EQ(Size("bild.png"), QSize(40, 20));
  // In place, 180: still a JPEG of the same size, and no temporary file left.
  Rotate({"bild.jpg"}, "Right180_RadioButton", false, {vcl::mrYes});
  EXPECT_EQ(Size("bild.jpg"), QSize(64, 32));
  // The size is the same after half a turn, so only the changed bytes show that the file was
  // written.
  EXPECT_NE(Hash("bild.jpg"), before);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter("mvtmp").size(), 0);
}

TEST_F(BatchRotate, APictureOfNoWholeBlocksReportsItsTrim) {
  // 1001 = 125 * 8 + 1 and 667 = 83 * 8 + 3, so both sides end in a partial block, which a
  // lossless turn cannot always move.
  Picture("odd.jpg", 1001, 667);
  Make();
  Rotate({"odd.jpg"}, "right90_RadioButton", true, {vcl::mrYes, vcl::mrOk});
  EXPECT_TRUE(Dialogs().Texts().last().contains("odd_r90.jpg: ")) << Dialogs().Texts().last().toStdString();
  const QSize s = Size("odd_r90.jpg");
  // Only upper limits, because how much is trimmed depends on the block size of the file.
  EXPECT_LE(s.width(), 667);
  EXPECT_LE(s.height(), 1001);
}

}  // namespace
