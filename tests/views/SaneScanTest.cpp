// Scanning through SANE for real, with SANE's "test" backend standing in for
// a scanner, and camera folders on a mounted volume.
#include <QDir>
#include <QFile>
#include <QTest>
#include <dlfcn.h>
#include <pthread.h>
#include <sane/sane.h>
#include <thread>

#include "FakeAcquire.h"
#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "views/Acquire.h"
#include "views/AcquireSystem.h"
#include "views/ScanOptions_Unit.h"

namespace {

// Scans through the real SANE library with its test backend and reads pictures from folders laid
// out like a mounted camera. A test opens a device, sets options by name, runs a transfer and
// examines the picture, the error or the cancelled flag. Two kinds of state outlast a single
// device: the settings the backend keeps between openings, and the option values the program
// remembers for the run. The fixture resets the first when opening a device and clears the second
// around each test.
constexpr int kWidth = mvtest::TSaneTestBackend::Width, kHeight = mvtest::TSaneTestBackend::Height;

class SaneScan : public mvtest::MervaloTest {
protected:
  // The backend needs the temporary folder, so the base class sets up first. Forgetting the
  // remembered options keeps one test's values from being restored in the next.
  void SetUp() override {
    MervaloTest::SetUp();
    backend_ = std::make_unique<mvtest::TSaneTestBackend>(TempPath("sane"));
    acquire::SetSources(nullptr);
    acquire::ForgetOptions();
  }
  void TearDown() override {
    backend_.reset();
    acquire::ForgetOptions();
    MervaloTest::TearDown();
  }
  // ASSERT macros return without a value and cannot be used in a function that returns the device.
  // A failed opening is therefore only recorded here, and callers must test the pointer before
  // using it.
  std::unique_ptr<acquire::IAcquireDevice> open(const QString& id = QStringLiteral("test:0")) {
    acquire::TSourceInfo s;
    s.api = acquire::TApi::Sane;
    s.id = id;
    QString error;
    auto d = acquire::Sources().Open(s, &error);
    EXPECT_NE(d, nullptr) << error.toStdString();
    // SANE stays up for the whole run and the backend keeps a device's
    // settings between openings: every test starts from the defaults.
    if (d) {
      set(*d, "mode", QStringLiteral("Color"));  // three-pass applies only in colour
      set(*d, "three-pass", false);
      set(*d, "mode", QStringLiteral("Gray"));
      for (const char* flag : {"read-limit", "read-delay"}) set(*d, flag, false);
      set(*d, "depth", 8.0);
      set(*d, "resolution", 50.0);
      set(*d, "read-return-value", QStringLiteral("Default"));
      set(*d, "test-picture", QStringLiteral("Solid black"));
    }
    return d;
  }
  // The options are read afresh on each call, since setting one can change which others are
  // active. The found option points into that list, so the list has to stay alive until the value
  // is set. A failed ASSERT leaves this helper only; the calling test runs on.
  static void set(acquire::IAcquireDevice& d, const char* name, const QVariant& v) {
    const auto options = d.Options();
    const acquire::TOption* o = acquire::FindOption(options, QString::fromLatin1(name));
    ASSERT_NE(o, nullptr) << name;
    int info = 0;
    QString error;
    ASSERT_TRUE(d.SetOption(o->index, v, &info, &error)) << name << ": " << error.toStdString();
  }
  // A non-null pointer asks for a cancel at the first progress above zero, when data is already
  // flowing; the value it points to is not read. The transfer watches the local flag, which the
  // progress callback sets.
  static acquire::TAcquireResult scan(acquire::IAcquireDevice& d, std::atomic<bool>* cancelWhenRunning = nullptr) {
    std::atomic<bool> cancel{false};
    return acquire::RunTransfer(
        d, [&](int p) { if (cancelWhenRunning && p > 0) cancel.store(true); }, cancel);
  }
  static void expectGrid(const TIEBitmap& pic) { mvtest::TSaneTestBackend::ExpectGrid(pic); }

private:
  std::unique_ptr<mvtest::TSaneTestBackend> backend_;
};

TEST_F(SaneScan, TheListShowsTheBackendsDevices) {
  QString error;
  QList<acquire::TSourceInfo> sane;
  // The list can also hold camera folders, so the SANE entries are picked out before counting.
  for (const auto& s : acquire::Sources().List(&error))
    if (s.api == acquire::TApi::Sane) sane << s;
  ASSERT_EQ(sane.size(), 2) << error.toStdString();
  EXPECT_EQ(sane[0].id, "test:0");
  EXPECT_EQ(sane[1].id, "test:1");
  EXPECT_EQ(sane[0].display, "Noname frontend-tester (test:0)");
  EXPECT_EQ(sane[0].type, "virtual device");
}

TEST_F(SaneScan, EveryModeGivesThePictureOfTheGrid) {
  // The expected format shows the conversion: samples of 1 and 16 bits both end up in the 8-bit
  // grey format, and 16-bit colour in 24-bit RGB.
  struct Case {
    const char* what;
    const char* mode;
    int depth;
    bool threePass;
    TIEPixelFormat pf;
  } cases[] = {
      {"colour", "Color", 8, false, ie24RGB}, {"grey", "Gray", 8, false, ie8g},
      {"line art", "Gray", 1, false, ie8g},   {"grey of 16 bits", "Gray", 16, false, ie8g},
      {"colour of 16 bits", "Color", 16, false, ie24RGB}, {"colour in three passes", "Color", 8, true, ie24RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = open();
    ASSERT_NE(d, nullptr);
    set(*d, "mode", QString::fromLatin1(c.mode));
    set(*d, "depth", double(c.depth));
    // The option is inactive in grey, so it is touched only where wanted, after the colour mode is
    // set; opening the device has already switched it off.
    if (c.threePass) set(*d, "three-pass", true);
    set(*d, "test-picture", QStringLiteral("Grid"));
    const acquire::TAcquireResult r = scan(*d);
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.picture.Width(), kWidth);
    EXPECT_EQ(r.picture.Height(), kHeight);
    EXPECT_EQ(r.picture.PixelFormat(), c.pf);
    expectGrid(r.picture);
  }
}

TEST_F(SaneScan, ACancelDuringReadingGivesNoPicture) {
  auto d = open();
  ASSERT_NE(d, nullptr);
  // Small blocks, each delayed: the whole picture would take seconds.
  set(*d, "read-limit", true);
  set(*d, "read-limit-size", 1000.0);
  set(*d, "read-delay", true);
  set(*d, "read-delay-duration", 100000.0);
  // At resolution 50 the picture has about 157 x 196 grey bytes, some 31,000. In blocks of 1000
  // with a delay of 100,000 microseconds each, that is about three seconds, long enough for the
  // cancel to arrive midway.
  std::atomic<bool> cancelWhenRunning{true};
  const acquire::TAcquireResult r = scan(*d, &cancelWhenRunning);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.picture.IsEmpty());
  // The device is free for the next scan.
  set(*d, "read-delay", false);
  set(*d, "read-limit", false);
  // A reader left over from the cancelled scan would make this one fail.
  EXPECT_TRUE(scan(*d).Ok());
}

