// False colours from each pixel's grey value, and the colour tone of another
// picture ("Farbton von Bild übernehmen"): both on the action layer.
#include <QPointer>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "mytools/MyTools.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

namespace {

// The map items' hints, at the index BuildGrayColorMap takes for each.
constexpr const char* kMapHints[] = {"Rainbow", "HotIron", "PET", "PET20Step", "HotMetalBlue"};

}  // namespace

void TForm1::GrayToColorMap0Click(QObject* Sender) {
  auto* item = qobject_cast<vcl::TMenuItem*>(Sender);
  if (!item) return;
  if (!filterCommandStart(Sender)) return;
  const QString hint = item->Hint();
  for (uint8_t index = 0; index < std::size(kMapHints); ++index) {
    if (hint != QLatin1String(kMapHints[index])) continue;
    TIEColorMap map;
    BuildGrayColorMap(index, map);
    applyOnActionLayer(Sender, hint, [&](TIEBitmap& b) { MapGrayToColor(b, map); });
    return;
  }
}

void TForm1::FarbetonausanderenBildanuebernehmenClick(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c || !c->Layers().CurrentLayer().IsImageLayer()) return;
  const bool german = LangOffset == app::kGermanOffset;
  QString file;
  if (!IEOpenPictureDialog(german ? QStringLiteral("Bild öffnen") : QStringLiteral("Open picture"), file, QString(),
                           german))
    return;
  // Read aside: a file that cannot be read leaves the document and its undo list alone.
  TIEBitmap reference;
  QString why;
  if (!IELoadPictureFile(file, reference, &why) || reference.IsEmpty()) {
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  if (reference.PixelFormat() != ie24RGB) reference.ConvertTo(ie24RGB);
  if (!c) return;
  applyOnActionLayer(Sender, QStringLiteral("Farbton von Bild"),
                     [&](TIEBitmap& b) { mytools::TransferColorStats(b, reference); });
}
