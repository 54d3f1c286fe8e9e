#pragma once
// Shared by the main-window, start and settings tests: a fresh program
// folder per test, secrets kept in memory, and small file helpers.
#include <QDir>
#include <QFile>
#include <QString>

#include "MervaloTest.h"
#include "app/SecretStore.h"
#include "app/MainWindow.h"
#include "app/Childwin.h"
#include "browser/thumbnail.h"
#include <memory>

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

// The main window shown (of class Form: TForm1 or a test's own), with the
// picture browser made beside it as the start makes it; documents left
// changed are closed without questions.
template <class Form = TForm1>
class BrowserShellTestOf : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    QDir().mkpath(TempPath(""));
    browser = std::make_unique<TThumbnail_form>();
    Thumbnail_form = browser.get();
    form = std::make_unique<Form>();
    form->show();
  }
  void TearDown() override {
    if (form)
      for (TMDIChild* c : form->MDIChildren()) c->Changed = c->pdfsave = false;
    form.reset();
    Thumbnail_form = nullptr;
    browser.reset();
    ShellTest::TearDown();
  }
  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<Form> form;
};
using BrowserShellTest = BrowserShellTestOf<>;

}  // namespace mvtest
