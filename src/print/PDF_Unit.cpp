// The PDF settings dialog and [PDF].
#include "print/PDF_Unit.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <optional>

namespace pdfunit {
namespace {
// Collects the properties, paper size and compression of a PDF in a dialog and hands them on as
// one settings value. Two process-wide values link the dialog to its callers: a preset file name,
// which must be stored before FormActivate runs to be displayed, and the last confirmed settings,
// which LastChoice exposes. The text fields, window position and paper are bound to stored
// settings, while the compression is fetched anew at every activation.
QString& presetName() {
  static QString s;
  return s;
}
std::optional<ieio::TPdfSettings>& choice() {
  static std::optional<ieio::TPdfSettings> c;
  return c;
}
}  // namespace
void Preset(const QString& fileName) { presetName() = fileName; }
QString PresetFileName() { return presetName(); }
void Chosen(const ieio::TPdfSettings& s) { choice() = s; }
void ResetChoice() { choice().reset(); }
// The pointer leads into the shared value itself: a later Chosen changes what it shows, and
// ResetChoice ends its validity. Copy the settings if they must outlast either call.
const ieio::TPdfSettings* LastChoice() { return choice() ? &*choice() : nullptr; }
}  // namespace pdfunit

namespace {
vcl::TEdit* Edit(QWidget* p, const char* name) { return vcl::Named(new vcl::TEdit(p), name); }
// Both lambdas keep the raw pointer, so the edit must live as long as the binding is used.
forms::TBinding Text(vcl::TEdit* e) {
  return {[e] { return QVariant(e->text()); }, [e](const QVariant& v) { e->setText(v.toString()); }};
}
}  // namespace

TPDF_Form::TPDF_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("PDF_Form"), QStringLiteral("PDF")) {
  setWindowTitle(QStringLiteral("PDF_Parameter"));
  edtFilename = Edit(this, "edtFilename");
  edtFilename->setReadOnly(true);
  edtFilename->SetHint(QStringLiteral("Dateiname ist hier nicht änderbar !"));
  edtPDFTitle = Edit(this, "edtPDFTitle");
  edtPDFAuthor = Edit(this, "edtPDFAuthor");
  edtPDFSubject = Edit(this, "edtPDFSubject");
  edtPDFKeywords = Edit(this, "edtPDFKeywords");
  edtPDFCreator = Edit(this, "edtPDFCreator");
  edtPDFProducer = Edit(this, "edtPDFProducer");
  cmbPaperSize = vcl::Named(new vcl::TComboBox(this), "cmbPaperSize");
  cmbPaperSize->SetItems(ieio::PdfPaperNames(true));
  cmbPaperSize->SetItemIndex(4);
  PDF_AdvOfficeRadioGroup = vcl::Named(new vcl::TRadioGroup(this, QStringLiteral(" PDF_Kompression ")),
                                       "PDF_AdvOfficeRadioGroup");
  // The order of these items is the compression number itself, because PdfSettings hands on the
  // item index unchanged. Index 4 is JPEG.
  PDF_AdvOfficeRadioGroup->SetItems({"unkomprimiert", "RLE komprimiert", "G4FAX (nur sw)", "G3FAX (nur sw)",
                                     "JPEG (farbe)", "LZW (sw / farbe)"});
  PDF_AdvOfficeRadioGroup->SetItemIndex(4);
  PDF_AdvOfficeRadioGroup->SetHint(QStringLiteral("G4FAX und G3FAX schreiben jede Seite Schwarzweiß"));
  AdvGlowButton1 = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("PDF-Datei erzeugen")), "AdvGlowButton1");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Dateiname:"), edtFilename);
  form->addRow(QStringLiteral("Titel:"), edtPDFTitle);
  form->addRow(QStringLiteral("Author:"), edtPDFAuthor);
  form->addRow(QStringLiteral("Subject:"), edtPDFSubject);
  form->addRow(QStringLiteral("Keywords:"), edtPDFKeywords);
  form->addRow(QStringLiteral("Creator:"), edtPDFCreator);
  form->addRow(QStringLiteral("Producer:"), edtPDFProducer);
  form->addRow(QStringLiteral("Format:"), cmbPaperSize);
  auto* col = new QVBoxLayout(this);
  col->addLayout(form);
  col->addWidget(PDF_AdvOfficeRadioGroup);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AdvGlowButton1);
  buttons->addWidget(MakeCancelButton());
  col->addLayout(buttons);
  connect(AdvGlowButton1, &QToolButton::clicked, this, [this] { OK_AdvGlowButtonClick(); });
  connect(cmbPaperSize, &QComboBox::currentIndexChanged, this, [this] { paperChanged(); });

  using forms::TKeyType;
  // Compression has no entry here; FormActivate sets it through CompressionSetting instead.
  Settings().Add({
      {"Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Filename", TKeyType::Text, QString(), {}, Text(edtFilename)},
      {"Title", TKeyType::Text, QStringLiteral("PDF Dokument"), {}, Text(edtPDFTitle)},
      {"Author", TKeyType::Text, QStringLiteral("Mervalo"), {}, Text(edtPDFAuthor)},
      {"Subject", TKeyType::Text, QStringLiteral("PDF by Mervalo - mervalo.de"), {}, Text(edtPDFSubject)},
      {"Keywords", TKeyType::Text, QString(), {}, Text(edtPDFKeywords)},
      {"Creator", TKeyType::Text, QString(), {}, Text(edtPDFCreator)},
      {"Producer", TKeyType::Text, QString(), {}, Text(edtPDFProducer)},
      {"Format", TKeyType::Int, 4, forms::WithinOrDefault(0, ieio::kPdfPaperAuto), forms::Bind(cmbPaperSize)},
  });
  Init();
  // Qt reports an index change only when the index really changes, so a stored format equal to the
  // preselected 4 sends no signal. This call brings PaperSize in line in that case too.
  paperChanged();
}

// The paper is looked up by its displayed name, not by its position in the box.
void TPDF_Form::paperChanged() { PaperSize = ieio::PdfPaperIndex(cmbPaperSize->currentText()); }

void TPDF_Form::FormActivate() {
  const int c = CompressionSetting ? CompressionSetting() : 4;
  // A setting outside 0 to 5 selects JPEG; a 7, for example, becomes 4.
  PDF_AdvOfficeRadioGroup->SetItemIndex(c >= 0 && c <= 5 ? c : 4);
  // With an empty preset the field keeps the text it already has.
  if (!pdfunit::PresetFileName().isEmpty()) edtFilename->setText(pdfunit::PresetFileName());
}

ieio::TPdfSettings TPDF_Form::PdfSettings() const {
  ieio::TPdfSettings s;
  s.paper = PaperSize;
  s.margin = 28;
  const int c = PDF_AdvOfficeRadioGroup->ItemIndex();
  // An index outside the six items, such as -1 for no selection, falls back to JPEG.
  s.compression = c >= 0 && c <= 5 ? c : ieio::pdfJpeg;
  s.title = edtPDFTitle->text();
  s.author = edtPDFAuthor->text();
  s.subject = edtPDFSubject->text();
  s.keywords = edtPDFKeywords->text();
  s.creator = edtPDFCreator->text();
  s.producer = edtPDFProducer->text();
  return s;
}
