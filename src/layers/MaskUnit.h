#pragma once
// The mask viewer "MaskForm": a stay-on-top window with one picture view in
// which the selection commands show the current selection mask. Made once
// at program start and kept; its place is kept under "MaskForm" in the
// geometry file. Esc closes it.
#include <QCursor>
#include <QWidget>

class TImageEnView;

class TMaskForm : public QWidget {
  Q_OBJECT
public:
  explicit TMaskForm(QWidget* parent = nullptr);
  ~TMaskForm() override;
  TImageEnView* ImageEnView1;
  // The view's pointer (the program's cursor 13), given by the program.
  QCursor ViewCursor;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
extern TMaskForm* MaskForm;
