/*
 * Builds a control, names it and gives it its starting state in one call, so that window builders
 * need no set-up lines of their own. Captions and hints come in as UTF-8 and are converted here.
 * The makers that take a tag go through Tagged, the others through Named alone.
 */
#include "vcl/ControlMakers.h"

namespace vcl {

namespace {
// Returns the same pointer with its own type, so a maker can go on setting up the control it has
// just created.
template <class C>
C* Tagged(C* c, const char* name, int tag) {
  Named(c, name);
  if (tag != 0) c->SetTag(tag);
  return c;
}
}  // namespace

TAdvTrackBar* NewTrack(QWidget* parent, const char* name, int min, int max, int pos, int tag) {
  auto* t = Tagged(new TAdvTrackBar(parent, min, max, pos), name, tag);
  t->setOrientation(Qt::Horizontal);
  t->SetDefaultPosition(pos);
  return t;
}

TCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption, int tag, bool checked) {
  auto* c = Tagged(new TCheckBox(parent, QString::fromUtf8(caption)), name, tag);
  c->setChecked(checked);
  return c;
}

TLabel* NewLabel(QWidget* parent, const char* name, const char* caption, int tag) {
  return Tagged(new TLabel(parent, QString::fromUtf8(caption)), name, tag);
}

TAdvGlowButton* NewButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = Named(new TAdvGlowButton(parent, QString::fromUtf8(caption)), name);
  // Without a hint the setter isn't called at all, so the control keeps the state its constructor
  // gave it.
  if (hint) b->SetHint(QString::fromUtf8(hint));
  return b;
}

TAdvSpinEdit* NewSpin(QWidget* parent, const char* name, int min, int max, int value, const char* hint) {
  auto* s = Named(new TAdvSpinEdit(parent, min, max, value), name);
  if (hint) s->SetHint(QString::fromUtf8(hint));
  return s;
}

TColorSelector* NewColor(QWidget* parent, const char* name, TColor color, const char* hint) {
  auto* s = Named(new TColorSelector(parent, color), name);
  if (hint) s->SetHint(QString::fromUtf8(hint));
  return s;
}

TAdvOfficeCheckBox* NewOfficeCheck(QWidget* parent, const char* name, const char* caption, bool checked,
                                   const char* hint) {
  auto* c = Named(new TAdvOfficeCheckBox(parent, QString::fromUtf8(caption)), name);
  c->setChecked(checked);
  if (hint) c->SetHint(QString::fromUtf8(hint));
  return c;
}

TRadioGroup* NewRadio(QWidget* parent, const char* name, const char* caption, const QStringList& items, int index) {
  auto* g = Named(new TRadioGroup(parent, QString::fromUtf8(caption)), name);
  g->SetItems(items);
  // Must follow SetItems: an index is accepted only for an existing item, and one outside the list
  // leaves no button checked.
  g->SetItemIndex(index);
  return g;
}

}  // namespace vcl
