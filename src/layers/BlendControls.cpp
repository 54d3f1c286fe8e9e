/*
 * Creates the widgets for picking a blend operation and an opacity, and returns them as plain
 * pointers. Nothing is laid out or connected here except the click handler, which goes into the
 * menu.
 */
#include "layers/BlendControls.h"

#include <QIntValidator>
#include <QMenu>

#include "layers/BlendModeMenu.h"
#include "vcl/Controls.h"

TBlendControls MakeBlendControls(QWidget* form, const QString& caption, std::function<void(vcl::TMenuItem*)> onClick) {
  TBlendControls c{};
  c.Operation = new vcl::TAdvGlowButton(form, caption);
  c.Operation->setObjectName(QStringLiteral("Operation_AdvGlowButton"));
  // This Tag belongs to the button alone; the menu items get theirs in blendmenu::Build.
  c.Operation->SetTag(611);
  c.Operation->SetHint(QStringLiteral("Überblendmodus"));
  c.Menu = blendmenu::Build(form, QStringLiteral("Operation_AdvPopupMenu"), std::move(onClick));
  c.Operation->SetDropDownMenu(c.Menu);
  c.Operation->setMinimumWidth(120);

  c.DropDown = new vcl::TAdvGlowButton(form, QStringLiteral("-"));
  c.DropDown->setObjectName(QStringLiteral("deckung_AdvGlowButton"));
  c.Edit = new vcl::TAdvEdit(form);
  c.Edit->setObjectName(QStringLiteral("Deckung_AdvLUEdit"));
  c.Edit->SetCaption(QStringLiteral("Deckung %"));
  c.Edit->setText(QStringLiteral("100"));
  // Zero is a valid opacity. An empty field does not pass this validator, so QLineEdit holds back
  // editingFinished for it.
  c.Edit->setValidator(new QIntValidator(0, 100, c.Edit));
  c.Edit->setMaximumWidth(48);
  // The slider floats over the form, below the edit, while it is dropped down.
  c.Slider = new vcl::TAdvTrackBar(form, 0, 100, 100);
  c.Slider->setObjectName(QStringLiteral("LayerDeckung_AdvTrackBar"));
  return c;
}
