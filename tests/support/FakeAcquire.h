#pragma once
// A scripted acquisition source for tests: a list of devices, each with
// options, a picture (or an error) and a transfer of a few timed blocks.
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "views/Acquire.h"

namespace mvtest {

struct TFakeDeviceScript {
  std::vector<acquire::TOption> options;
  TIEBitmap picture;
  QString readError;  // the transfer fails with this text
  int blocks = 4;     // progress steps of the transfer
  int blockMs = 0;    // time each step takes
};

class TFakeDevice : public acquire::IAcquireDevice {
public:
  TFakeDevice(acquire::TSourceInfo info, TFakeDeviceScript script) : info_(std::move(info)), s_(std::move(script)) {}
  const acquire::TSourceInfo& Info() const override { return info_; }
  std::vector<acquire::TOption> Options() override { return s_.options; }
  bool SetOption(int index, const QVariant& v, int* info, QString*) override {
    if (info) *info = 0;
    for (auto& o : s_.options)
      if (o.index == index) o.value = v;
    return true;
  }
  bool Parameters(acquire::TFrameParams* p) override {
    p->pixelsPerLine = s_.picture.Width();
    p->lines = s_.picture.Height();
    return true;
  }
  acquire::TAcquireResult Read(const std::function<void(int)>& progress, const std::atomic<bool>& cancel) override {
    acquire::TAcquireResult r;
    for (int i = 0; i < s_.blocks; ++i) {
      if (cancel.load()) {
        r.cancelled = true;
        return r;
      }
      if (s_.blockMs) QThread::msleep(s_.blockMs);
      if (progress) progress((i + 1) * 100 / s_.blocks);
    }
    if (!s_.readError.isEmpty()) r.error = s_.readError;
    else r.picture = s_.picture;
    return r;
  }

private:
  acquire::TSourceInfo info_;
  TFakeDeviceScript s_;
};

class TFakeSource : public acquire::IAcquireSource {
public:
  QList<acquire::TSourceInfo> devices;
  TFakeDeviceScript script;  // every device opened plays it
  QString openError;         // Open fails with this text
  int opened = 0;
  QList<acquire::TSourceInfo> List(QString*) override { return devices; }
  std::unique_ptr<acquire::IAcquireDevice> Open(const acquire::TSourceInfo& s, QString* error) override {
    if (!openError.isEmpty()) {
      if (error) *error = openError;
      return nullptr;
    }
    ++opened;
    return std::make_unique<TFakeDevice>(s, script);
  }
  static acquire::TSourceInfo Scanner(const QString& id, const QString& model) {
    acquire::TSourceInfo s;
    s.api = acquire::TApi::Sane;
    s.id = id;
    s.vendor = QStringLiteral("Acme");
    s.model = model;
    s.type = QStringLiteral("flatbed scanner");
    s.display = s.vendor + QLatin1Char(' ') + model;
    return s;
  }
};

// SANE's "test" backend as the only scanner while the object lives: two
// devices whose pictures at 50 dpi over 80 x 100 mm are 157 x 196 pixels.
// SANE reads its configuration once a run, so every test writes the same.
class TSaneTestBackend {
public:
  static constexpr int Width = 157, Height = 196;
  explicit TSaneTestBackend(const QString& dir) : old_(qgetenv("SANE_CONFIG_DIR")) {
    QDir().mkpath(dir);
    write(dir + "/dll.conf", "test\n");
    write(dir + "/test.conf", "number_of_devices 2\nresolution 50.0\nbr_x 80.0\nbr_y 100.0\n");
    qputenv("SANE_CONFIG_DIR", dir.toUtf8());
  }
  ~TSaneTestBackend() {
    if (old_.isNull()) qunsetenv("SANE_CONFIG_DIR");
    else qputenv("SANE_CONFIG_DIR", old_);
  }
  // The backend's "Grid": squares of 10 mm, white at the top left.
  static void ExpectGrid(const TIEBitmap& pic) {
    const TRGB white = CreateRGB(255, 255, 255), black = CreateRGB(0, 0, 0);
    EXPECT_EQ(pic.Pixel(10, 10), white);
    EXPECT_EQ(pic.Pixel(30, 10), black);
    EXPECT_EQ(pic.Pixel(10, 30), black);
    EXPECT_EQ(pic.Pixel(30, 30), white);
    EXPECT_EQ(pic.Pixel(150, 190), white);
  }

private:
  static void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray old_;
};

}  // namespace mvtest
