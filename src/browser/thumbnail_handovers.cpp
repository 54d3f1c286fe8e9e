// The browser's hand-overs that need the main window's windows: the print
// window, the video creator filled frame by frame, and the thumbnail-sheet
// print preview. The other rows of the hand-over table call their target
// directly (thumbnail.cpp).
#include "browser/thumbnail.h"

void TThumbnail_form::Print_AdvGlowButtonClick() {
  const QStringList files = SelectedOrTell();
  if (files.isEmpty() || !Target.Print) return;
  // The print window pages through the rest of the list itself.
  Target.Print(files.first());
}

void TThumbnail_form::AVI_AdvGlowButtonClick() {
  const QStringList files = Memo2->Lines();
  if (files.isEmpty() || !Target.VideoCreator) return;
  Target.VideoCreator(files);
}

void TThumbnail_form::Sel_AdvGlowButtonxClick() {
  const QStringList files = Memo2->Lines();
  if (files.isEmpty() || !Target.ThumbnailPreview) return;
  Target.ThumbnailPreview(files);
}
