/*
 * Renders the three settings groups as indented JSON text. SettingsJson fills one ObjectWriter for
 * each group, then nests their finished text in a root writer. A writer gathers its members in a
 * string and adds the braces only when Text is called. Member order is simply call order, so the
 * Write functions decide the layout.
 */
#include "settings/settings_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/readable_number.h"

namespace settings {
namespace {

// Builds one JSON object. Member names are the fixed INI key names and
// group names, which need no escaping.
class ObjectWriter {
 public:
  // depth: how deep this object is nested, for the indentation.
  explicit ObjectWriter(std::size_t depth = 0) : depth_(depth) {}

  void Real(const char* name, double value) {
    Name(name);
    // JSON has no literal for infinity. 1e999 is valid number syntax but too large for a double,
    // so it overflows back to infinity when read.
    if (std::isinf(value)) {
      body_ += value > 0 ? "1e999" : "-1e999";
      return;
    }
    body_ += platform::ReadableNumber(value);
  }

  void Whole(const char* name, std::int64_t value) {
    Name(name);
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 are enough and
    // to_chars cannot run out of room. It writes no terminating 0; result.ptr marks the end.
    std::array<char, 24> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    body_.append(text.data(), result.ptr);
  }

  void Flag(const char* name, bool value) {
    Name(name);
    body_ += value ? "true" : "false";
  }

  // Copies the member's text as it stands now, so fill member first; later additions to it do not
  // appear. Its depth must be one more than this writer's or the indentation is off.
  void Object(const char* name, const ObjectWriter& member) {
    Name(name);
    body_ += member.Text();
  }

  // One member a line, indented two blanks a level, so that the output
  // reads well on a terminal and diffs line by line.
  std::string Text() const {
    if (body_.empty()) return "{}";
    // The opening brace gets no indentation because it follows the member name on the same line.
    // At depth 1 the closing brace gets 2 blanks and the members 4.
    return "{\n" + body_ + "\n" + std::string(2 * depth_, ' ') + "}";
  }

 private:
  void Name(const char* name) {
    // The separator goes before each member except the first, which leaves no trailing comma.
    if (!body_.empty()) body_ += ",\n";
    body_.append(2 * (depth_ + 1), ' ');
    body_ += '"';
    body_ += name;
    body_ += "\": ";
  }

  std::string body_;
  std::size_t depth_;
};

// Follows the order in which the TerrainSettings constructor reads the keys, not the order its
// fields are declared in.
void WriteTerrain(ObjectWriter& w, const TerrainSettings& t) {
  w.Real("NearClippingPlane", t.NearClippingPlane);
  w.Real("FarClippingPlane", t.FarClippingPlane);
  w.Real("VerticalExageration", t.VerticalExageration);
  w.Real("MovementUnit", t.MovementUnit);
  w.Real("MaxHoverHeight", t.MaxHoverHeight);
  w.Real("MinHoverHeight", t.MinHoverHeight);
  w.Real("SampleDistance", t.SampleDistance);
}

void WriteDisplay(ObjectWriter& w, const DisplaySettings& d) {
  w.Real("ExagerationAdjustment", d.ExagerationAdjustment);
  w.Real("MaxTextureMemory", d.MaxTextureMemory);
  w.Real("MinTextureMemory", d.MinTextureMemory);
  w.Real("MaxTriangles", d.MaxTriangles);
  w.Whole("SampleStretchFactor", d.SampleStretchFactor);
  w.Whole("TextureStretchFactor", d.TextureStretchFactor);
  w.Real("FarClippingPlaneAdjustment", d.FarClippingPlaneAdjustment);
  w.Real("NearClippingPlaneAdjustment", d.NearClippingPlaneAdjustment);
  w.Whole("MaxTextureWidth", d.MaxTextureWidth);
  w.Whole("MaxTextureHeight", d.MaxTextureHeight);
  w.Real("MaxTexturesToConsider", d.MaxTexturesToConsider);
  w.Flag("RemoveFarClippingPlane", d.RemoveFarClippingPlane);
  w.Flag("ForceSoftwareVertexProcessing", d.ForceSoftwareVertexProcessing);
  w.Flag("ForceMixedVertexProcessing", d.ForceMixedVertexProcessing);
  w.Flag("ForceNoZBuffer", d.ForceNoZBuffer);
  w.Flag("ForceManagedPool", d.ForceManagedPool);
  w.Flag("ForceDefaultPool", d.ForceDefaultPool);
  w.Real("HorizontalAngle", d.HorizontalAngle);
  w.Real("VerticalAngle", d.VerticalAngle);
  w.Flag("LoadTilesFirst", d.LoadTilesFirst);
  w.Flag("BackgroundLoadExtraTiles", d.BackgroundLoadExtraTiles);
  w.Flag("RemoveExtraTiles", d.RemoveExtraTiles);
  w.Flag("TurnOffLighting", d.TurnOffLighting);
  w.Flag("UseBackfaceCulling", d.UseBackfaceCulling);
  w.Real("TimeForUpdateMainMap", d.TimeForUpdateMainMap);
  w.Real("VideoMemoryMultiplier", d.VideoMemoryMultiplier);
}

void WriteKeys(ObjectWriter& w, const KeyMap& k) {
  // The signed byte widens to a number rather than being written as a character: 'W' appears as
  // 87.
  w.Whole("MoveForward", k.MoveForward);
  w.Whole("MoveBackward", k.MoveBackward);
  w.Whole("MoveLeft", k.MoveLeft);
  w.Whole("MoveRight", k.MoveRight);
  w.Whole("MoveUp", k.MoveUp);
  w.Whole("MoveDown", k.MoveDown);
  w.Whole("RotateLeft", k.RotateLeft);
  w.Whole("RotateRight", k.RotateRight);
  w.Whole("RotateUp", k.RotateUp);
  w.Whole("RotateDown", k.RotateDown);
  w.Whole("LevelView", k.LevelView);
}

}  // namespace

std::string SettingsJson(const TerrainSettings& terrain, const DisplaySettings& display, const KeyMap& keys) {
  // Depth 1 because these three sit directly inside the root, which has depth 0.
  ObjectWriter mapType(1);
  WriteTerrain(mapType, terrain);
  ObjectWriter general(1);
  WriteDisplay(general, display);
  ObjectWriter keyCodes(1);
  WriteKeys(keyCodes, keys);
  ObjectWriter root;
  root.Object("map_type", mapType);
  root.Object("general", general);
  root.Object("keys", keyCodes);
  return root.Text();
}

}  // namespace settings
