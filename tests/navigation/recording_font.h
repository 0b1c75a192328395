// A font with fixed metrics (8 pixels a byte, 16 high) that records what
// is drawn with it, and a creator that records what it was asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/font.h"
#include "platform/win_types.h"

namespace navigation_test {

// One drawing call as the font received it; calls that just measure are kept apart, as plain
// strings.
struct TextDraw {
  std::string text;
  d3d::Rect rect;
  std::uint32_t format = 0;
  d3d::Color colour = 0;
};

// The reference count starts at 0 and never deletes the object: the test owns the font, and refs
// tells how many references its users still hold.
class RecordingFont final : public d3dx::Font {
 public:
  static constexpr int kByteWidth = 8;
  static constexpr int kHeight = 16;

  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  int DrawTextA(void*, const char* text, int count, d3d::Rect* rect, std::uint32_t format,
                d3d::Color colour) override {
    // A negative count means the text ends at its null byte; otherwise exactly count bytes are
    // taken.
    const std::string s = count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
    if (format & platform::DT_CALCRECT) {
      measured.push_back(s);
      // Width goes by bytes, so a four-byte text measures 32 pixels. Left and top stay as the
      // caller set them.
      rect->right = rect->left + kByteWidth * static_cast<int>(s.size());
      rect->bottom = rect->top + kHeight;
    } else {
      draws.push_back({s, *rect, format, colour});
    }
    return kHeight;
  }
  d3d::HRESULT OnLostDevice() override { return d3d::S_OK; }
  d3d::HRESULT OnResetDevice() override { return d3d::S_OK; }

  std::uint32_t refs = 0;
  std::vector<std::string> measured;
  std::vector<TextDraw> draws;
};

// The fields stand in the order of the creator function's parameters, because requests are filled
// by position.
struct FontRequest {
  d3d::Device* device = nullptr;
  int height = 0;
  std::uint32_t width = 0, weight = 0, mipLevels = 0;
  d3d::BOOL italic = 0;
  std::uint32_t charSet = 0, outputPrecision = 0, quality = 0, pitchAndFamily = 0;
  std::string face;
};

// Hands out font (with a reference) and records each request; fails with
// E_FAIL when told to.
class RecordingFontCreator {
 public:
  explicit RecordingFontCreator(RecordingFont& font) : font_(font) {}

  auto Creator() {
    // The function captures this creator by address, so the creator must outlive whoever holds the
    // function.
    return [this](d3d::Device* device, int height, std::uint32_t width, std::uint32_t weight,
                  std::uint32_t mipLevels, d3d::BOOL italic, std::uint32_t charSet, std::uint32_t outputPrecision,
                  std::uint32_t quality, std::uint32_t pitchAndFamily, const char* face,
                  d3dx::Font** out) -> d3d::HRESULT {
      // Recorded before the failure check, so failed attempts count as requests too.
      requests.push_back({device, height, width, weight, mipLevels, italic, charSet, outputPrecision, quality,
                          pitchAndFamily, face ? face : ""});
      if (fail) {
        *out = nullptr;
        return d3d::E_FAIL;
      }
      // The caller receives a reference of its own and must release it.
      font_.AddRef();
      *out = &font_;
      return d3d::S_OK;
    };
  }

  bool fail = false;
  std::vector<FontRequest> requests;

 private:
  RecordingFont& font_;
};

}  // namespace navigation_test