TEST_F(SaneScan, AFailingDeviceGivesItsStatusTextAndNoPicture) {
  auto d = open();
  ASSERT_NE(d, nullptr);
  set(*d, "read-return-value", QStringLiteral("SANE_STATUS_JAMMED"));
  const acquire::TAcquireResult r = scan(*d);
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.picture.IsEmpty());
  // The expected text comes from SANE itself, so the test does not depend on its wording.
  EXPECT_EQ(r.error, QString::fromUtf8(sane_strstatus(SANE_STATUS_JAMMED)));

  acquire::TSourceInfo missing;
  missing.api = acquire::TApi::Sane;
  missing.id = "test:99";
  QString error;
  EXPECT_EQ(acquire::Sources().Open(missing, &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

// The backends' reader threads ask for asynchronous cancellation; one
// cancelled inside the allocator hung the failing scan above. What a backend
// loaded later binds to keeps cancellation deferred.
TEST_F(SaneScan, AReaderThreadAskingForAsynchronousCancellationGetsDeferred) {
  using Fn = int (*)(int, int*);
  // Looking the name up in the global scope finds the same definition that a library loaded later
  // would bind to, which may come before the one in the C library.
  const auto setType = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
  ASSERT_NE(setType, nullptr);
  int asked = -1, kept = -1;
  // The cancellation type belongs to a thread, so a separate one is used. The first call must
  // report success to its caller, and the second returns the type that was really in force.
  std::thread reader([&] {
    asked = setType(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    setType(PTHREAD_CANCEL_DEFERRED, &kept);
  });
  reader.join();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(kept, PTHREAD_CANCEL_DEFERRED);
}

TEST_F(SaneScan, TheOptionsDialogFollowsTheDeviceAndItsValuesStayForTheRun) {
  auto d = open();
  ASSERT_NE(d, nullptr);
  {
    TScanOptions_Form dialog(nullptr, *d, true);
    EXPECT_EQ(dialog.ControlOf("three-pass"), nullptr) << "inactive in grey: hidden";
    EXPECT_NE(dialog.ControlOf("resolution"), nullptr);
    EXPECT_EQ(dialog.Size_Label->text(), QString("Bildgröße: %1 x %2 Bildpunkte").arg(kWidth).arg(kHeight));
    auto* mode = qobject_cast<QComboBox*>(dialog.ControlOf("mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), "Gray");
    mode->setCurrentText("Color");  // as the user picks it
    mvtest::ProcessEvents(50);
    EXPECT_NE(dialog.ControlOf("three-pass"), nullptr) << "the device said its options changed";
    // Controls are looked up again after the mode change, because the dialog may have rebuilt
    // them; the earlier pointer to the mode box is not used any more.
    auto* res = qobject_cast<QDoubleSpinBox*>(dialog.ControlOf("resolution"));
    ASSERT_NE(res, nullptr);
    res->setValue(100);
    mvtest::ProcessEvents(50);
    EXPECT_EQ(dialog.Size_Label->text(), QString("Bildgröße: 314 x 393 Bildpunkte"));
    EXPECT_EQ(dialog.OK_AdvGlowButton->text(), "Scannen");
    EXPECT_EQ(dialog.Cancel_AdvGlowButton->text(), "Abbrechen");
  }
  // The dialog works on the device, so it has left its scope before the device is closed, and the
  // device is closed before it is opened again.
  d.reset();
  acquire::TSourceInfo s;
  s.api = acquire::TApi::Sane;
  s.id = "test:0";
  QString error;
  auto again = acquire::Sources().Open(s, &error);
  ASSERT_NE(again, nullptr);
  for (const char* option : {"mode", "resolution"}) {  // what the backend kept is not what is tested
    set(*again, option, QString(option) == "mode" ? QVariant(QStringLiteral("Gray")) : QVariant(50.0));
  }
  // The device now stands at Gray and 50, so Color and 100 can come only from the values
  // remembered from the dialog, which was never confirmed with a button.
  acquire::RestoreOptions(*again);
  const auto options = again->Options();
  EXPECT_EQ(acquire::FindOption(options, "mode")->value.toString(), "Color");
  EXPECT_EQ(acquire::FindOption(options, "resolution")->value.toDouble(), 100.0);
}

TEST_F(SaneScan, ACameraFolderOnAMountReadsThePickedPicture) {
  const QString mount = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/gvfs/gphoto2:host=Nikon_D3500";
  ASSERT_TRUE(QDir().mkpath(mount + "/dcim/100NIKON"));
  ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/gvfs/stick/Photos"));  // no DCIM folder
  TIEBitmap shot(64, 48);
  shot.Fill(CreateRGB(0, 128, 255));
  TImageEnIO io(&shot);
  const QString file = mount + "/dcim/100NIKON/DSC_0001.png";
  ASSERT_TRUE(io.SaveToFile(file)) << io.LastError().toStdString();

  QString error;
  QList<acquire::TSourceInfo> cameras;
  // The machine running the test may have camera folders of its own, so only those below the
  // runtime folder count.
  for (const auto& s : acquire::Sources().List(&error))
    if (s.api == acquire::TApi::Dcim && s.id.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR"))) cameras << s;
  ASSERT_EQ(cameras.size(), 1);
  EXPECT_EQ(cameras[0].id, mount + "/dcim");
  EXPECT_EQ(cameras[0].display, "gphoto2:host=Nikon_D3500");

  auto d = acquire::Sources().Open(cameras[0], &error);
  ASSERT_NE(d, nullptr) << error.toStdString();
  EXPECT_EQ(d->PickFolder(), mount + "/dcim");
  std::atomic<bool> cancel{false};
  // The flag stays false in both transfers, so this cancelled result comes from the missing choice
  // of a file and not from a request to stop.
  EXPECT_TRUE(acquire::RunTransfer(*d, {}, cancel).cancelled) << "nothing picked: nothing comes";
  d->SetPickedFile(file);
  const acquire::TAcquireResult r = acquire::RunTransfer(*d, {}, cancel);
  ASSERT_TRUE(r.Ok()) << r.error.toStdString();
  EXPECT_EQ(r.picture.Width(), 64);
  // PNG keeps colours exactly, so the pixel can be compared for equality.
  EXPECT_EQ(r.picture.Pixel(3, 3), CreateRGB(0, 128, 255));
}

}  // namespace
