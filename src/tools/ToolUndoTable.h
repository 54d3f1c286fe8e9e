#pragma once
// The undo steps of the canvas tools: for each tool the name of the step its
// first press of a stroke records, the caption used while a copied or alpha
// channel is edited (the channel letter is appended), and where the step is
// recorded. The first row whose tool is on wins: the specific variants
// (colourise, dodge and burn) come before the plain brush.
#include <QChar>
#include <QString>
#include <vector>

#include "tools/ToolState.h"

namespace tools {

enum class TUndoBy {
  Runner,      // by the mouse down, through the operation runner (no Shift, except the fill)
  ChannelPrep, // the clone tools' single-channel preparation, at the source click or first stroke
  Direct,      // the tool's own first action records it
};

struct TToolUndoRow {
  const char* tool;         // what the row is for (tests, messages)
  const char* step;         // the step's caption
  const char* channelStep;  // the caption while a copied channel is edited; null: none
  TUndoBy by;
  bool (*active)(const TToolState&);
};

const std::vector<TToolUndoRow>& ToolUndoTable();
// The row of the tool that is on; null when none has one.
const TToolUndoRow* ToolUndoRow(const TToolState& s);
// The channels whose edits take the plain step (all channels, or one colour
// channel of RGB, CMYK or Lab); any other letter takes the copied-channel caption.
bool PlainStepChannel(QChar editChannel);

}  // namespace tools
