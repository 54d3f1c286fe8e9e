#pragma once
// The player's "Message Log": one window with a memo that collects the
// player's messages (file information, states, decoder errors). Made on
// first use, it lives until the program ends; the player's check box
// "Message Log ..." shows and hides it, and closing it unchecks that box.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPlainTextEdit;

class TfrmMsgLog : public QWidget {
  Q_OBJECT
public:
  explicit TfrmMsgLog(QWidget* parent = nullptr);
  QPlainTextEdit* mmoLog;
  // Below the main window (its left edge and width) unless that is minimised
  // or maximised, then fully onto the screen.
  void Place();

protected:
  void closeEvent(QCloseEvent* e) override;
};

// The log window, null before the first use.
TfrmMsgLog* MessageLog();
// Appends a line (making the window, hidden, when there is none). With show
// the window appears: through the bound check box when one is bound and
// unchecked, else directly.
void AddLogLine(const QString& text, bool show);
// Makes the window when needed, then shows or closes it.
void ShowMessageLog(bool show);
// The player's check box; null unbinds.
void BindMessageLogCheckBox(QCheckBox* box);
// The main window the log is placed under (default: the top-level window "Form1").
void SetMessageLogMainWindow(std::function<QWidget*()> mainWindow);

// The placement rule on its own: the log's frame given the main window's
// frame and state and the screen's available area.
QRect MessageLogPlacement(const QRect& log, const QRect* mainFrame, Qt::WindowStates mainState, const QRect& screen);
