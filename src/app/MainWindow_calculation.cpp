// The image and channel calculations of the Layer menu: their dialogs,
// opened by the dispatcher keys "Bildberechnungen" and "Kanalberechnungen"
// (undo step and action layer first; Cancel takes both back).
#include "layers/CalculationDialogs.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/Layer_option_Unit.h"

namespace {

TCalcTarget targetOf(TForm1* f) {
  TCalcTarget target;
  target.Layers = []() -> TIELayerList* { return ActiveChild ? &ActiveChild->Layers() : nullptr; };
  target.Repaint = [] {
    if (ActiveChild) ActiveChild->PictureChanged();
  };
  target.AlphaOn = [f] { f->Alpha_AdvOfficeCheckBoxClick(f); };
  target.ChannelView = []() -> std::pair<QString, TIEBitmap> {
    if (!Layer_Option_Form || !Layer_Option_Form->AlphaChannels_ImageEnView) return {};
    TImageEnView* v = Layer_Option_Form->AlphaChannels_ImageEnView;
    return {v->toolTip(), v->IEBitmap()};
  };
  target.FileName = ActiveChild ? ActiveChild->Caption() : QString();
  return target;
}

template <class D>
void registerDialog(TForm1& form, const char* key) {
  dispatch::Register(QString::fromLatin1(key), [f = &form](QWidget* owner) -> QDialog* {
    auto* d = new D(owner, targetOf(f));
    QObject::connect(d, &TDialogForm::HelpTopicChanged, f, [f](const QString& topic) { f->hhTopic = topic; });
    return d;
  });
}

}  // namespace

void calc::RegisterDialogs(TForm1& form) {
  registerDialog<TBildBerechnung_Form>(form, "Bildberechnungen");
  registerDialog<TKanalBerechnung_Form>(form, "Kanalberechnungen");
}
