#include "support/picture_measures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace testing_support {

namespace {

int Step(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    sum += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
  }
  return sum;
}

}  // namespace

double ChangeInLargestSteps(const platform::Bitmap& picture, const PixelBox& box, double share) {
  std::vector<int> steps;
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x) {
      if (x + 1 < box.left + box.width) steps.push_back(Step(picture.At(x, y), picture.At(x + 1, y)));
      if (y + 1 < box.top + box.height) steps.push_back(Step(picture.At(x, y), picture.At(x, y + 1)));
    }
  std::sort(steps.begin(), steps.end(), std::greater<>());
  long long total = 0, largest = 0;
  const auto count = static_cast<std::size_t>(share * static_cast<double>(steps.size()));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    total += steps[i];
    if (i < count) largest += steps[i];
  }
  return total == 0 ? 0 : static_cast<double>(largest) / static_cast<double>(total);
}

double MeanLuminance(const platform::Bitmap& picture, const PixelBox& box) {
  double sum = 0;
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x) {
      const std::uint32_t p = picture.At(x, y);
      sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
    }
  return sum / (static_cast<double>(box.width) * box.height);
}

}  // namespace testing_support
