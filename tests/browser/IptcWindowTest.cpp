// The IPTC window on real files read back with exiv2: the 31 datasets, the
// kept extra keywords, formats it does not write, an entry of unknown
// format, stepping, and a document without a file saved as a new JPEG.
#include <gtest/gtest.h>

#include <QFile>
#include <exiv2/exiv2.hpp>

#include "MervaloTest.h"
#include "browser/Iptc_Unit.h"
#include "imagepack/io/TImageEnIO.h"

using vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

// Creates real picture files, works the IPTC window through its button handlers and reads the
// saved datasets back with exiv2, independently of the window. Open puts a file list behind
// Target.Selection and shows the window; Values and Bytes then look at the file on disk. The
// selection callback reads the fixture's list, so the fixture must outlive the window, and
// TearDown closes and destroys the window before the base class cleans up. The test for a document
// without a file builds its window itself, with document callbacks in place of a selection.
class IptcWindow : public mvtest::MervaloTest {
protected:
  QString Picture(const QString& name, TIOFileType type = ioJPEG) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(300, 200, ie24RGB);
    io.IEBitmap()->Fill(CreateRGB(120, 100, 80));
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path, type)) << io.LastError().toStdString();
    return path;
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Gives one string per matching dataset in stored order, so a repeated key such as Keywords
  // yields several and an absent one an empty vector. Exiv2 throws if the file cannot be opened,
  // which fails the test.
  static std::vector<std::string> Values(const QString& path, const char* key) {
    auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    img->readMetadata();
    std::vector<std::string> v;
    for (const auto& d : img->iptcData())
      if (d.key() == key) v.push_back(d.toString());
    return v;
  }
  TIptc_Form& Open(const QStringList& files) {
    list = files;
    w = std::make_unique<TIptc_Form>();
    // The callback has to be in place before show(), since the tests expect the first file's data
    // as soon as Open returns.
    w->Target.Selection = [this] { return list; };
    w->tn = true;
    w->show();
    return *w;
  }
  void TearDown() override {
    // A test that stops at a failed assertion before creating the window leaves w null.
    if (w) w->done(vcl::mrCancel);
    w.reset();
    MervaloTest::TearDown();
  }
  QStringList list;
  std::unique_ptr<TIptc_Form> w;
};

TEST_F(IptcWindow, EveryDatasetRoundTripsAndExtraKeywordsStay) {
  const QString path = Picture("a.jpg");
  {
    auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    img->readMetadata();
    Exiv2::IptcData& d = img->iptcData();
    d.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), Exiv2::Value::create(Exiv2::string).get());
    // Indexing by key reaches the first matching dataset, here the empty one just added. The
    // second keyword therefore needs add(): another assignment by key would overwrite "erstes".
    d["Iptc.Application2.Keywords"] = "erstes";
    Exiv2::StringValue second("zweites");
    d.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &second);
    img->writeMetadata();
  }
  const QByteArray before = Bytes(path);
  // FF DA is the JPEG start-of-scan marker. Everything from there on is compared after saving,
  // which shows that the metadata was changed without compressing the picture again.
  const QByteArray scan = before.mid(before.indexOf(QByteArray("\xFF\xDA", 2)));
  Open({path});
  EXPECT_EQ(w->Value(3), "erstes");  // the first keyword is shown
  EXPECT_FALSE(w->SpeedButton1->isEnabled());  // one entry: no steps
  const auto& rows = iptcinfo::Rows();
  // Rows count from 1. Row 18 is the urgency and accepts only a digit, so it gets "5"; the others
  // get their own number plus umlauts, which exposes both swapped rows and a wrong text encoding.
  for (int r = 1; r <= int(rows.size()); ++r) w->SetValue(r, r == 18 ? QString("5") : QString("Wert %1 äöü").arg(r));
  Dialogs().Answer(mrOk);
  w->Save_ButtonClick();
  EXPECT_EQ(Dialogs().Texts().last(),
            "Achtung IPTC-Daten werden nicht autom. ins aktuelle Bild übernommen, dazu Bild neu öffnen!");
  EXPECT_EQ(Values(path, "Iptc.Application2.ObjectName"), std::vector<std::string>{"Wert 1 äöü"});
  // The window shows one keyword, so saving replaces the first and must carry the second over.
  EXPECT_EQ(Values(path, "Iptc.Application2.Keywords"), (std::vector<std::string>{"Wert 3 äöü", "zweites"}));
  EXPECT_EQ(Values(path, "Iptc.Application2.Urgency"), std::vector<std::string>{"5"});
  EXPECT_EQ(Values(path, "Iptc.Application2.ObjectCycle"), std::vector<std::string>{"Wert 29 äöü"});
  const QByteArray after = Bytes(path);
  EXPECT_EQ(after.mid(after.indexOf(QByteArray("\xFF\xDA", 2))), scan);

  // An urgency that is no digit 1..8 is refused before anything is written.
  w->SetValue(18, "9");
  Dialogs().Answer(mrOk);
  w->Save_ButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().contains("Dringlichkeit"));
  EXPECT_EQ(Values(path, "Iptc.Application2.Urgency"), std::vector<std::string>{"5"});

  // "Löschen" then Save: empty cells are not written.
  w->Clear_ButtonClick();
  Dialogs().Answer(mrOk);
  w->Save_ButtonClick();
  EXPECT_TRUE(Values(path, "Iptc.Application2.ObjectName").empty());
  // Clearing also removes "zweites", although the ordinary save above kept it: an empty keyword
  // cell means no keywords at all.
  EXPECT_TRUE(Values(path, "Iptc.Application2.Keywords").empty());
}

