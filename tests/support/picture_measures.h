// Measures of a picture as a person sees it, for tests that judge drawn
// maps and views without whole-picture goldens.
#pragma once

#include "platform/bitmap.h"

namespace testing_support {

struct PixelBox {
  int left = 0, top = 0, width = 0, height = 0;
};

// How much of all colour change between neighbouring pixels (across and
// down, the red, green and blue differences summed) lies in the largest
// share of those steps: near 1 for hard blocks, whose edges hold all the
// change; a smooth picture spreads it (a linear ramp gives share itself).
// 0 for a picture without change.
double ChangeInLargestSteps(const platform::Bitmap& picture, const PixelBox& box, double share = 0.02);

// The mean of (red + green + blue) / 3 over box.
double MeanLuminance(const platform::Bitmap& picture, const PixelBox& box);

}  // namespace testing_support
