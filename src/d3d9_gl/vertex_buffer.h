// Vertex buffers: a memory copy that Lock hands out, uploaded to the GL
// buffer at Unlock.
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

 private:
  GlVertexBuffer(GlDevice* device, const d3d::VertexBufferDesc& desc);
  ~GlVertexBuffer() override;

  d3d::Ref<GlDevice> device_;
  d3d::VertexBufferDesc desc_;
  std::vector<std::uint8_t> data_;
  GLuint name_ = 0;
  bool locked_ = false;
  bool readOnly_ = false;
};

}  // namespace d3d9_gl
