#pragma once
// "Exif_MarkerNote_Form": the camera settings a Canon maker note of the
// picture in the EXIF window carries, as a list of readable rows
// (MakerNotes.h). It stays on top, centred on the screen.
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/io/TIOParams.h"

class QTreeWidget;

class TExif_MarkerNote_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TExif_MarkerNote_Form(QWidget* owner = nullptr);
  QTreeWidget* ListView1;
  // The maker-note tags of the picture shown (filled by the EXIF window).
  std::vector<TIEMakerNoteTag> MakerNote;
  // Every showing lists the rows again.
  void FormActivate() override;
  void AddMakerNoteRow(const QString& caption, const QString& value);
};
