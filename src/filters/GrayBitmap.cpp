/*
 * Switches to 8 bits first, then replaces the palette with greys.
 */
#include "filters/GrayBitmap.h"

namespace effects {

void TGrayBitmap::UpdatePalette() {
  SetPixelFormat(vcl::pf8bit);
  DeletePalette();
  SetGrayPalette();
}

}  // namespace effects
