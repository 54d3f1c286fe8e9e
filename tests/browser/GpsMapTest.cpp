// The GPS window on a real JPEG without EXIF: typed coordinates are checked
// before anything changes, "Daten übernehmen" gives the template block with
// the position, "Speichern" writes it (read back with exiv2, time in UTC),
// and a pin set with the right button asks before the window closes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <exiv2/exiv2.hpp>

#include "ExifTestSupport.h"
#include "MervaloTest.h"
#include "browser/GM_Unit.h"
#include "imagepack/io/TImageEnIO.h"

using vcl::mrNo, vcl::mrOk;

namespace {

class GpsMap : public mvtest::MervaloTest {
protected:
  QString Photo(const QString& name) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(64, 48, ie24RGB);
    io.IEBitmap()->Fill(CreateRGB(20, 90, 160));
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path, ioJPEG));
    return path;
  }
  static std::string Value(const QString& path, const char* key) { return exiftest::ExifValue(path, key); }
};

TEST_F(GpsMap, GeotagAPictureWithoutExif) {
  const QString a = Photo("a.jpg"), b = Photo("b.jpg");
  QStringList list{a, b};
  TGM_Form w;
  w.Target.Selection = [&list] { return list; };
  w.TN = true;
  w.show();
  EXPECT_EQ(w.FileName, a);
  EXPECT_TRUE(w.Memo->toPlainText().startsWith("Kamera Model : \nDateiname : "));
  EXPECT_EQ(w.leLat->text(), "0");
  EXPECT_FALSE(w.Map()->HasSource());  // no server set: the map says so, the rest works

  // A bad field: a message naming it, nothing changed.
  w.leLat->setText("abc");
  Dialogs().Answer(mrOk);
  w.AdvDataButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Latitude"));
  EXPECT_FALSE(w.IO.Params().EXIF_HasEXIFData);
  EXPECT_FALSE(w.Save_AdvGlowButton->isEnabled());

  w.leLat->setText("-33,8688");
  w.leLng->setText("151.2093");
  w.AdvDataButtonClick();
  EXPECT_TRUE(w.Save_AdvGlowButton->isEnabled());
  EXPECT_EQ(w.IO.Params().EXIF_Model, "unknown");
  const QDateTime before = QDateTime::currentDateTimeUtc();
  Dialogs().Answer(mrOk);  // "GPS Daten gespeichert !"
  w.Save_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Texts().last(), "GPS Daten gespeichert !");
  EXPECT_EQ(Value(a, "Exif.GPSInfo.GPSLatitudeRef"), "S");
  EXPECT_EQ(Value(a, "Exif.GPSInfo.GPSLongitudeRef"), "E");
  EXPECT_EQ(Value(a, "Exif.Image.Model"), "unknown");
  EXPECT_EQ(Value(a, "Exif.GPSInfo.GPSDateStamp"), before.toString("yyyy:MM:dd").toStdString());
  TImageEnIO back;
  ASSERT_TRUE(back.ParamsFromFile(a));
  EXPECT_NEAR(back.Params().GPSLatitude(), -33.8688, 1e-5);
  EXPECT_NEAR(back.Params().GPSLongitude(), 151.2093, 1e-5);
  EXPECT_EQ(int(back.Params().GPSTimeStampHour), before.time().hour());  // UTC, as EXIF defines it
  EXPECT_EQ(back.Params().EXIF_ExifImageWidth, 64);

  // The next picture, then a pin by the right button: closing asks.
  Dialogs().Answer(mrOk);
  w.Step(1);
  EXPECT_EQ(w.FileName, b);
  EXPECT_EQ(Dialogs().Texts().last(), "Keine GPS Daten vorhanden !");
  QTest::mouseClick(w.GPS_ImageEnView, Qt::RightButton, Qt::NoModifier, QPoint(100, 120));
  EXPECT_TRUE(w.GpsPinChanged);
  EXPECT_TRUE(w.Save_AdvGlowButton->isEnabled());
  Dialogs().Answer(mrNo);
  w.done(vcl::mrCancel);
  EXPECT_EQ(Dialogs().Texts().last(), "GPS Daten wurden geändert !\rSollen diese jetzt ins aktuelle Bild übernommen werden ?");
  EXPECT_EQ(Value(b, "Exif.GPSInfo.GPSLatitudeRef"), "<none>");
  // The pin's tip is its bottom centre.
  EXPECT_GT(qAlpha(TGM_Form::PinPicture().pixel(31, 58)), 0);
  EXPECT_EQ(qAlpha(TGM_Form::PinPicture().pixel(2, 60)), 0);
}

}  // namespace
