// The about box: the build stamp from the program file's date, the speed
// line, the maker's links, the own picture and the early close by the
// start's parameters.
#include <QFile>
#include <QImage>

#include "MervaloTest.h"
#include "platform/Paths.h"
#include "views/AboutUnit.h"

namespace {

// Drives the about form directly, without showing it: each test builds a form, sets it up through
// its setters or Params, and reads the labels, check box or timer. What would normally come from
// the user is supplied by emitting a signal, clicking a box in code, or queueing a dialog answer
// beforehand. FormActivate is called by hand where its effects are wanted, since no window is
// opened to trigger it.
class About : public mvtest::MervaloTest {};

TEST_F(About, BuildStampIsTheProgramFilesDate) {
  QFile f(platform::ProgramFolder() + "MervaloPro");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The time is set while the file is open, as QFile requires, and before the form exists, so the
  // stamp already has its date to read.
  f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(10, 0)), QFileDevice::FileModificationTime);
  f.close();
  TAboutForm about;
  about.SetVersion("7.09.00");
  // The stamp is year, month and day in two digits each: 4 March 2026 gives 260304.
  EXPECT_EQ(about.Build_Label->text(), "Mervalo Version 7.09.00 - built 260304");
  about.FormActivate();
  EXPECT_TRUE(about.CPU_Label->text().startsWith("CPU Speed: "));
  // Both forms are accepted, because whether a clock speed can be read depends on the machine
  // running the test.
  EXPECT_TRUE(about.CPU_Label->text().contains(" GHz / Memory >= ") || about.CPU_Label->text().contains("? / Memory"));
  EXPECT_TRUE(about.Rights_Label->isHidden());  // rights always count as granted
}

TEST_F(About, LinksAndTheMailHelp) {
  TAboutForm about;
  int mails = 0;
  about.SetLinks("https://example.org/", "help@example.org", [&] { ++mails; });
  EXPECT_TRUE(about.URL_Label->text().contains("https://example.org/"));
  EXPECT_TRUE(about.MailTo_Label->text().contains("help@example.org"));
  // Emitting the label's signal stands in for a click on the link and must reach the callback
  // given to SetLinks.
  emit about.MailTo_Label->linkActivated("mail");
  EXPECT_EQ(mails, 1);
  // Empty values must clear the labels, not leave the earlier links standing.
  about.SetLinks({}, {}, {});
  EXPECT_TRUE(about.URL_Label->text().isEmpty());
  EXPECT_TRUE(about.MailTo_Label->text().isEmpty());
}

TEST_F(About, OwnPictureIsChosenOrTheBoxGoesOff) {
  const QString jpg = TempPath("own.jpg");
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(jpg));
  TAboutForm about;
  bool shown = false;
  QString stored = "unset";
  about.SetOwnPicture(false, {}, [&](bool on, const QString& f) {
    shown = on;
    stored = f;
  });
  // The answer has to be queued before the click, because the click itself opens the dialog and
  // waits for it.
  Dialogs().Answer(vcl::mrCancel);
  about.AboutPicture_CheckBox->click();
  EXPECT_FALSE(about.AboutPicture_CheckBox->isChecked());
  EXPECT_FALSE(shown);
  Dialogs().Answer(vcl::mrOk, jpg);
  // The cancel took the tick away again, so this second click switches the box on once more and
  // asks anew.
  about.AboutPicture_CheckBox->click();
  EXPECT_TRUE(about.AboutPicture_CheckBox->isChecked());
  EXPECT_TRUE(shown);
  EXPECT_EQ(stored, jpg);
  EXPECT_FALSE(about.Info_AdvPicture->pixmap().isNull());
}

TEST_F(About, TwoParametersCloseItSoonUnlessTheSecondIsC) {
  struct Case {
    QStringList params;
    bool closesSoon;
  } cases[] = {{{}, false}, {{"RunOK"}, false}, {{"a.jpg", "/c"}, false}, {{"a.jpg", "b.jpg"}, true}};
  // A fresh form per case keeps a timer started by one case from showing up in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(' ').toStdString());
    TAboutForm about;
    about.Params = c.params;
    about.FormActivate();
    // The running timer is the evidence; the test doesn't wait for the form to close.
    EXPECT_EQ(about.Timer1->Enabled(), c.closesSoon);
  }
}

}  // namespace
