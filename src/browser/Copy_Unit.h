#pragma once
// "kopieren / verschieben aller selektierten Bilder ins Zielverzeichnis": the
// target folder of the browser's copy and move (and of the slide show's copy
// of its current picture), with a view of the folder, its parent, a new
// subfolder and the run itself. What the run does is chosen by the caller
// (Operation), never read from a caption.
#include <QStringList>
#include <functional>

#include "forms/DialogForm.h"

class TImageEnFolderMView;

// The last target of a copy or move in this program run ([CopyFrm] CopyDir).
extern QString CopyTarget;

class TCopyForm : public TDialogForm {
  Q_OBJECT
public:
  enum class TOperation { Copy, Move, SlideCopy };
  explicit TCopyForm(QWidget* owner = nullptr);

  TOperation Operation = TOperation::Copy;
  QStringList Files;       // what the run copies or moves (the slide show: its one picture)
  QString SlideShowName;   // SlideCopy: the slide show's current picture

  vcl::TEdit* AdvDirectoryEdit1;
  TImageEnFolderMView* ImageEnFolderMView1;
  vcl::TAdvGlowButton *Back_AdvGlowButton, *NewDir_AdvGlowButton, *Copy_AdvGlowButton;
  vcl::TCheckBox* IconList_CheckBox;
  vcl::TProgressBar* AdvProgress1;
  bool CopyCancel = false;

  // Told after a moved file reached its target (the browser drops its entry).
  std::function<void(const QString& from)> OnMoved;

  void SetTargetFolder(const QString& folder);
  void NewDir_AdvGlowButtonClick();
  // The run; true when it went to its end (not cancelled or aborted).
  bool Run();
  void OK_AdvGlowButtonClick() override;
  // What the run did: files placed, and the failures with their reasons.
  int Placed = 0;
  QStringList Failures;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void FormClosing() override;
  void showEvent(QShowEvent* e) override;

private:
  // Copies (or moves) from to target; an existing target is replaced through
  // a temporary file, so a failed copy keeps it. False with the reason.
  bool place(const QString& from, const QString& target, bool replace, QString* why);
};
