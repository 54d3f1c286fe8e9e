/*
 * Pure arithmetic without state: memory estimates, the list of sizes a resize passes through, and
 * the reading and applying of a resolution.
 */
#include "adjust/GeometryRules.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/Numbers.h"

namespace geometry {

double DoublingMegabytes(int w, int h) { return double(w) * h * 3 / 1048576 * 2; }

bool DoublingAllowed(int w, int h) { return DoublingMegabytes(w, h) < 250; }

double ResizeMegabytes(int w, int h, double fx, double fy) { return w * fx * h * fy * 3 / 1048576 * 2; }

std::vector<TResizeStep> ResizeSteps(int w, int h, int nw, int nh, bool betterQuality) {
  std::vector<TResizeStep> steps;
  if (betterQuality) {
    // Enlarging 100 x 100 to 400 x 400 gives dx = dy = 100 and the sizes 200, 300 and 400. If one
    // side grows while the other shrinks, the loop condition fails at once and only the final step
    // remains.
    const int dx = std::abs(w - nw) / 3, dy = std::abs(h - nh) / 3;
    // A difference below three pixels gives no step of its own (and no endless loop).
    if (dx > 0 && dy > 0) {
      int cw = w, ch = h;
      if (nw > w)
        while (cw + dx < nw && ch + dy < nh) steps.push_back({QSize(cw += dx, ch += dy), false});
      else
        while (nw < cw - dx && nh < ch - dy) steps.push_back({QSize(cw -= dx, ch -= dy), true});
    }
  }
  steps.push_back({QSize(nw, nh), false});
  return steps;
}

std::optional<int> ParseDpi(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < 50) return std::nullopt;
  return v;
}

QSize ResolutionSize(int w, int h, int dpiX, int dpiY, int newDpi) {
  auto side = [newDpi](int n, int dpi) {
    // An unknown resolution leaves the side unchanged and avoids a division by zero.
    if (dpi <= 0) return n;
    return std::max(1, int(vcl::Round((long double)n * newDpi / dpi)));
  };
  return {side(w, dpiX), side(h, dpiY)};
}

}  // namespace geometry
