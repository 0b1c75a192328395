// Vertex buffers: the GL buffer holds the vertices; a lock reads them into
// a memory copy, which the unlock of a writable lock uploads and hands back
// to the device for the next lock. A buffer starts as zero bytes, uploaded
// as such only if drawn before it was ever written. A released buffer's GL
// storage goes back to the device for the next buffer of its length.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/ref_counted.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

class GlDevice;

class GlVertexBuffer final : public d3d::RefCounted<d3d::VertexBuffer> {
 public:
  // Null when GL cannot make the buffer.
  static GlVertexBuffer* Create(GlDevice* device, const d3d::VertexBufferDesc& desc);

  d3d::HRESULT GetDesc(d3d::VertexBufferDesc* desc) override;
  d3d::HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
  d3d::HRESULT Unlock() override;

  GLuint name() const { return name_; }
  const GlDevice* device() const { return device_.get(); }
  std::uint32_t size() const { return desc_.size; }
  // Before a draw reads the buffer: one never written gets its zero bytes.
  void Define();

 private:
  GlVertexBuffer(GlDevice* device, const d3d::VertexBufferDesc& desc);
  ~GlVertexBuffer() override;
  d3d::HRESULT Upload(const std::uint8_t* bytes);

  d3d::Ref<GlDevice> device_;
  d3d::VertexBufferDesc desc_;
  std::vector<std::uint8_t> locked_;  // the vertices while locked
  GLuint name_ = 0;
  bool complete_ = false;  // GL made the storage
  bool isLocked_ = false;
  bool readOnly_ = false;
  bool written_ = false;  // else zero bytes, which GL may not hold yet
};

}  // namespace d3d9_gl
