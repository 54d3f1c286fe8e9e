#pragma once
// Shared by the main-window, start and settings tests: a fresh program
// folder per test, secrets kept in memory, and small file helpers.
#include <QFile>
#include <QString>

#include "MervaloTest.h"
#include <memory>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "tools/SecretStore.h"

namespace mvtest {

class ShellTest : public MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    tools::testing::UseMemoryOnly(true);
    tools::testing::ForgetMemorySecrets();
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

// A shown main window of the given class (and the picture browser it needs)
// per test; at the end its documents count as saved, so closing asks nothing.
template <class Form = TForm1>
class MainWindowTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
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

}  // namespace mvtest
