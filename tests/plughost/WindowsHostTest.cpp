// The Windows build of the 64-bit host under Wine, with the inverting
// filter built as a real .8bf module: store in, store out, exit codes, and
// its list in the current folder. CTest runs these with the build's paths
// (MERVALO_WINDOWS_HOST, MERVALO_WINE64); without them they are skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "MervaloTest.h"
#include "platform/ClipboardStore.h"
#include "plughost/PlugHostCommand.h"

namespace {

class WindowsHost : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    host = qEnvironmentVariable("MERVALO_WINDOWS_HOST");
    wine = qEnvironmentVariable("MERVALO_WINE64");
    if (host.isEmpty() || wine.isEmpty()) GTEST_SKIP() << "no Windows host build or no wine64";
  }
  // A Linux path as Wine's drive Z: sees it.
  static QString WindowsPath(QString path) {
    if (path.endsWith('/')) path.chop(1);
    return "Z:" + path.replace('/', '\\');
  }
  int Run(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MERVALO_STORE_WIN", WindowsPath(platform::ClipboardStoreFolder()));
    p.setProcessEnvironment(env);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(wine, QStringList{host} + args);
    EXPECT_TRUE(p.waitForFinished(240000));
    err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  QString host, wine, err;
};

TEST_F(WindowsHost, TheInvertingModuleRunsOnTheStoresPicture) {
  QImage in(6, 4, QImage::Format_RGB32);
  in.fill(qRgb(64, 100, 200));
  ASSERT_TRUE(platform::PutStorePicture(in));
  const QByteArray before = platform::StoreFingerprint();
  EXPECT_EQ(Run({"MVPspi", "0"}), plughost::exDone) << err.toStdString();
  EXPECT_NE(platform::StoreFingerprint(), before);
  const QImage out = platform::GetStorePicture();
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(QColor(out.pixel(5, 3)), QColor(191, 155, 55));
  // An index past the list fails before anything runs: the store stays.
  EXPECT_EQ(Run({"MVPspi", "1"}), plughost::exFailed);
  EXPECT_EQ(platform::GetStorePicture().size(), in.size());
  // Not a command line of ours.
  EXPECT_EQ(Run({"mvpspi", "0"}), plughost::exRefused);
}

TEST_F(WindowsHost, ItListsIntoTheCurrentFolder) {
  const QString here = TempPath("work");
  QDir().mkpath(here);
  EXPECT_EQ(Run({"MVItems"}, here), plughost::kHost64ListExit) << err.toStdString();
  QFile list(here + "/PspiItems.mvf");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), "Mervalo Test|Invert\n");
}

}  // namespace
