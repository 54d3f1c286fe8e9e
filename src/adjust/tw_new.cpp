#include "adjust/tw_new.h"

#include "forms/EffectDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Dialogs.h"

TTW_Form* TW_Form = nullptr;

namespace tone {
THooks& Hooks() {
  static THooks h;
  return h;
}
}  // namespace tone

TTW_Form::TTW_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TW_Form"));
  setWindowTitle(QStringLiteral("Tonwertkorrektur"));
}

bool TTW_Form::applyfilter(const TIEChannelTables& filter, const TIEBitmap& frombitmap, TIEBitmap& tobitmap) {
  if (tone::Hooks().Clipping) tone::Hooks().Clipping(false, false);
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  const TIEMask* sel = d.Canvas && d.Canvas->Selected() ? &d.Canvas->SelectionPlane() : nullptr;
  // A selection of another size than the pictures (another document's) is no region of theirs.
  if (sel && (sel->Width() != tobitmap.Width() || sel->Height() != tobitmap.Height())) sel = nullptr;
  TToneReport report;
  if (!ApplyToneTables(frombitmap, tobitmap, filter, sel, &report)) {
    // The whole map or nothing: a picture that cannot be mapped stays as it is.
    vcl::MessageDlg(QStringLiteral("Die Tonwerttabelle kann auf dieses Bild nicht angewendet werden."),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return false;
  }
  if (tone::Hooks().Clipping) tone::Hooks().Clipping(report.raised, report.lowered);
  return true;
}
