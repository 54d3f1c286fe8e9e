// The curved text dialog: .ftl files (round trip, the point count held to
// three, damaged, binary and huge files refused), the curve editing with its
// clamps and the disabled O.K., the edge variants, and the text into the
// action layer in one undo step.
#include <QAction>
#include <QFile>

#include "TextDialogTest.h"
#include "text/FancyText_unit.h"

namespace {

using FancyTextDialog = mvtest::TextDialogTest<TFancyText_Form>;

// The file is closed when f goes out of scope, so the data is on disk before the caller uses the
// returned path. That allows the call to stand directly inside ftl::Load.
QString writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  return path;
}

// The announced count and the sections written are separate, so a file can promise more points
// than it holds. X runs 0.5, 10.5, 20.5 and so on.
QByteArray pointsFile(int count, int sections) {
  QByteArray d = "[Text]\nText=Kurve\n[Points]\nCount=" + QByteArray::number(count) + "\n";
  for (int i = 0; i < sections; ++i)
    d += "[Point" + QByteArray::number(i) + "]\nX=" + QByteArray::number(10 * i) + ".5\nY=2\nXTo=3\nYTo=4\n";
  return d;
}

TEST_F(FancyTextDialog, SettingsFilesRoundTripAndHoldThreePoints) {
  ftl::TFtlSettings s;
  s.Text = QStringLiteral("Über den Bogen");
  s.FontName = QStringLiteral("DejaVu Sans");
  s.Size = 33;
  s.Bold = true;
  // These decimals are exact in binary, so the points can be compared for equality after the round
  // trip.
  s.Points = {{10.5, 20.25, 30, 40}, {1, 2, 3, 4}, {460, 10, 600, 10}};
  const QString path = TempPath(QStringLiteral("kurve.ftl"));
  QString error;
  ASSERT_TRUE(ftl::Save(path, s, &error)) << error.toStdString();
  ftl::TFtlSettings back;
  ASSERT_TRUE(ftl::Load(path, back, &error)) << error.toStdString();
  EXPECT_EQ(back.Text, s.Text);
  EXPECT_EQ(back.Size, 33);
  EXPECT_TRUE(back.Bold);
  EXPECT_EQ(back.Points, s.Points);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("X=10.5"));  // decimals with "."

  ftl::TFtlSettings none;
  // A count of zero is a valid file and gives an empty curve, not an error.
  ASSERT_TRUE(ftl::Load(writeFile(TempPath(QStringLiteral("none.ftl")), pointsFile(0, 0)), none, &error));
  EXPECT_TRUE(none.Points.isEmpty());
  ftl::TFtlSettings five;
  ASSERT_TRUE(ftl::Load(writeFile(TempPath(QStringLiteral("five.ftl")), pointsFile(5, 5)), five, &error));
  // Five complete points load without an error, but only three are kept.
  EXPECT_EQ(five.Points.size(), 3);
}

TEST_F(FancyTextDialog, DamagedBinaryAndHugeFilesAreRefusedAndChangeNothing) {
  QByteArray truncated = pointsFile(3, 3);
  // Six bytes are exactly the closing "YTo=4" and its line break.
  truncated.chop(6);  // the last point loses its YTo
  QByteArray binary = pointsFile(3, 3);
  // Byte 20 lies inside the "[Points]" header: 7 bytes of "[Text]" line and 11 of text line come
  // before it.
  binary[20] = '\0';
  // The file is complete up to here; 71680 further bytes make it too big.
  QByteArray huge = pointsFile(3, 3) + QByteArray(70 * 1024, 'x');
  // The number is well formed but far beyond any usable coordinate, so parsing alone does not
  // catch it.
  QByteArray far = pointsFile(1, 0) + "[Point0]\nX=1e30\nY=2\nXTo=3\nYTo=4\n";
  const std::pair<const char*, QByteArray> files[] = {
      {"truncated.ftl", truncated}, {"binary.ftl", binary}, {"huge.ftl", huge}, {"far.ftl", far}};
  for (const auto& [name, data] : files) {
    // Filled with known values beforehand, so that a load which fails halfway and has already
    // changed something is noticed.
    ftl::TFtlSettings s;
    s.Text = QStringLiteral("bleibt");
    s.Points = StartCurve();
    QString error;
    EXPECT_FALSE(ftl::Load(writeFile(TempPath(QString::fromLatin1(name)), data), s, &error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
    EXPECT_EQ(s.Text, QStringLiteral("bleibt")) << name;
    EXPECT_EQ(s.Points, StartCurve()) << name;
  }
}

TEST_F(FancyTextDialog, EditingClampsTheCurveAndTheTextGoesIntoTheActionLayer) {
  TMDIChild* doc = NewDoc(300, 200, TRGB{0, 0, 0});
  auto* item = form->findChild<QAction*>(QStringLiteral("CurvedText1"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  const int steps = doc->UndoCount();
  TIEBitmap drawn;
  User([&](TFancyText_Form& f) {
    TIELayerList& v = f.ImageEnView1->LayerList();
    f.Timer1->Fire();
    EXPECT_EQ(v.LayersCount(), 2);
    // Both values lie outside the 300 pixel wide picture, one on each side. Entering the edit mode
    // clamps them to 2 and 297, takes the text layer away and blocks O.K. until the editing ends.
    f.PicturePoints[0].X = -50;
    f.PicturePoints[2].XTo = 5000;
    f.SetEditCurve(true);
    EXPECT_FALSE(f.OK_AdvGlowButton->isEnabled());
    EXPECT_EQ(v.LayersCount(), 1);
    EXPECT_EQ(f.AdvFancyLabel1->Points[0].X, 2);
    EXPECT_EQ(f.AdvFancyLabel1->Points[2].XTo, 300 - 3);
    f.SetEditCurve(false);
    EXPECT_TRUE(f.OK_AdvGlowButton->isEnabled());
    // Leaving the edit mode enables O.K., but the text layer is back only after the timer has
    // fired.
    f.Timer1->Fire();
    EXPECT_EQ(v.LayersCount(), 2);
    // The edge variants: an outline in its colour, or none in the fill's.
    auto red = [&] {
      const TIEBitmap& b = v.CurrentLayer().Bitmap();
      int n = 0;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Alpha(x, y) > 200 && b.Pixel(x, y).r > 200 && b.Pixel(x, y).g < 60;
      return n;
    };
    f.Border_AdvOfficeTextColorSelector->SetSelectedColor(vcl::RGBColor(255, 0, 0));
    f.Border_AdvSpinEdit->setValue(3);
    f.DrawTextLayer();
    EXPECT_GT(red(), 50);
    f.Border_AdvSpinEdit->setValue(0);
    f.DrawTextLayer();
    EXPECT_EQ(red(), 0);
    // Taken after the last redraw, as this is the bitmap the document must receive unchanged.
    drawn = v.CurrentLayer().Bitmap();
    return true;
  });
  // Runs the dialog with the user steps registered above, so those have to be in place before this
  // call.
  form->TextKindClick(4);
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_TRUE(doc->Layers()[1].Bitmap().SameContent(drawn));
  EXPECT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "FancyText");
}

}  // namespace
