#pragma once
// Rules of the page strip that need no window: moving between the pictures
// of a set, the names the set's commands propose and the counter's hint.
#include <QString>

namespace pageset {

// What a navigation button asks for; Keep loads the picture at the counter.
enum class TStep { First, Back, Next, Last, Keep };

// The 1-based picture after the step in a set of count pictures: Next after
// the last goes to 1 and Back before 1 to the last. A counter outside
// 1..count (an emptied set) starts again at 1.
int StepPicture(TStep step, int current, int count);

// .TIF, .TIFF and .PDF files are page files; the rest are single pictures.
bool IsPageFileName(const QString& path);
bool IsPdfName(const QString& path);

// The name the set's TIFF save proposes: scan.tif -> scan_x.tif, in the same folder.
QString ProposedTiffName(const QString& openFileName);

// "Bildzähler, max = 12" (English: "Picturecounter, max = 12").
QString CounterHint(bool german, int pictures);

// The caption of a document showing page n of file: "file  (n)".
QString PageCaption(const QString& file, int page);

// A 1-based position typed into an input box, bounded to 1..count; -1 when
// the text is not a whole number in that range.
int BoundedPosition(const QString& typed, int count);

}  // namespace pageset
