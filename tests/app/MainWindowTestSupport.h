#pragma once
// Shared by the main-window, start and settings tests: a fresh program
// folder per test, secrets kept in memory, and small file helpers.
#include <QFile>
#include <QString>

#include "MervaloTest.h"
#include "app/SecretStore.h"
#include "app/MainWindow.h"

namespace mvtest {

class ShellTest : public MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    app::testing::UseMemoryOnly(true);
    app::testing::ForgetMemorySecrets();
    FirstActivationDone = ShuttingDown = UpdatePending = false;
    LoadFileName.clear();
  }
  QString IniFile() const { return ProgramDir() + "Mervalo.ini"; }
  void WriteIni(const QByteArray& text) const {
    QFile f(IniFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray ReadIni() const {
    QFile f(IniFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QByteArray FirstLine() const { return ReadIni().split('\n').value(0).trimmed(); }
};

}  // namespace mvtest
