// The layer palette's Channels and Objects pages: the channel views that
// single-channel editing uses, and the look of vector objects.
#include <QVBoxLayout>

#include "layers/Layer_option_Unit.h"

void TLayer_Option_Form::buildChannelAndObjectPages() {
  buildChannelPage();
  buildObjectPage();
  connect(LCO_AdvPageControl, &QTabWidget::currentChanged, this, [this] { LCO_AdvPageControlChange(); });
}
