/*
 * Keeps a single log window and the rules for when it is seen. AddLogLine makes the window on
 * demand and appends to it even while it is hidden. A bound check box and the window follow each
 * other: ticking the box shows the window, and closing the window clears the box. The file-level
 * pointers are shared without a lock, so the calls belong on the GUI thread.
 */
#include "video/MsgLogFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A QPointer turns null when its widget is deleted, so a destroyed check box counts as unbound and
// a destroyed window is made anew by Ensure.
QPointer<TfrmMsgLog> g_log;
QPointer<QCheckBox> g_box;
std::function<QWidget*()> g_main;

QWidget* MainWindow() {
  if (g_main) return g_main();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Form1")) return w;
  return nullptr;
}

TfrmMsgLog* Ensure() {
  if (!g_log) g_log = new TfrmMsgLog(nullptr);
  return g_log;
}

}  // namespace

TfrmMsgLog::TfrmMsgLog(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmMsgLog"));
  setWindowTitle(QStringLiteral("Message Log"));
  // An open log does not keep the program running once the other windows are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  mmoLog = new QPlainTextEdit(this);
  mmoLog->setObjectName(QStringLiteral("mmoLog"));
  mmoLog->setReadOnly(true);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(mmoLog);
  resize(600, 200);
}

QRect MessageLogPlacement(const QRect& log, const QRect* mainFrame, Qt::WindowStates mainState, const QRect& screen) {
  QRect r = log;
  if (mainFrame && !(mainState & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    // A main frame at (100, 50) of 800 x 600 puts the log at (100, 650), 800 wide, with its own
    // height kept.
    r = QRect(mainFrame->left(), mainFrame->top() + mainFrame->height(), mainFrame->width(), log.height());
  }
  // Fully onto the screen: never wider or higher than it, then moved in.
  r.setWidth(std::min(r.width(), screen.width()));
  r.setHeight(std::min(r.height(), screen.height()));
  // The size was cut first, so the upper bound is not below the lower one, which std::clamp
  // requires.
  r.moveLeft(std::clamp(r.left(), screen.left(), screen.left() + screen.width() - r.width()));
  r.moveTop(std::clamp(r.top(), screen.top(), screen.top() + screen.height() - r.height()));
  return r;
}

void TfrmMsgLog::Place() {
  QWidget* main = MainWindow();
  QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QRect mainFrame;
  if (main) mainFrame = main->frameGeometry();
  const QRect r = MessageLogPlacement(geometry(), main ? &mainFrame : nullptr, main ? main->windowState() : Qt::WindowNoState,
                                      avail);
  setGeometry(r);
}

void TfrmMsgLog::closeEvent(QCloseEvent* e) {
  if (g_box && g_box->isChecked()) {
    // Without the blocker the box's handler would call ShowMessageLog(false) and close the window
    // again from within its own close.
    const QSignalBlocker quiet(g_box);
    g_box->setChecked(false);
  }
  QWidget::closeEvent(e);
}

TfrmMsgLog* MessageLog() { return g_log; }

void AddLogLine(const QString& text, bool show) {
  TfrmMsgLog* w = Ensure();
  w->mmoLog->appendPlainText(text);
  if (!show) return;
  if (!g_box || g_box->isChecked()) {
    if (!w->isVisible()) ShowMessageLog(true);
  } else {
    g_box->setChecked(true);  // its handler shows the window
  }
}

void ShowMessageLog(bool show) {
  TfrmMsgLog* w = Ensure();
  if (show) {
    w->Place();
    w->show();
  } else {
    w->close();
  }
}

void BindMessageLogCheckBox(QCheckBox* box) { g_box = box; }
void SetMessageLogMainWindow(std::function<QWidget*()> mainWindow) { g_main = std::move(mainWindow); }
