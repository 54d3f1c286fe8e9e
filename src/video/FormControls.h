#pragma once
// Named controls made in one line, for the video windows' builders: the
// object name is the one the settings, the language walk and tests find.
#include <QStringList>

#include "vcl/Controls.h"

namespace video::controls {

inline vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(p, QString::fromUtf8(caption)), name);
  if (hint) b->SetHint(QString::fromUtf8(hint));
  return b;
}
inline vcl::TCheckBox* Check(QWidget* p, const char* name, const char* caption) {
  return vcl::Named(new vcl::TCheckBox(p, QString::fromUtf8(caption)), name);
}
inline vcl::TRadioGroup* Radio(QWidget* p, const char* name, const char* caption, const QStringList& items, int index = 0) {
  auto* g = vcl::Named(new vcl::TRadioGroup(p, QString::fromUtf8(caption)), name);
  g->SetItems(items);
  g->SetItemIndex(index);
  return g;
}

}  // namespace video::controls
