// DICOM through DCMTK: monochrome pictures shown with the file's first
// window (or the value range), colour pictures as RGB; JPEG-compressed
// transfer syntaxes decoded by DCMTK's codecs. The tag list is the data set
// in file order, one "(gggg,eeee) Name: value" line per element.
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmimage/diregist.h>  // colour pictures (RGB, YCbCr, palette)
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <QFile>
#include <mutex>

#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

// call_once makes readers on several threads wait until the first has finished, since the logger
// and the codec list are global to DCMTK. With the logger off, failures reach the user only
// through job.fail.
void setUp() {
  static std::once_flag once;
  std::call_once(once, [] {
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
    DJDecoderRegistration::registerCodecs();
  });
}

// nextObject with OFTrue also descends into sequences, so nested elements land in the same flat
// list. The sequence and item containers are skipped, but their children are still visited. The
// list stops at 100000 lines.
QStringList tagList(DcmDataset* ds) {
  QStringList out;
  DcmStack stack;
  while (ds->nextObject(stack, OFTrue).good() && out.size() < 100000) {
    DcmObject* obj = stack.top();
    DcmTag tag(obj->getTag());
    if (obj->ident() == EVR_SQ || obj->ident() == EVR_item || tag == DCM_PixelData) continue;
    auto* el = dynamic_cast<DcmElement*>(obj);
    if (!el) continue;
    OFString value;
    // An element longer than 4096 bytes keeps its line, but with an empty value.
    if (el->getLength() <= 4096) el->getOFStringArray(value);
    // Group and element are padded to four hex digits: group 0x28, element 0x10 with the value 512
    // gives "(0028,0010) Rows: 512".
    out << QStringLiteral("(%1,%2) %3: %4")
               .arg(tag.getGTag(), 4, 16, QLatin1Char('0'))
               .arg(tag.getETag(), 4, 16, QLatin1Char('0'))
               .arg(QString::fromLatin1(tag.getTagName()), QString::fromLatin1(value.c_str()).trimmed());
  }
  return out;
}

}  // namespace

bool ReadDICOM(ReadJob& job) {
  setUp();
  DcmFileFormat ff;
  // EXS_Unknown lets DCMTK detect the transfer syntax. Elements above 1 MB (1 << 20) stay in the
  // file until they are needed.
  OFCondition st = ff.loadFile(QFile::encodeName(job.path).constData(), EXS_Unknown, EGL_noChange, 1 << 20);
  if (st.bad()) return job.fail(QStringLiteral("Bad DICOM file: %1").arg(QString::fromLatin1(st.text())));
  DcmDataset* ds = ff.getDataset();
  Uint16 rows = 0, cols = 0, bits = 8, spp = 1;
  ds->findAndGetUint16(DCM_Rows, rows);
  ds->findAndGetUint16(DCM_Columns, cols);
  ds->findAndGetUint16(DCM_BitsStored, bits);
  ds->findAndGetUint16(DCM_SamplesPerPixel, spp);
  Sint32 frames = 1;
  ds->findAndGetSint32(DCM_NumberOfFrames, frames);
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = cols;
  p.Height = p.OriginalHeight = rows;
  p.BitsPerSample = bits;
  p.SamplesPerPixel = spp;
  // A missing, zero or negative frame count becomes one picture.
  p.ImageCount = std::max<Sint32>(1, frames);
  p.DICOM_Tags = tagList(ds);
  if (!CheckSize(job, cols, rows)) return false;
  if (job.paramsOnly) return true;
  int idx = p.ImageIndex;
  if (idx < 0 || idx >= p.ImageCount) return job.fail(QStringLiteral("The DICOM file has no frame %1 (it has %2).").arg(idx + 1).arg(p.ImageCount));
  // Only one frame is loaded, starting at idx, so the chosen picture is frame 0 of di in
  // getOutputData below.
  DicomImage di(&ff, ds->getOriginalXfer(), CIF_AcrNemaCompatibility, unsigned(idx), 1);
  if (di.getStatus() != EIS_Normal) return job.fail(QStringLiteral("The DICOM picture cannot be shown: %1").arg(QString::fromLatin1(DicomImage::getString(di.getStatus()))));
  // The copy loop steps through DCMTK's buffer by cols and rows; with another size it would read
  // past the end.
  if (di.getWidth() != cols || di.getHeight() != rows) return job.fail(QStringLiteral("Bad DICOM file: inconsistent picture size."));
  bool mono = di.isMonochrome();
  if (mono) {
    if (di.getWindowCount() > 0) di.setWindow(0);
    else di.setMinMaxWindow();
  }
  // Rendered to 8 bits through the window set above, colour interleaved by pixel. The buffer
  // belongs to di, so it is not freed here and must be copied while di lives.
  const auto* data = static_cast<const uint8_t*>(di.getOutputData(8, 0, 0));
  if (!data) return job.fail(QStringLiteral("The DICOM picture cannot be decoded."));
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, cols, rows, mono ? ie8g : ie24RGB)) return false;
  for (int y = 0; y < rows; ++y) {
    uint8_t* d = bmp.ScanLine(y);
    // The source rows are packed without padding: with 100 columns, row 2 starts at byte 200 in
    // grey and at 600 in colour.
    const uint8_t* s = data + size_t(y) * cols * (mono ? 1 : 3);
    if (mono) memcpy(d, s, cols);
    else for (int x = 0; x < cols; ++x) { d[3 * x] = s[3 * x + 2]; d[3 * x + 1] = s[3 * x + 1]; d[3 * x + 2] = s[3 * x]; }
  }
  job.bmp = std::move(bmp);
  return true;
}

}  // namespace ieio
