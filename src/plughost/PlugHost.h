#pragma once
// The plug-in host programs MV_PlugHost32 and MV_PlugHost64: one program
// over the filter host library, started by the main program with a token
// (PlugHostCommand.h). Listing and running show no window of their own
// (the library's progress strip aside) and tell of errors on standard error
// and in the log, never in a box a hidden host would wait on; the test
// token opens a window.
//
// The two hosts differ as their callers expect: the 32-bit host lists the
// plug-ins sorted into MVPlugins.mvf in the program folder; the 64-bit host
// lists them in the order they are found, names a nameless plug-in by its
// path, writes PspiItems.mvf into the current folder and ends its listing
// with 1, shows percent progress and disables its window while a plug-in
// runs. Each host runs only modules of its own machine type.
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "filterhost/PEResources.h"
#include "filterhost/library/FilterHostForm.h"
#include "plughost/PlugHostCommand.h"
#include "vcl/Timers.h"

namespace plughost {

enum class THost { Host32, Host64 };
filterhost::TMachine OwnMachine(THost host);

// Whether plug-in index of list may run in this host: -1 when it may,
// otherwise the exit code (and the reason on standard error).
int CheckListed(THost host, const filterhost::TPSPluginList& list, int index);
// The exit code of a finished run.
int ExitCodeOf(filterhost::TFilterHostForm::TRunResult result);
// A message of a hidden host: standard error and the log.
void Say(const QString& text);

// The folder Plug-Ins of the program folder.
QString PluginFolder();

// One start of a host program (after the application object exists): does
// what the command line says and answers the exit code.
int RunHost(THost host, const QStringList& args);

}  // namespace plughost

// The 32-bit host's window: off-screen in list and run modes; in test mode
// at Left 111 with the menu "Plugins" of the listed plug-ins, the list
// lines in the memo and the store's picture.
class TMainFormDll : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTestLeft = 111, kHiddenLeft = -555;
  explicit TMainFormDll(QWidget* parent = nullptr);
  ~TMainFormDll() override;

  // The refused command line: a 60-pixel window with the message, closing after 500 ms.
  void ShowRefusal();
  // Lists the plug-ins through the library (the list file too) and fills
  // the menu and memo from the list file, except in run mode.
  bool InitPluginsClick(bool runMode = false);
  // Test mode: the picture through filter index, shown again.
  void MenuItemClick(int index);

  QPushButton* InitPlugins;
  QPlainTextEdit* Memo1;
  QLabel* ImageEnView1;
  QMenuBar* MainMenu1;
  QMenu* PluginMenu;
  QLabel* Message;
  vcl::TTimer* Timer1;
  QImage Picture;  // the test picture
  bool QuitOnClose = false;  // test mode: closing the window ends the program

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void showPicture();
};

// The 64-bit host's window "Progress": the progress strip, the list of
// plug-ins (path + "/~/" + name + " (" + category + ")", shown from the
// name on), the memo of list lines and "Execute".
class TPspi_Form : public QWidget {
  Q_OBJECT
public:
  explicit TPspi_Form(QWidget* parent = nullptr);

  // The refused command line: 44 pixels high with the message, closing after 500 ms.
  void ShowRefusal();
  // Lists Plug-Ins in the order found into the list and the memo.
  void GetItems();
  // PspiItems.mvf in the current folder: true when written.
  bool SaveItems() const;
  // Runs the selected plug-in on the store's picture: its exit code.
  int btnExecuteClick();

  QProgressBar* progressBar;
  QListWidget* lbxPlugIns;
  QPlainTextEdit* Memo1;
  QPushButton* btnExecute;
  QLabel* Message;
  vcl::TTimer* Timer1;
  filterhost::TFilterHostForm Host;  // the list and the filter host; its strip is not shown
};
