/*
 * Shows numbered pointers page by page and hands the chosen number to the owner through the
 * callbacks in Target. ShowPage gives each button its picture and stores the pointer number in its
 * Tag; eventFilter turns a press into SpeedButtonClick, which reads that Tag back and calls
 * Target.Select. Loading a file ends on the same path for the first slot. An owner has to fill
 * Target and then call ShowPage, because the constructor draws its first page while Target is
 * still empty.
 */
#include "views/CursorUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "vcl/Dialogs.h"

TCursor_Form* Cursor_Form = nullptr;

TCursor_Form::TCursor_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Cursor_Form"));
  setWindowTitle(QStringLiteral("Cursors"));
  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kPerPage; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(40, 40);
    b->setToolTip(i == 0 ? QStringLiteral("doppelclick für selektieren rechte Maustaste zum laden eine Cursors")
                         : QStringLiteral("doppelclick for select"));
    // The filter catches the right press and the double click, which a button's clicked signal
    // does not report.
    b->installEventFilter(this);
    grid->addWidget(b, i / 6, i % 6);
    SpeedButtons[size_t(i)] = b;
  }
  v->addLayout(grid);
  auto* row = new QHBoxLayout;
  SpeedButton14 = vcl::Named(new vcl::TSpeedButton(this, QStringLiteral("<")), "SpeedButton14");
  SpeedButton13 = vcl::Named(new vcl::TSpeedButton(this, QStringLiteral(">")), "SpeedButton13");
  LoadText = vcl::Named(new vcl::TLabel(this, QStringLiteral("1 = Eigener Cursor ladbar mit re. Maustaste !")), "LoadText");
  LoadText->SetTag(776);
  row->addWidget(SpeedButton14);
  row->addWidget(LoadText, 1);
  row->addWidget(SpeedButton13);
  v->addLayout(row);
  connect(SpeedButton13, &QToolButton::clicked, this, [this] { NextPage(); });
  connect(SpeedButton14, &QToolButton::clicked, this, [this] { PreviousPage(); });
  ShowPage();
}

void TCursor_Form::NextPage() {
  // From the last page, 5, the step leads to 0.
  page_ = page_ + 1 >= kPages ? 0 : page_ + 1;
  ShowPage();
}

void TCursor_Form::PreviousPage() {
  page_ = page_ - 1 < 0 ? kPages - 1 : page_ - 1;
  ShowPage();
}

void TCursor_Form::ShowPage() {
  LoadText->setVisible(page_ == 0);
  // Page 2, button 3 gives 2 * 12 + 20 + 3 = 47.
  for (int i = 0; i < kPerPage; ++i) AssignSpeedButton(NumberOn(i), SpeedButtons[size_t(i)]);
}

void TCursor_Form::AssignSpeedButton(int index, QToolButton* button) {
  QImage face(32, 32, QImage::Format_RGB888);
  face.fill(button->palette().color(QPalette::Button));
  QPoint hot;
  const QImage pointer = Target.Picture ? Target.Picture(index, &hot) : QImage();
  // Without a picture the face stays plain, yet the Tag is still set below.
  if (!pointer.isNull()) {
    QPainter p(&face);
    p.drawImage(QRect(0, 0, 32, 32), pointer);
  }
  button->setIcon(QIcon(QPixmap::fromImage(face)));
  vcl::SetTag(button, index);
}

void TCursor_Form::SpeedButtonClick(QToolButton* button) {
  if (!Target.HasDocument || !Target.HasDocument() || !Target.Select) return;
  Target.Select(vcl::TagOf(button));
}

void TCursor_Form::LoadFirstCursor() {
  QString file;
  if (vcl::PromptOpenFile(QStringLiteral("Cursor laden"), QStringLiteral("Cursor|*.cur;*.ani"), file) &&
      Target.LoadFirst) {
    QString error;
    if (!Target.LoadFirst(file, &error))
      vcl::MessageDlg(QStringLiteral("Der Cursor konnte nicht geladen werden:\n") + error,
                      vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  // Loaded or not, the first slot is redrawn and its pointer taken.
  AssignSpeedButton(kFirst, SpeedButtons[0]);
  SpeedButtonClick(SpeedButtons[0]);
}

bool TCursor_Form::eventFilter(QObject* watched, QEvent* e) {
  auto* b = qobject_cast<QToolButton*>(watched);
  if (!b || std::find(SpeedButtons.begin(), SpeedButtons.end(), b) == SpeedButtons.end()) return QWidget::eventFilter(watched, e);
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // The button stands for pointer 20 on page 0 alone; a right press on the others does nothing
    // here.
    if (m->button() == Qt::RightButton && b == SpeedButtons[0] && page_ == 0) LoadFirstCursor();
    else if (m->button() == Qt::LeftButton) SpeedButtonClick(b);
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    close();
    // The first press of the double click has already selected the pointer, so closing is all that
    // is left; true keeps the event from the button.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TCursor_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
