/*
 * Collects the metadata of a TIOParams into name and value pairs and shows them in a two-column
 * tree. ExifFieldRows and IptcFieldRows do the collecting without any window, so they can be used
 * on their own; the dialog's constructor picks one of them by kind and fills the tree once. The
 * dialog keeps no reference to the parameters, so later changes to them do not show.
 */
#include "browser/MetadataView.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using TRows = std::vector<QPair<QString, QString>>;

// A text of blanks only counts as empty, and the blanks around a value are cut off.
void addText(TRows& rows, const char* name, const QString& v) {
  if (!v.trimmed().isEmpty()) rows.push_back({QString::fromLatin1(name), v.trimmed()});
}

// Zero stands for "not stored", so a field whose real value is 0, such as an exposure bias of 0,
// gets no row either.
void addNumber(TRows& rows, const char* name, double v) {
  if (v != 0) rows.push_back({QString::fromLatin1(name), QString::number(v, 'g', 10)});
}

}  // namespace

TRows ExifFieldRows(const TIOParams& p) {
  TRows r;
  addText(r, "Make", p.EXIF_Make);
  addText(r, "Model", p.EXIF_Model);
  addText(r, "DateTimeOriginal", p.EXIF_DateTimeOriginal);
  addText(r, "DateTime", p.EXIF_DateTime);
  addText(r, "DateTimeDigitized", p.EXIF_DateTimeDigitized);
  addNumber(r, "ExposureTime", p.EXIF_ExposureTime);
  addNumber(r, "FNumber", p.EXIF_FNumber);
  addNumber(r, "FocalLength", p.EXIF_FocalLength);
  // Only the first entry of the ISO array is listed.
  addNumber(r, "ISOSpeedRatings", p.EXIF_ISOSpeedRatings[0]);
  addNumber(r, "ExposureBiasValue", p.EXIF_ExposureBiasValue);
  addNumber(r, "ExposureProgram", p.EXIF_ExposureProgram);
  addNumber(r, "MeteringMode", p.EXIF_MeteringMode);
  addNumber(r, "Flash", p.EXIF_Flash);
  addNumber(r, "Orientation", p.EXIF_Orientation);
  addNumber(r, "ExifImageWidth", p.EXIF_ExifImageWidth);
  addNumber(r, "ExifImageHeight", p.EXIF_ExifImageHeight);
  addText(r, "Artist", p.EXIF_Artist);
  addText(r, "Copyright", p.EXIF_Copyright);
  addText(r, "ImageDescription", p.EXIF_ImageDescription);
  addText(r, "Software", p.EXIF_Software);
  addText(r, "UserComment", p.EXIF_UserComment);
  // The version tag decides whether there is GPS data. Latitude and longitude bypass addNumber
  // because 0 is a valid coordinate there: a picture on the equator still shows "0.000000". An
  // altitude of 0 is left out.
  if (!p.GPSVersionID.isEmpty()) {
    r.push_back({QStringLiteral("GPSLatitude"), QString::number(p.GPSLatitude(), 'f', 6)});
    r.push_back({QStringLiteral("GPSLongitude"), QString::number(p.GPSLongitude(), 'f', 6)});
    addNumber(r, "GPSAltitude", p.GPSAltitude);
  }
  // Maker notes are added unfiltered, even with an empty text. A tag without a name shows its
  // number instead, for example "Canon.6".
  for (const TIEMakerNoteTag& t : p.EXIF_MakerNote)
    r.push_back({t.Group + QLatin1Char('.') + (t.Name.isEmpty() ? QString::number(t.Tag) : t.Name), t.Text});
  return r;
}

TRows IptcFieldRows(const TIOParams& p) {
  TRows r;
  for (int i = 0; i < p.IPTC_Info.Count(); ++i) {
    const TIEIPTCItem& it = p.IPTC_Info.Item(i);
    // The dataset is padded to three digits: record 2, dataset 5 reads "2:005".
    r.push_back({QStringLiteral("%1:%2").arg(it.Recordnumber).arg(it.Dataset, 3, 10, QLatin1Char('0')),
                 p.IPTC_Info.GetStringData(i)});
  }
  return r;
}

TMetadataView_Form::TMetadataView_Form(QWidget* owner, TKind kind, const TIOParams& params, const QString& fileName)
    : QDialog(owner) {
  setObjectName(kind == TKind::Exif ? QStringLiteral("Exif_Form") : QStringLiteral("Iptc_Form"));
  setWindowTitle((kind == TKind::Exif ? QStringLiteral("Exif Daten: ") : QStringLiteral("IPTC Daten: ")) +
                 QFileInfo(fileName).fileName());
  Fields = new QTreeWidget(this);
  Fields->setObjectName(QStringLiteral("Fields"));
  Fields->setColumnCount(2);
  Fields->setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Wert")});
  Fields->setRootIsDecorated(false);
  // The chosen function returns a temporary vector, which the loop keeps alive until it ends. The
  // items belong to the tree once added.
  for (const auto& [name, value] : kind == TKind::Exif ? ExifFieldRows(params) : IptcFieldRows(params))
    Fields->addTopLevelItem(new QTreeWidgetItem(QStringList{name, value}));
  Fields->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role in a QDialogButtonBox, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Fields);
  column->addWidget(buttons);
  resize(460, 420);
}
