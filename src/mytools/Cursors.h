#pragma once
// The pointers of the canvas tools by their numbers: positive numbers are the
// program's own pictures (1 pen, 3 ellipse selection, 4 rectangle selection,
// 5 fill, 6 spray, 7 lasso, 9 colour box, 12 pipette, 13 mask viewer,
// 14 brush, 15 magic wand, 16 polygon, 1779 zoom in, 1781 sponge, 1785 crop), negative
// ones the system's: -3 cross-hair, -11 wait, -21 hand, 0 the arrow. An
// unknown number gives the arrow.
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <vector>

class TImageEnView;
namespace ieio {
struct TCursorFile;
}

namespace mytools {

QCursor cursorFor(int number);
// The picture and hot spot of a pointer of our own; a null image for the
// system's pointers.
QImage CursorPicture(int number, QPoint* hotSpot = nullptr);
// The numbers that have a picture of ours.
const std::vector<int>& CursorNumbers();
// The stamp pointers of the cursor picker: 20 to 91, each a picture of ours
// until the user loads a pointer file as 20.
constexpr int kFirstStampCursor = 20, kLastStampCursor = 91;
inline bool IsStampCursor(int number) { return number >= kFirstStampCursor && number <= kLastStampCursor; }
// Pointer 20 becomes a pointer file's (a file without frames: our own
// picture again). The file's first step is the picture the stamp and the
// picker show; an animated file also animates the view's pointer.
void SetFirstStampCursor(const ieio::TCursorFile& file);
// The view shows pointer number, an animated one stepping on the view's clock.
void ShowPointer(TImageEnView* view, int number);

}  // namespace mytools
