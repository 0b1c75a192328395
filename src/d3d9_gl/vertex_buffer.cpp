/*
 * Backs a Direct3D vertex buffer with a GL buffer object and lends its contents to the caller as
 * plain memory between Lock and Unlock. Create takes a recycled GL name from the device or
 * generates one, and the destructor gives a complete one back. Upload is the one path by which
 * vertex bytes reach GL, shared by Unlock and Define; it sets written_, which tells Lock whether
 * to read GL back.
 */
#include "d3d9_gl/vertex_buffer.h"

#include "d3d9_gl/device.h"
#include "d3d9_gl/egl_context.h"

namespace d3d9_gl {

GlVertexBuffer::GlVertexBuffer(GlDevice* device, const d3d::VertexBufferDesc& desc)
    : device_(d3d::Retain(device)), desc_(desc) {}

GlVertexBuffer* GlVertexBuffer::Create(GlDevice* device, const d3d::VertexBufferDesc& desc) {
  auto* buffer = new GlVertexBuffer(device, desc);
  // A released buffer of the same length has its storage.
  buffer->name_ = device->TakeBufferName(desc.size);
  buffer->complete_ = buffer->name_ != 0;
  if (buffer->complete_) return buffer;
  if (!EglContext::Acquire()) {
    buffer->Release();
    return nullptr;
  }
  GL_CHECK(glGenBuffers(1, &buffer->name_));
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, buffer->name_));
  GL_CHECK(glBufferData(GL_ARRAY_BUFFER, desc.size, nullptr, GL_STATIC_DRAW));
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
  // complete_ is still false here, so the destructor deletes the name instead of handing it on for
  // reuse.
  if (GlFailed()) {
    buffer->Release();
    return nullptr;
  }
  buffer->complete_ = true;
  return buffer;
}

GlVertexBuffer::~GlVertexBuffer() {
  device_->Forget(this);
  if (name_ && EglContext::Acquire()) {
    if (complete_) {
      device_->GiveBufferName(desc_.size, name_);
    } else {
      GL_CHECK(glDeleteBuffers(1, &name_));
    }
  }
}

d3d::HRESULT GlVertexBuffer::GetDesc(d3d::VertexBufferDesc* desc) {
  if (!desc) return d3d::D3DERR_INVALIDCALL;
  *desc = desc_;
  return d3d::S_OK;
}

d3d::HRESULT GlVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
  if (!data) return d3d::D3DERR_INVALIDCALL;
  *data = nullptr;
  // Testing offset first keeps the subtraction from wrapping: with 100 bytes and offset 40, a size
  // of 60 passes and 61 fails.
  if (isLocked_ || offset > desc_.size || size > desc_.size - offset) return d3d::D3DERR_INVALIDCALL;
  // The whole buffer, as written so far or zero bytes.
  locked_ = device_->TakeLockMemory();
  locked_.assign(desc_.size, 0);
  // Recycled storage may still hold another buffer's vertices, so GL is read only once this buffer
  // has uploaded its own.
  if (written_) {
    if (!EglContext::Acquire()) return d3d::E_FAIL;
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, name_));
    GL_CHECK(glGetBufferSubData(GL_ARRAY_BUFFER, 0, desc_.size, locked_.data()));
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
  }
  isLocked_ = true;
  readOnly_ = (flags & d3d::D3DLOCK_READONLY) != 0;
  *data = locked_.data() + offset;
  return d3d::S_OK;
}

d3d::HRESULT GlVertexBuffer::Unlock() {
  if (!isLocked_) return d3d::D3DERR_INVALIDCALL;
  isLocked_ = false;
  d3d::HRESULT hr = d3d::S_OK;
  // The upload covers the whole buffer, which is why Lock also fills in the bytes outside the
  // requested range.
  if (!readOnly_) hr = Upload(locked_.data());
  device_->KeepLockMemory(std::move(locked_));
  locked_ = {};
  return hr;
}

void GlVertexBuffer::Define() {
  if (written_) return;
  const std::vector<std::uint8_t> zeros(desc_.size, 0);
  Upload(zeros.data());
}

d3d::HRESULT GlVertexBuffer::Upload(const std::uint8_t* bytes) {
  if (!EglContext::Acquire()) return d3d::E_FAIL;
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, name_));
  GL_CHECK(glBufferSubData(GL_ARRAY_BUFFER, 0, desc_.size, bytes));
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
  written_ = true;
  return d3d::S_OK;
}

}  // namespace d3d9_gl
