/*
 * Shows how far a long loop has come: the loop calls DoProgress, which moves the bar and has it
 * painted before the loop goes on.
 */
#include "views/ProgressUnit.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TProgressForm* ProgressForm = nullptr;

TProgressForm::TProgressForm(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("ProgressForm"));
  auto* v = new QVBoxLayout(this);
  lblProgress = new vcl::TLabel(this);
  ProgressBar = new vcl::TProgressBar(this);
  v->addWidget(lblProgress);
  v->addWidget(ProgressBar);
  resize(320, 60);
}

void TProgressForm::DoProgress(int done, int total) {
  // A negative total counts as 0, so the range cannot be reversed.
  ProgressBar->setRange(0, std::max(0, total));
  ProgressBar->SetPosition(done);
  // Input waits: a long loop must not be re-entered from a click.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
