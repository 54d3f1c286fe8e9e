// The PDF settings dialog: its defaults, [PDF], hostile values, and the
// document it leads to.
#include <gtest/gtest.h>

#include <QFile>
#include <poppler/qt6/poppler-qt6.h>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "print/PDF_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Compares the settings the PDF dialog returns with what Mervalo.ini holds, then writes one PDF
// from them and reads it back with Poppler. A form takes up its stored values in FormActivate, so
// the ini file has to be on disk before that call. The preset file name and the last choice live
// in pdfunit, outside any form, and outlast it; the second test therefore clears both at its end.
class PdfSettings : public mvtest::MervaloTest {};

TEST_F(PdfSettings, FreshDefaultsStoredValuesAndHostileOnes) {
  {
    TPDF_Form form;
    form.FormActivate();
    const ieio::TPdfSettings s = form.PdfSettings();
    EXPECT_EQ(s.title, "PDF Dokument");
    EXPECT_EQ(form.cmbPaperSize->currentText(), "A4");
    EXPECT_EQ(s.paper, 4);
    EXPECT_EQ(s.compression, ieio::pdfJpeg);
    EXPECT_EQ(s.margin, 28);
    EXPECT_TRUE(form.edtFilename->isReadOnly());
  }
  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  ini.WriteInteger("PDF", "Format", 8);
  // Parentheses and the backslash delimit and escape strings inside a PDF, and ä is not ASCII, so
  // this value breaks if the writer skips escaping or encoding.
  ini.WriteString("PDF", "Author", "a(b)\\c ä");
  ASSERT_TRUE(ini.UpdateFile());
  {
    TPDF_Form form;
    // Set before FormActivate; the 5 comes out as pdfLzw below, while -1 in the last form ends as
    // pdfJpeg.
    form.CompressionSetting = [] { return 5; };
    form.FormActivate();
    EXPECT_EQ(form.cmbPaperSize->currentText(), "US Letter");
    EXPECT_EQ(form.PdfSettings().paper, 8);
    EXPECT_EQ(form.PdfSettings().author, "a(b)\\c ä");
    EXPECT_EQ(form.PdfSettings().compression, ieio::pdfLzw);
    // The document: US Letter and the properties as typed.
    TIEBitmap pic(300, 200, ie24RGB);
    pic.Fill(TRGB{10, 200, 30});
    TImageEnIO io;
    const QString file = TempPath("letter.pdf");
    ASSERT_TRUE(io.SaveToFilePDF(file, {pic}, form.PdfSettings())) << io.LastError().toStdString();
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
    ASSERT_TRUE(doc);
    // Page sizes are in points, 72 to the inch: 8.5 x 11 inches are 612 x 792.
    EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(612, 792));
    EXPECT_EQ(doc->info("Author"), "a(b)\\c ä");
    EXPECT_EQ(doc->info("Title"), "PDF Dokument");
  }
  // 99 is no known format, so the dialog falls back to 4, the same paper as without an ini entry.
  ini.WriteInteger("PDF", "Format", 99);
  ASSERT_TRUE(ini.UpdateFile());
  TPDF_Form form;
  form.CompressionSetting = [] { return -1; };
  form.FormActivate();
  EXPECT_EQ(form.PdfSettings().paper, 4);
  EXPECT_EQ(form.PdfSettings().compression, ieio::pdfJpeg);
}

TEST_F(PdfSettings, ThePresetFileNameAndTheChoice) {
  pdfunit::Preset("/tmp/x.pdf");
  TPDF_Form form;
  form.FormActivate();
  EXPECT_EQ(form.edtFilename->text(), "/tmp/x.pdf");
  pdfunit::ResetChoice();
  EXPECT_EQ(pdfunit::LastChoice(), nullptr);
  pdfunit::Chosen(form.PdfSettings());
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(pdfunit::LastChoice(), nullptr);
  EXPECT_EQ(pdfunit::LastChoice()->title, "PDF Dokument");
  pdfunit::Preset(QString());
  pdfunit::ResetChoice();
}

}  // namespace
