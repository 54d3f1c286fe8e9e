#pragma once
// Sobel edge detection: for each of red, green and blue, the gradient
// magnitude sqrt(gx^2 + gy^2) of the 3 x 3 Sobel kernels
//   gx = [-1 0 1; -2 0 2; -1 0 1],  gy = [-1 -2 -1; 0 0 0; 1 2 1],
// rounded and held to 255 (flat areas give 0, edges are bright). Neighbours
// outside the picture repeat the nearest edge pixel; the alpha plane is not
// touched. Other formats are converted to 24-bit first; rows run in parallel
// with the same bytes as on one thread. False for an empty picture.
#include "imagepack/TIEBitmap.h"

bool IEEdgeDetectSobel(TIEBitmap& bmp);
