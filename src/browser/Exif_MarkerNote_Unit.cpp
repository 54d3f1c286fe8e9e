/*
 * Lists the camera settings found in a maker note as rows of name and value. The caller fills
 * MakerNote before showing the window; on activation the old rows are dropped and
 * makernotes::CanonRows supplies the new ones.
 */
#include "browser/Exif_MarkerNote_Unit.h"

#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "browser/MakerNotes.h"

TExif_MarkerNote_Form::TExif_MarkerNote_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Exif_MarkerNote_Form"), QString()) {
  setWindowTitle(QStringLiteral("Exif_MarkerNote_Form"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* panel = new vcl::TPanel(this, QStringLiteral("Only Canon compatible Maker Note is supported"));
  panel->setMinimumHeight(28);
  ListView1 = vcl::Named(new QTreeWidget(this), "ListView1");
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({QStringLiteral("Tag Name"), QStringLiteral("Value")});
  ListView1->setRootIsDecorated(false);
  ListView1->setColumnWidth(0, 130);
  ListView1->setColumnWidth(1, 600);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addWidget(ListView1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  layout->addLayout(buttons);
  resize(780, 520);
  Init();
}

void TExif_MarkerNote_Form::AddMakerNoteRow(const QString& caption, const QString& value) {
  // Passing the tree as parent appends the row at the end and gives the tree its ownership, so
  // clear() also deletes it.
  auto* item = new QTreeWidgetItem(ListView1);
  item->setText(0, caption);
  item->setText(1, value);
}

void TExif_MarkerNote_Form::FormActivate() {
  // Without clearing, a second showing would append its rows below those of the previous picture.
  ListView1->clear();
  for (const auto& [caption, value] : makernotes::CanonRows(MakerNote)) AddMakerNoteRow(caption, value);
}
