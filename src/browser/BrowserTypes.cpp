/*
 * Supplies the entries of the file-type boxes and turns a chosen or typed entry into a list of
 * extensions. Two entries are keywords that stand for built-in tables; other text is split as it
 * stands. Both ways end in the same splitter, so results are in lower case and free of duplicates.
 */
#include "browser/BrowserTypes.h"

#include <QRegularExpression>

namespace browser {

namespace {

const char* const kAllTypes =
    "BMP,JPG,JP2,JIF,JPEG,JPE,TIFF,DIB,TIF,PNG,PCX,TGA,VST,WIN,PBM,PGM,PPM,PMG,GIF,DCX,EPS,PCC,RLE,PCD,ICB,PSD,PDD,"
    "CUT,FAX,ICO,EMF,WMF,CUR,ANI,PDF,CRW,CR2,CR3,DNG,NEF,RAW,RAF,X3F,ORF,SRF,MRW,DCR,BAY,PEF,SR2,ARW,KDC,MEF,3RF,K25,"
    "ERF,CAN,CS1,DC2,DCS,MDC,MOS,NRW,PTX,PXN,RDC,RW2,RW1,IIG,SRW,FAX,G3N,G3F,JPE,TARGA,VDA,PIX,PXM,WBMP,J2K,JPC,J2C,"
    "DXF,AVI,FLV,MP4,MPG,MOV,WMV,MKV,SWF,DICOM,DCM,DIC,V2,ZIP";
const char* const kRawTypes =
    "CRW,CR2,CR3,DNG,NEF,RAW,RAF,X3F,ORF,SRF,MRW,DCR,BAY,PEF,SR2,ARW,KDC,MEF,3RF,K25,ERF,CAN,CS1,DC2,DCS,MDC,MOS,"
    "NRW,PTX,PXN,RDC,RW2,RW1,IIG,SRW";

QStringList splitTypes(const QString& text) {
  // Splits at runs of commas, dots and blanks, so "NEF,NRW.PEF" yields nef, nrw, pef. Repeated
  // entries, such as FAX in the full table, are kept once, at their first place.
  static const QRegularExpression separators(QStringLiteral("[,.\\s]+"));
  QStringList out;
  for (const QString& t : text.toLower().split(separators, Qt::SkipEmptyParts))
    if (!out.contains(t)) out << t;
  return out;
}

}  // namespace

QStringList TypeItems(bool toolbar) {
  QStringList items = {"*.*", "RAW only", "JPG,JPEG,JP2", "TIF,TIFF", "BMP,DIB,RLE", "PNG", "RAW,RW2,ERF",
                       "CRW,CR2", "NEF,NRW.PEF", "RAF,X3F,BAY", "ORF,ORI", "ARW,SRF,SR2 ", "DCR,DCS,KDC",
                       "3FR,FFF", "SWR,DNG,RWL", "MRW,MDC", "CAN,CS1,DC2,ERF", "MEF,K25,MOS,PTX",
                       "PXN,RDC,RW1,IIG", "TGA,ICB,PIX,VDA", "PGM,PPM,PBM", "PCX,DCX", "PSD,PSB", "PDD,PCD,CUT",
                       "EMF,WMF", "FAX,G3F,G3N", "ICO,CUR,ANI", "AVI,FLV,MP4,MPG,MOV,WMV,MKV,SWF", "PDF",
                       "DICOM,DCM,DIC,V2", "ZIP"};
  // Position 7 is the "CRW,CR2" entry; inserting an item before it means changing this index too.
  if (toolbar) items[7] = QStringLiteral("CRW,CR2,CR3");
  return items;
}

QStringList ExtensionsOfTypeText(const QString& text) {
  const QString t = text.trimmed();
  // The keywords are compared with case: "raw only" would be split into the extensions raw and
  // only.
  if (t == QLatin1String("*.*")) return splitTypes(QString::fromLatin1(kAllTypes));
  if (t == QLatin1String("RAW only")) return splitTypes(QString::fromLatin1(kRawTypes));
  return splitTypes(t);
}

// Has to stay in step with the spelling of the DICOM item in TypeItems, apart from case and outer
// blanks.
bool IsDicomTypeText(const QString& text) { return text.trimmed().toLower() == QLatin1String("dicom,dcm,dic,v2"); }

}  // namespace browser