TEST_F(IptcWindow, OtherFormatsAndUnknownEntriesWriteNothing) {
  const QString jpg = Picture("a.jpg");
  const QString png = Picture("b.png", ioPNG);
  const QString bad = TempPath("c.xyz");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no picture");
  f.close();
  Open({jpg, png, bad});
  EXPECT_TRUE(w->SpeedButton1->isEnabled());
  w->SpeedButton1Click();
  EXPECT_EQ(w->FileName(), png);
  // Taken before the save attempt, so that the comparison afterwards proves the PNG was left
  // untouched.
  const QByteArray pngBytes = Bytes(png);
  w->SetValue(1, "Titel");
  Dialogs().Answer(mrOk);
  w->Save_ButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().contains("nur in JPG")) << Dialogs().Texts().last().toStdString();
  EXPECT_EQ(Bytes(png), pngBytes);
  // The unknown entry: its name in the caption, no save into the file shown before.
  w->SpeedButton1Click();
  EXPECT_TRUE(w->windowTitle().startsWith(bad));
  EXPECT_FALSE(w->Save_Button->isEnabled());
  // An empty file name here ensures that the PNG shown before is no longer the target of a save.
  EXPECT_TRUE(w->FileName().isEmpty());
  EXPECT_TRUE(w->Value(1).isEmpty());
  w->SpeedButton1Click();  // wraps to the first entry
  EXPECT_EQ(w->Index(), 0);
  EXPECT_EQ(w->FileName(), jpg);
  w->SpeedButton2Click();  // and back to the last
  // Stepping back from index 0 wraps to 2, the last of three entries.
  EXPECT_EQ(w->Index(), 2);
}

TEST_F(IptcWindow, ADocumentWithoutAFileBecomesANewJpeg) {
  w = std::make_unique<TIptc_Form>();
  w->tn = false;
  w->Target.DocumentFile = [] { return QString("Neu1"); };
  // Fills the picture the caller supplies; its 640 x 480 size is what the saved file is checked
  // for at the end.
  w->Target.DocumentPicture = [](TIEBitmap& pic) {
    pic.Allocate(640, 480, ie24RGB);
    pic.Fill(CreateRGB(10, 200, 30));
    return true;
  };
  w->show();
  w->SetValue(9, "Köln");
  const QString target = TempPath("neu");
  // The first answer supplies the save name without an extension, the second closes the message;
  // the file is then expected with ".jpg" added.
  Dialogs().Answer(mrOk, target);
  Dialogs().Answer(mrOk);
  w->Save_ButtonClick();
  EXPECT_EQ(Values(target + ".jpg", "Iptc.Application2.City"), std::vector<std::string>{"Köln"});
  TImageEnIO io;
  ASSERT_TRUE(io.ParamsFromFile(target + ".jpg"));
  EXPECT_EQ(io.Params().Width, 640);  // the document's picture, not the preview
}

}  // namespace
