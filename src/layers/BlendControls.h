#pragma once
// The blend controls the layer windows share: the operation button with the
// blend-mode menu (Tag 611), and the opacity read-out "Deckung %" (0..100,
// start 100) with its drop-down button and the slider that drops below it
// (TOpacityDropDown moves it). Each window places them and wires their changes.
#include <QString>
#include <functional>

class QMenu;
class QWidget;
namespace vcl {
class TAdvEdit;
class TAdvGlowButton;
class TAdvTrackBar;
class TMenuItem;
}  // namespace vcl

struct TBlendControls {
  vcl::TAdvGlowButton* Operation;  // Operation_AdvGlowButton
  QMenu* Menu;                     // Operation_AdvPopupMenu
  vcl::TAdvGlowButton* DropDown;   // deckung_AdvGlowButton
  vcl::TAdvEdit* Edit;             // Deckung_AdvLUEdit
  vcl::TAdvTrackBar* Slider;       // LayerDeckung_AdvTrackBar
};

// Made on form; caption: the operation shown at first; onClick: a menu item chosen.
TBlendControls MakeBlendControls(QWidget* form, const QString& caption, std::function<void(vcl::TMenuItem*)> onClick);
