/*
 * Each level's written flag says whether its pixels are in GL, and everything else follows from
 * it. A lock reads a written level back from GL and presents any other as zeros; the unlock of a
 * writable lock uploads the copy and sets the flag. DefineLevels uploads zeros for the levels
 * still unwritten before a draw samples them. The GL name comes from the device's kept ones or is
 * made new, and the destructor offers it back. GL work here is preceded by EglContext::Acquire and
 * GlDevice::ForgetContextState, as it changes bindings.
 */
#include "d3d9_gl/texture.h"

#include "d3d9_gl/device.h"
#include "d3d9_gl/egl_context.h"

namespace d3d9_gl {

GlTexture* GlTexture::Create(GlDevice* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                             std::uint32_t usage, d3d::Format format, d3d::Pool pool) {
  GlFormat glFormat;
  if (!ToGlFormat(format, &glFormat)) return nullptr;
  std::uint32_t fullChain = 1;
  // Counts the halvings of the longer side down to 1: 256 x 64 takes eight, so the full chain has
  // 9 levels.
  for (std::uint32_t s = width > height ? width : height; s > 1; s >>= 1) ++fullChain;
  if (levels == 0 || levels > fullChain) levels = fullChain;

  auto* texture = new GlTexture(device, glFormat);
  const std::uint32_t bpp = d3d::BytesPerPixel(format);
  std::uint32_t w = width, h = height;
  for (std::uint32_t i = 0; i < levels; ++i) {
    Level level;
    level.desc = {format, d3d::D3DRTYPE_SURFACE, usage, pool, w, h};
    level.pitch = static_cast<std::int32_t>(w * bpp);
    texture->storageBytes_ += static_cast<std::size_t>(level.pitch) * h;
    texture->levels_.push_back(std::move(level));
    // Sides halve rounding down and stop at 1: 256 x 64 reaches 4 x 1, then 2 x 1 and 1 x 1.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  // levels is already clamped here, so a request for 0 and one for the full count share the same
  // shape.
  texture->shape_ = {width, height, levels, format};
  // A released texture of the same shape has its storage and parameters.
  texture->name_ = device->TakeTextureName(texture->shape_);
  // The levels of a taken name stay unwritten: its storage still holds another texture's pixels,
  // and the flag makes them count as zeros.
  texture->complete_ = texture->name_ != 0;
  if (texture->complete_) return texture;

  if (!EglContext::Acquire()) {
    texture->Release();
    return nullptr;
  }
  GlDevice::ForgetContextState();
  GL_CHECK(glGenTextures(1, &texture->name_));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture->name_));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
  // GL otherwise expects a chain down to 1 x 1 and treats a shorter one as incomplete when it
  // samples mipmaps.
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1)));
  // The swap acts on sampling only, so uploads and read-backs keep the bytes in the texture's own
  // order. It stays with the name, and a name is reused only for the same format.
  if (glFormat.redBlueSwapped) {
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED));
  }
  for (std::uint32_t i = 0; i < levels; ++i) {
    const d3d::SurfaceDesc& desc = texture->levels_[i].desc;
    // Storage only: the zero bytes follow when a draw needs them, and most
    // levels are written before any draw.
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), glFormat.internalFormat,
                          static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), 0, glFormat.format,
                          glFormat.type, nullptr));
  }
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  if (GlFailed()) {
    // With complete_ still false, the destructor deletes the name rather than offering it for
    // reuse.
    texture->Release();
    return nullptr;
  }
  texture->complete_ = true;
  return texture;
}

GlTexture::~GlTexture() {
  device_->Forget(this);
  // Deleting a bound texture unbinds it, and its name is given out again.
  GlDevice::ForgetContextState();
  // A texture whose creation failed has storage no one should trust.
  if (name_ && EglContext::Acquire()) {
    if (complete_) {
      device_->GiveTextureName(shape_, storageBytes_, name_);
    } else {
      GL_CHECK(glDeleteTextures(1, &name_));
    }
  }
}

