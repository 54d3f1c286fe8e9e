#pragma once
// "PDF_Parameter": the document properties, paper size and compression of a
// PDF file before it is written. The dispatcher ("PDF_Form") shows it with
// the target file preset; OK hands its values on as ieio::TPdfSettings (page
// margin 28 points), which the caller gives to the PDF writer.
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/io/PdfDocument.h"

class TPDF_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TPDF_Form(QWidget* owner = nullptr);

  vcl::TEdit *edtFilename, *edtPDFTitle, *edtPDFAuthor, *edtPDFSubject, *edtPDFKeywords, *edtPDFCreator, *edtPDFProducer;
  vcl::TComboBox* cmbPaperSize;
  vcl::TRadioGroup* PDF_AdvOfficeRadioGroup;
  vcl::TAdvGlowButton* AdvGlowButton1;  // "PDF-Datei erzeugen"
  int PaperSize = 4;  // the chosen paper (index of ieio::PdfPaperNames)

  // The main window's [Compression] PDF setting, taken at every showing (default 4).
  std::function<int()> CompressionSetting;
  // What OK hands on.
  ieio::TPdfSettings PdfSettings() const;

  void FormActivate() override;

private:
  void paperChanged();
};

namespace pdfunit {
// The file the dispatcher presets, and the settings of the last OK (none
// after a Cancel), for the caller that writes the file.
void Preset(const QString& fileName);
QString PresetFileName();
void Chosen(const ieio::TPdfSettings& s);
void ResetChoice();
const ieio::TPdfSettings* LastChoice();
}  // namespace pdfunit
