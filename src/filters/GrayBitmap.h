#pragma once
// TGrayBitmap: an 8-bit bitmap with the grey palette (entry i is grey i),
// holding one colour channel of a picture.
#include "vcl/Bitmap.h"

namespace effects {

class TGrayBitmap : public vcl::TBitmap {
public:
  TGrayBitmap() { UpdatePalette(); }
  // 8-bit with the 256 greys; pixels already 8-bit keep their indexes.
  virtual void UpdatePalette();
  virtual void DeletePalette() { vcl::TBitmap::DeletePalette(); }
};

}  // namespace effects
