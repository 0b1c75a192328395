// Textures: the GL texture holds the pixels; a lock reads its level into a
// memory copy in the texture's format, which the unlock of a writable lock
// uploads and hands back to the device for the next lock, so no second copy
// of a texture stays in memory. A level starts as zero bytes; it is
// uploaded as such only if drawn before it was ever written. A released
// texture's GL storage goes back to the device for the next texture of its
// shape. And the surface a level hands out through GetSurfaceLevel.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/ref_counted.h"
#include "d3d9_gl/format_conversion.h"
#include "d3d9_gl/gl_api.h"
#include "d3d9_gl/recycled_names.h"
#include "d3d9_gl/surface.h"

namespace d3d9_gl {

class GlDevice;

class GlTexture final : public d3d::RefCounted<d3d::Texture> {
 public:
  // levels 0 makes the full chain down to 1 x 1. The format must pass
  // IsColourFormat. Null when GL cannot make the texture.
  static GlTexture* Create(GlDevice* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                           std::uint32_t usage, d3d::Format format, d3d::Pool pool);

  std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_.size()); }
  d3d::HRESULT GetLevelDesc(std::uint32_t level, d3d::SurfaceDesc* desc) override;
  d3d::HRESULT GetSurfaceLevel(std::uint32_t level, d3d::Surface** surface) override;
  d3d::HRESULT LockRect(std::uint32_t level, d3d::LockedRect* locked, const d3d::Rect* rect,
                        std::uint32_t flags) override;
  d3d::HRESULT UnlockRect(std::uint32_t level) override;

  // pixels (rows pitch bytes apart, in the texture's format) into area of
  // the level, which lies inside it and is not locked. A level never
  // written gets its zero bytes first where the area leaves some of it.
  d3d::HRESULT UploadArea(std::uint32_t level, const d3d::Rect& area, const std::uint8_t* pixels,
                          std::int32_t pitch);

  GLuint name() const { return name_; }
  // Before a draw samples the texture: levels never written get their zero
  // bytes.
  void Define() {
    if (!defined_) DefineLevels();
  }
  const GlDevice* device() const { return device_.get(); }
  const GlFormat& glFormat() const { return glFormat_; }

 private:
  struct Level {
    d3d::SurfaceDesc desc;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> locked;  // the level's pixels while it is locked
    bool isLocked = false;
    bool readOnly = false;
    bool written = false;  // else the level is zero bytes, and GL may not hold them yet
  };

  GlTexture(GlDevice* device, const GlFormat& glFormat) : device_(d3d::Retain(device)), glFormat_(glFormat) {}
  ~GlTexture() override;
  void Upload(std::uint32_t level, const std::uint8_t* pixels);
  void DefineLevels();

  d3d::Ref<GlDevice> device_;
  GlFormat glFormat_;
  GLuint name_ = 0;
  StorageShape shape_;
  std::size_t storageBytes_ = 0;  // of every level
  std::vector<Level> levels_;
  bool complete_ = false;  // GL made the storage of every level
  bool defined_ = false;   // every level is in GL
};

// Level `level` of a texture as a surface; it keeps the texture alive and
// locks through it.
class TextureLevelSurface final : public GlSurface {
 public:
  TextureLevelSurface(GlTexture* texture, std::uint32_t level, const d3d::SurfaceDesc& desc)
      : GlSurface(desc), texture_(d3d::Retain(texture)), level_(level) {}
  GlTexture* texture() const { return texture_.get(); }
  std::uint32_t level() const { return level_; }

 private:
  d3d::HRESULT Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) override;
  d3d::HRESULT Unmap() override { return texture_->UnlockRect(level_); }

  d3d::Ref<GlTexture> texture_;
  std::uint32_t level_;
};

}  // namespace d3d9_gl
