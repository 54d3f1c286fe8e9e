// The browser's two exports of its selection list: one PDF file with a page
// for every picture, and one multi-page TIFF file in list order. Both are
// written whole or not at all: a temporary file is renamed over the target.
#include <QFileInfo>

#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"

void TThumbnail_form::PDF_AdvGlowButtonClick() {
  const QStringList files = SelectedOrTell();
  if (files.isEmpty()) return;
  QString target = PdfTargetName;
  if (!vcl::PromptSaveFile(QStringLiteral("PDF-Datei speichern"), QStringLiteral("PDF-Files|*.pdf"), target) ||
      target.isEmpty())
    return;
  // The name first: ".pdf" when it has none, nothing written for another extension.
  const QString ext = QFileInfo(target).suffix();
  if (ext.isEmpty()) target += QStringLiteral(".pdf");
  else if (ext.compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
    vcl::ShowMessage(QStringLiteral("Eine PDF-Datei braucht die Endung .pdf: %1").arg(target));
    return;
  }
  PdfTargetName = target;
  ieio::TPdfSettings settings;
  if (!Target.PdfOptions || !Target.PdfOptions(target, settings)) return;
  std::vector<TIEBitmap> pages;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport r = batch.Run(files, [&pages](const QString& f, int) -> browser::TBatchStep {
    TImageEnIO io;
    if (!io.LoadFromFile(f)) return browser::TBatchStep::Fail(io.LastError());
    TIEBitmap& pic = *io.IEBitmap();
    if (pic.PixelFormat() != ie24RGB && pic.PixelFormat() != ie1g) pic.ConvertTo(ie24RGB);
    pages.push_back(pic);
    return {};
  });
  QString text = browser::TBrowserBatch::FailureText(r, QStringLiteral("Nicht in die PDF-Datei übernommen:"));
  if (!r.stopped && !pages.empty()) {
    TImageEnIO out;
    if (!out.SaveToFilePDF(target, pages, settings))
      text = (text.isEmpty() ? QString() : text + QLatin1Char('\n')) + out.LastError();
  }
  if (!text.isEmpty()) vcl::ShowMessage(text);
}

void TThumbnail_form::TIFF_AdvGlowButtonClick() {
  const QStringList files = SelectedOrTell();
  if (files.isEmpty()) return;
  // Line 0 first: the save dialog's TIFF options start from its parameters.
  TImageEnIO first;
  if (!first.LoadFromFile(files.first())) {
    vcl::ShowMessage(QFileInfo(files.first()).fileName() + QStringLiteral(": ") + first.LastError());
    return;
  }
  QString target;
  TIOParams options = first.Params();
  const QString filter = QStringLiteral("TIFF-Files|*.tif;*.tiff");
  const bool chosen = Target.TiffSaveDialog ? Target.TiffSaveDialog(target, options, *first.IEBitmap())
                                            : vcl::PromptSaveFile(QStringLiteral("TIFF-Datei speichern"), filter, target);
  if (!chosen || target.isEmpty()) return;
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".tif");
  // Pages go into a temporary file; only a whole file replaces the target.
  vcl::TTempTarget temp(target);
  if (!temp.Valid()) {
    vcl::ShowMessage(temp.CreateError());
    return;
  }
  int written = 0;
  QString failed;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport r = batch.Run(files, [&](const QString& f, int i) -> browser::TBatchStep {
    TImageEnIO io;
    const bool loaded = io.LoadFromFile(f);
    // Every page is written with the options chosen.
    io.Params().TIFF_Compression = options.TIFF_Compression;
    io.Params().TIFF_JPEGQuality = options.TIFF_JPEGQuality;
    const bool ok = loaded &&
                    (i == 0 ? io.SaveToFile(temp.TempPath(), ioTIFF) : io.InsertToFileTIFF(temp.TempPath(), -1));
    if (!ok) {
      failed = QFileInfo(f).fileName() + QStringLiteral(": ") + io.LastError();
      return {browser::TBatchStep::Abort, failed};
    }
    ++written;
    return {};
  });
  QString error;
  if (r.aborted || r.stopped || written != int(files.size())) {
    if (r.aborted) vcl::ShowMessage(QStringLiteral("Die TIFF-Datei wurde nicht geschrieben:\n") + failed);
    return;
  }
  if (!temp.Commit(&error)) vcl::ShowMessage(target + QStringLiteral(": ") + error);
}
