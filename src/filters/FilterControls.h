#pragma once
// The controls the filter dialogs share, made one way (single controls with
// their name, tag and default come from vcl/ControlMakers.h):
//  - value labels that follow their track bar ("Radius: %d div 10",
//    "Größe: %d Px", or a text a dialog formats itself);
//  - the colour-space choice of the sharpening and blur dialogs: a drop-down
//    button that names the chosen space, its menu, the toggle "Kanalweise"
//    and the three boxes of channels (RGB, CMYK, Lab), hidden until the
//    toggle is down.
// A dialog derives from TChannelChoice beside EffectDialog, so the controls
// keep the names its settings and callers use (RGB_R_CheckBox, Lab1, ...),
// builds it with its own menu items and box defaults, and says what a
// choice, the toggle and a box click do.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <array>
#include <functional>
#include <vector>

#include "vcl/ControlMakers.h"
#include "vcl/Controls.h"

namespace filters {

// The body of a dialog that previews beside its controls: a row holding a
// grid of controls on the left (the preview goes in after it).
struct TSplitBody {
  QHBoxLayout* main;
  QGridLayout* left;
};
TSplitBody SplitBody(QWidget* body);

// Labels that show their track bar's position.
class TTrackLabels {
public:
  // The track bar's caption is the format: "%d" becomes the position, "%%" a '%'.
  vcl::TLabel* Add(QWidget* parent, vcl::TAdvTrackBar* track, const char* format);
  // The text is what text(position) gives.
  vcl::TLabel* Add(QWidget* parent, vcl::TAdvTrackBar* track, std::function<QString(int)> text);
  // Every label anew (after the language walk changed a format, or the settings moved the bars).
  void Show() const;

private:
  struct TEntry {
    vcl::TAdvTrackBar* track;
    vcl::TLabel* label;
    std::function<QString(int)> text;  // empty: the caption is the format
  };
  void show(const TEntry& e) const;
  std::vector<TEntry> entries_;
};

// One item of the colour-space menu.
struct TSpaceItem {
  const char* name;
  const char* caption;
  int tag;
};

struct TChannelChoiceSpec {
  const char* hint;  // of the drop-down button
  int hintTag;
  std::vector<TSpaceItem> items;  // in menu order: the index is the colour space
  // The boxes' defaults, in the order R G B, C M Y K, L a b.
  std::array<bool, 10> defaults;
};

class TChannelChoice {
public:
  // Builds the button row and the three (hidden) boxes into grid from row on.
  // The menu belongs to menuOwner.
  void BuildChannelChoice(QWidget* body, QWidget* menuOwner, QGridLayout* grid, int& row,
                          const TChannelChoiceSpec& spec);
  // What the dialog does on a menu choice (the index), a click of the toggle, a box click.
  std::function<void(int)> OnSpaceChosen;
  std::function<void()> OnExtended, OnBoxClicked;

  int SpaceCount() const { return int(spaceItems_.size()); }
  vcl::TMenuItem* SpaceItem(int index) const;  // out of range: the first
  // Checks the item of a colour space and gives its caption to the button.
  void ShowSpace(int index);
  // The boxes at their defaults, the three groups hidden.
  void ResetChannelBoxes();
  // Only the group of that space shows (0 RGB, 1 CMY(K), 2 Lab; others none).
  void ShowChannelGroup(int space, bool visible);
  // The channel string of a space: its lead letter (R, K, L) when that box is
  // checked, otherwise "X", then the other checked letters in box order
  // (G B; C M Y; a b). "X" alone: no channel chosen.
  QString LeadChannels(int space) const;
  // The checked RGB letters in the order R, G, B.
  QString RGBLetters() const;
  // Every box, in the order of the defaults.
  std::array<vcl::TCheckBox*, 10> ChannelBoxes() const;

  vcl::TAdvGlowButton* FR_AdvGlowButton = nullptr;
  QMenu* AdvPopupMenu1 = nullptr;
  vcl::TMenuItem *RGB1 = nullptr, *CMYK1 = nullptr, *Lab1 = nullptr;
  vcl::TAdvGlowButton* Extended_AdvGlowButton = nullptr;
  vcl::TAdvGroupBox *RGB_GroupBox = nullptr, *CMYK_GroupBox = nullptr, *Lab_GroupBox = nullptr;
  vcl::TCheckBox *RGB_R_CheckBox = nullptr, *RGB_G_CheckBox = nullptr, *RGB_B_CheckBox = nullptr;
  vcl::TCheckBox *CMYK_C_CheckBox = nullptr, *CMYK_M_CheckBox = nullptr, *CMYK_Y_CheckBox = nullptr,
                 *CMYK_K_CheckBox = nullptr;
  vcl::TCheckBox *Lab_L_CheckBox = nullptr, *Lab_a_CheckBox = nullptr, *Lab_b_CheckBox = nullptr;

private:
  std::vector<vcl::TMenuItem*> spaceItems_;
  std::array<bool, 10> defaults_{};
};

}  // namespace filters
