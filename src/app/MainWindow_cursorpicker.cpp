// The cursor picker of the cursor-stamp tool, wired to the main window: its
// pictures are the stamp pointers, a loaded pointer file replaces pointer
// 20, and the chosen pointer becomes the document's pointer and the stamp.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/io/CursorFiles.h"
#include "mytools/Cursors.h"
#include "views/CursorUnit.h"

void TForm1::WireCursorPicker() {
  if (!Cursor_Form) return;
  Cursor_Form->Target = TCursorPickerTarget{
      .HasDocument = [this] { return HasDocument(); },
      .Picture = [](int number, QPoint* hot) { return mytools::CursorPicture(number, hot); },
      .LoadFirst =
          [](const QString& path, QString* error) {
            ieio::TCursorFile file;
            if (!ieio::ReadCursorFile(path, file, error)) return false;
            mytools::SetFirstStampCursor(file);
            return true;
          },
      .Select = [this](int n) { Guarded("Cursor_SpeedButtonClick", [this, n] { CursorStampChosen(n); }); },
  };
  Cursor_Form->ShowPage();
}

void TForm1::CursorStampChosen(int number) {
  if (!Active_Child(true)) return;
  mytools::ShowPointer(ActiveChild->ImageEnVect, number);
  UpdateCursor(number);
  selcursor = crcursor = number;
}