d3d::HRESULT GlTexture::GetLevelDesc(std::uint32_t level, d3d::SurfaceDesc* desc) {
  if (!desc || level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
  *desc = levels_[level].desc;
  return d3d::S_OK;
}

d3d::HRESULT GlTexture::GetSurfaceLevel(std::uint32_t level, d3d::Surface** surface) {
  if (!surface) return d3d::D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
  *surface = new TextureLevelSurface(this, level, levels_[level].desc);
  return d3d::S_OK;
}

d3d::HRESULT GlTexture::LockRect(std::uint32_t level, d3d::LockedRect* locked, const d3d::Rect* rect,
                                 std::uint32_t flags) {
  if (!locked || level >= levels_.size()) return d3d::D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  d3d::Rect area;
  if (l.isLocked || !ResolveRect(rect, l.desc.width, l.desc.height, &area)) return d3d::D3DERR_INVALIDCALL;
  // The whole level, as written so far or zero bytes.
  l.locked = device_->TakeLockMemory();
  // assign overwrites whatever an earlier lock left in the memory, so a level never written reads
  // as zeros.
  l.locked.assign(static_cast<std::size_t>(l.pitch) * l.desc.height, 0);
  if (l.written) {
    // isLocked is still false at this point, so a failed lock leaves nothing to unlock.
    if (!EglContext::Acquire()) return d3d::E_FAIL;
    GlDevice::ForgetContextState();
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, name_));
    // Rows of a level have no padding: 3 pixels of 2 bytes make 6, where GL's default alignment of
    // 4 would step 8.
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    GL_CHECK(
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), glFormat_.format, glFormat_.type, l.locked.data()));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  }
  l.isLocked = true;
  l.readOnly = (flags & d3d::D3DLOCK_READONLY) != 0;
  locked->pitch = l.pitch;
  locked->bits = l.locked.data() + static_cast<std::ptrdiff_t>(area.top) * l.pitch +
                 static_cast<std::ptrdiff_t>(area.left) * d3d::BytesPerPixel(l.desc.format);
  return d3d::S_OK;
}

d3d::HRESULT GlTexture::UnlockRect(std::uint32_t level) {
  if (level >= levels_.size() || !levels_[level].isLocked) return d3d::D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  l.isLocked = false;
  if (!l.readOnly) {
    // The whole level goes up even when only an area was locked; the copy holds the rest as it
    // was.
    Upload(level, l.locked.data());
    l.written = true;
  }
  device_->KeepLockMemory(std::move(l.locked));
  l.locked = {};
  return d3d::S_OK;
}

// pixels must cover the whole level in unpadded rows. This relies on an unpack row length of 0,
// which UploadArea restores after its own transfer.
void GlTexture::Upload(std::uint32_t level, const std::uint8_t* pixels) {
  if (!EglContext::Acquire()) return;
  const Level& l = levels_[level];
  GlDevice::ForgetContextState();
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, name_));
  GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(l.desc.width),
                           static_cast<GLsizei>(l.desc.height), glFormat_.format, glFormat_.type, pixels));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

d3d::HRESULT GlTexture::UploadArea(std::uint32_t level, const d3d::Rect& area, const std::uint8_t* pixels,
                                   std::int32_t pitch) {
  Level& l = levels_[level];
  if (l.isLocked) return d3d::D3DERR_INVALIDCALL;
  const bool whole = area.left == 0 && area.top == 0 && area.Width() == static_cast<std::int32_t>(l.desc.width) &&
                     area.Height() == static_cast<std::int32_t>(l.desc.height);
  // Without the zeros, the part outside the area would show whatever the storage held, such as a
  // former texture's pixels. An upload of the whole level leaves no such part and skips this.
  if (!l.written && !whole) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(l.pitch) * l.desc.height, 0);
    Upload(level, zeros.data());
  }
  if (!EglContext::Acquire()) return d3d::E_FAIL;
  GlDevice::ForgetContextState();
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, name_));
  GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  // In pixels, not bytes: a pitch of 1024 in a 2-byte format gives 512, whatever the width of the
  // area.
  GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / static_cast<std::int32_t>(d3d::BytesPerPixel(l.desc.format))));
  GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), area.left, area.top, area.Width(), area.Height(),
                           glFormat_.format, glFormat_.type, pixels));
  GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  l.written = true;
  return GlFailed() ? d3d::E_FAIL : d3d::S_OK;
}

void GlTexture::DefineLevels() {
  for (std::uint32_t i = 0; i < levels_.size(); ++i) {
    Level& l = levels_[i];
    if (l.written) continue;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(l.pitch) * l.desc.height, 0);
    Upload(i, zeros.data());
    l.written = true;
  }
  // Lets later Define calls return at once. It holds for the texture's life, since written is
  // never cleared.
  defined_ = true;
}

d3d::HRESULT TextureLevelSurface::Map(const d3d::Rect& area, bool readOnly, d3d::LockedRect* locked) {
  // The texture's level has its own lock flag beside the surface's, so this fails while the level
  // is locked directly or through another surface.
  return texture_->LockRect(level_, locked, &area, readOnly ? d3d::D3DLOCK_READONLY : 0);
}

}  // namespace d3d9_gl
