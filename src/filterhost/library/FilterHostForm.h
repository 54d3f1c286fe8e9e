#pragma once
// The plug-in host library's window: it owns the plug-in list and the
// filter host, lists the folder Plug-Ins of the program folder into
// MVPlugins.mvf, and runs one filter on the picture of the clipboard store:
// the result goes back to the store, a cancel or an error leaves the store
// empty. While a filter runs the window is a thin progress strip just above
// the bottom of the primary screen; its show ends by itself 100 ms after the
// work (modal result 11).
#include <QDialog>
#include <QMenu>
#include <QString>

#include "filterhost/FilterHost.h"
#include "filterhost/PluginList.h"
#include "imagepack/TIEBitmap.h"

class QProgressBar;
namespace vcl { class TTimer; }

namespace filterhost {

class TFilterHostForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int kDoneResult = 11;
  static constexpr int kStripHeight = 16, kStripAboveBottom = 30;

  explicit TFilterHostForm(QWidget* parent = nullptr);
  ~TFilterHostForm() override;

  // -1: list mode; otherwise the index of the filter to run.
  int FilterPlugin = -1;
  QString Plugindir, Progdir;
  // Without the strip the work runs at once, with nothing shown.
  bool ShowProgressStrip = true;

  // List mode: the folder Plug-Ins beside the program, whatever folder the
  // caller named, into MVPlugins.mvf in the program folder.
  void Read_Plugins();
  // Run mode: the clipboard store's picture through filter FilterPlugin; the
  // store alone carries it (the user's clipboard is never touched).
  void RunFromClipboard();
  // One filter on ImageEnView1; true when the filter ran and succeeded.
  bool ExecFilter(int index);
  void PSFilterHostProgress(int done, int total);
  void Timer1Timer();

  TPSPluginList FPluginList;
  TPSFilterHost PSFilterHost;
  TIEBitmap ImageEnView1;  // the picture being worked on
  QStringList Memo1;       // the lines of the list file
  QMenu* FilterMenu = nullptr;  // never shown: the categories and filters of the list
  QProgressBar* ProgressBar1 = nullptr;
  vcl::TTimer* Timer1 = nullptr;
  QString LastError;       // why the last run failed (not shown)
  // What the last list or run came to, for a host program's exit code.
  enum class TRunResult { None, Done, Cancelled, Failed };
  TRunResult LastResult = TRunResult::None;
  bool ListWritten = false;  // the last Read_Plugins wrote MVPlugins.mvf

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FormActivate();
  void placeStrip();
  bool activated_ = false;
};

}  // namespace filterhost
