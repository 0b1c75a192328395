/*
 * Writes a scene and its chunks to a binary stream and reads them back. WriteGlScene comes first,
 * then one WriteGlChunk per chunk; the readers follow the same order, ReadGlScene once and then
 * ReadGlChunk until it returns nothing. Values are raw memory images, so byte order, padding and
 * type sizes must agree on both sides.
 */
#include "bench/scene_file.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace bench {

namespace {

constexpr std::uint32_t kMagic = 0x544C5653;  // "SVLT"
constexpr std::uint8_t kChunkMark = 1, kEndMark = 0;

template <typename T>
void Put(std::ostream& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  Put(out, static_cast<std::uint64_t>(bytes.size()));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <typename T>
T Get(std::istream& in) {
  T value{};
  if (!in.read(reinterpret_cast<char*>(&value), sizeof value)) throw std::runtime_error("the scene file is cut short");
  return value;
}

// Checks the 64-bit length that PutBytes wrote before allocating, so a damaged one cannot ask for
// more than 4 GiB. Exactly 2^32 still passes, and 0 gives an empty vector.
std::vector<std::uint8_t> GetBytes(std::istream& in) {
  const auto size = Get<std::uint64_t>(in);
  if (size > (std::uint64_t{1} << 32)) throw std::runtime_error("the scene file holds a chunk too large");
  std::vector<std::uint8_t> bytes(size);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw std::runtime_error("the scene file is cut short");
  return bytes;
}

}  // namespace

void WriteGlScene(std::ostream& out, const GlScene& scene) {
  Put(out, kMagic);
  Put(out, scene);
}

// Order and types must match ReadGlChunk field for field, since nothing in the file names or
// separates them.
void WriteGlChunk(std::ostream& out, const GlChunk& c) {
  Put(out, kChunkMark);
  PutBytes(out, c.vertices);
  Put(out, c.stride);
  Put(out, c.positionOffset);
  Put(out, c.normalOffset);
  Put(out, c.texCoordOffset);
  Put(out, c.strips);
  Put(out, c.verticesPerStrip);
  PutBytes(out, c.texels);
  Put(out, c.internalFormat);
  Put(out, c.format);
  Put(out, c.type);
  Put(out, c.textureWidth);
  Put(out, c.textureHeight);
  Put(out, c.drawn);
}

GlScene ReadGlScene(std::istream& in) {
  if (Get<std::uint32_t>(in) != kMagic) throw std::runtime_error("not a scene file");
  return Get<GlScene>(in);
}

std::optional<GlChunk> ReadGlChunk(std::istream& in) {
  // The writers put no end mark, so the end of the file closes the list; peek sees it without the
  // exception Get would throw. A file that stops inside a chunk does throw.
  const auto mark = in.peek() == std::char_traits<char>::eof() ? kEndMark : Get<std::uint8_t>(in);
  if (mark == kEndMark) return std::nullopt;
  if (mark != kChunkMark) throw std::runtime_error("the scene file is damaged");
  GlChunk c;
  c.vertices = GetBytes(in);
  c.stride = Get<GLsizei>(in);
  c.positionOffset = Get<std::size_t>(in);
  c.normalOffset = Get<std::size_t>(in);
  c.texCoordOffset = Get<std::size_t>(in);
  c.strips = Get<std::int32_t>(in);
  c.verticesPerStrip = Get<std::int32_t>(in);
  c.texels = GetBytes(in);
  c.internalFormat = Get<GLint>(in);
  c.format = Get<GLenum>(in);
  c.type = Get<GLenum>(in);
  c.textureWidth = Get<GLsizei>(in);
  c.textureHeight = Get<GLsizei>(in);
  c.drawn = Get<bool>(in);
  return c;
}

}  // namespace bench
