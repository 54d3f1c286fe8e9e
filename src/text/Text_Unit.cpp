#include "text/Text_Unit.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "vcl/Dialogs.h"

TText_Form* Text_Form = nullptr;

TText_Form::TText_Form(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Text_Form"));
  setWindowTitle(QStringLiteral("Text"));
  FontDialog1.Font = QFont(QStringLiteral("Arial"), 28);
  auto* layout = new QVBoxLayout(this);
  Text_Edit = new QLineEdit(this);
  Text_Edit->setObjectName(QStringLiteral("Text_Edit"));
  layout->addWidget(Text_Edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

TText_Form::~TText_Form() {
  if (Text_Form == this) Text_Form = nullptr;
}

bool TText_Form::Execute() {
  return vcl::ShowModal(this) == vcl::mrOk && !Text_Edit->text().isEmpty();
}

vcl::TFont TText_Form::OutputFont() const {
  vcl::TFont f;
  const QFont& q = FontDialog1.Font;
  f.Name = q.family();
  f.Size = q.pointSize() > 0 ? q.pointSize() : 28;
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  f.StrikeOut = q.strikeOut();
  return f;
}
