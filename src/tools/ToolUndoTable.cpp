/*
 * Finds the undo captions and the recording place for the tool that is on. Each row pairs its
 * texts with a test on the mode flags, and the lookup runs these tests from the top until one
 * holds, so the order of the rows is part of the logic. Nothing is changed on the way: the state
 * comes in by const reference and the table is constant. A separate test on the channel letter
 * tells whether an edit takes the plain caption.
 */
#include "tools/ToolUndoTable.h"

namespace tools {

namespace {
using S = const TToolState&;
using B = TUndoBy;
// clang-format off
const std::vector<TToolUndoRow> kRows = {
  {"flood fill",            "mit Farbe füllen",         "Füllen_Ch",          B::Runner,      [](S s) { return s.filldraw; }},
  {"colour to transparency","mit Transparenz füllen",   nullptr,              B::Runner,      [](S s) { return s.transparent_color; }},
  {"spray",                 "Spray",                    "Spray_Ch",           B::Runner,      [](S s) { return s.spraydraw; }},
  {"pen",                   "Stift",                    "Stiftzeichnung_Ch",  B::Runner,      [](S s) { return s.pendraw && !s.skew; }},
  {"gradient brush",        "GradientBrush",            nullptr,              B::Runner,      [](S s) { return s.gradbrushdraw; }},
  {"layer brush",           "Ebenen Pinsel",            nullptr,              B::Runner,      [](S s) { return s.layerbrushdraw; }},
  {"magic brush",           "magischer Pinsel",         "magischer Pinsel_Ch",B::Runner,      [](S s) { return s.magicbrushdraw; }},
  {"dodge/burn brush",      "Abwedeln,Nachbel. Pinsel", "Pinsel_Ch",          B::Runner,      [](S s) { return s.dodgingdraw; }},
  {"colourise brush",       "Kolorieren",               "Pinsel_Ch",          B::Runner,      [](S s) { return s.brushdraw && s.gray2color; }},
  {"sponge",                "Schwamm",                  "Schwamm_Ch",         B::Runner,      [](S s) { return s.SpongeMode; }},
  {"smudge",                "Verschmieren",             "Daub_Ch",            B::Runner,      [](S s) { return s.DaubMode; }},
  {"grey brush",            "Grau",                     "Grau_Ch",            B::Runner,      [](S s) { return s.graydraw; }},
  {"sharpen brush",         "Schärfen",                 "Scharf_Ch",          B::Runner,      [](S s) { return s.sharpdraw; }},
  {"blur brush",            "Weichzeichnen",            "Weich_Ch",           B::Runner,      [](S s) { return s.softdraw; }},
  {"brush",                 "Brush",                    "Pinsel_Ch",          B::Runner,      [](S s) { return s.brushdraw; }},
  {"eraser",                "Radiergummi",              "Radiergummi_Ch",     B::Runner,      [](S s) { return s.imgrubber; }},
  {"cursor stamp",          "Cursor",                   nullptr,              B::Runner,      [](S s) { return s.CursorStampMode; }},
  {"clone from layer",      "CloneVonLayer-1",          nullptr,              B::ChannelPrep, [](S s) { return s.CloneFromLayerMode; }},
  {"repair brush",          "ReparaturPinsel",          nullptr,              B::Direct,      [](S s) { return s.CloneBrushMode; }},
  {"clone brush",           "ClonePinsel",              "Clone_Ch",           B::ChannelPrep, [](S s) { return s.clone; }},
  {"red eye",               "Rote Augen",               nullptr,              B::Direct,      [](S s) { return s.RedEyeMode || s.RedEyeGreenMode; }},
  {"straighten",            "Ausrichten",               nullptr,              B::Direct,      [](S s) { return s.skew; }},
  {"warp",                  "Warp",                     nullptr,              B::Direct,      [](S s) { return s.warp; }},
};
// clang-format on
}  // namespace

// The rows are built during static initialisation, so the constructor of a static object in
// another unit must not call this: it may run earlier.
const std::vector<TToolUndoRow>& ToolUndoTable() { return kRows; }

// With brushdraw and gray2color both on, the colourise row is reached first and wins; brushdraw
// alone falls through to the plain brush row. With pendraw and skew both on, the pen row declines
// and the search goes on towards the straighten row. The pointer refers into the table, so the
// caller must not free it.
const TToolUndoRow* ToolUndoRow(const TToolState& s) {
  for (const TToolUndoRow& r : kRows)
    if (r.active(s)) return &r;
  // Reached for instance when copyreg is the only flag on, so callers have to expect null.
  return nullptr;
}

// The search is case-sensitive: a and b are listed beside A and B, whereas a lower-case c gives
// false.
bool PlainStepChannel(QChar c) { return QStringLiteral("ABCGKLMRYab").contains(c); }

}  // namespace tools
