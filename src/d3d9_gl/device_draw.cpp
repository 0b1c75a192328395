// DrawPrimitive: the vertex layout from the FVF, and the GL state that
// stands for Direct3D's depth, cull, fill and sampler states.
#include <cstddef>

#include "d3d9_gl/device.h"
#include "d3d9_gl/egl_context.h"
#include "d3d9_gl/texture.h"
#include "d3d9_gl/vertex_buffer.h"

namespace d3d9_gl {

namespace {

constexpr std::uint32_t kPositionMask = 0x00E;
constexpr std::uint32_t kTexCountMask = 0xF00;
constexpr std::uint32_t kDrawableFvfBits = d3d::D3DFVF_XYZ | d3d::D3DFVF_NORMAL | d3d::D3DFVF_DIFFUSE | kTexCountMask;

struct VertexLayout {
  std::uint32_t size = 0;
  int normal = -1, diffuse = -1, texCoord = -1;
};

// Only untransformed positions, normals, the diffuse colour and 2D texture
// coordinates (the first set is used) are drawn.
bool LayoutOf(std::uint32_t fvf, VertexLayout* layout) {
  if ((fvf & kPositionMask) != d3d::D3DFVF_XYZ || (fvf & ~kDrawableFvfBits) != 0) return false;
  std::uint32_t offset = 12;
  if (fvf & d3d::D3DFVF_NORMAL) {
    layout->normal = static_cast<int>(offset);
    offset += 12;
  }
  if (fvf & d3d::D3DFVF_DIFFUSE) {
    layout->diffuse = static_cast<int>(offset);
    offset += 4;
  }
  const std::uint32_t texSets = (fvf & kTexCountMask) >> 8;
  if (texSets > 0) layout->texCoord = static_cast<int>(offset);
  offset += 8 * texSets;
  layout->size = offset;
  return true;
}

bool VertexCount(d3d::PrimitiveType type, std::uint32_t primitives, GLenum* mode, std::uint64_t* count) {
  const std::uint64_t n = primitives;
  switch (type) {
    case d3d::D3DPT_POINTLIST: *mode = GL_POINTS; *count = n; return true;
    case d3d::D3DPT_LINELIST: *mode = GL_LINES; *count = 2 * n; return true;
    case d3d::D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *count = n + 1; return true;
    case d3d::D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *count = 3 * n; return true;
    case d3d::D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *count = n + 2; return true;
    case d3d::D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *count = n + 2; return true;
    default: return false;
  }
}

GLenum DepthFunction(std::uint32_t compare) {
  switch (compare) {
    case d3d::D3DCMP_NEVER: return GL_NEVER;
    case d3d::D3DCMP_LESS: return GL_LESS;
    case d3d::D3DCMP_EQUAL: return GL_EQUAL;
    case d3d::D3DCMP_GREATER: return GL_GREATER;
    case d3d::D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case d3d::D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    case d3d::D3DCMP_ALWAYS: return GL_ALWAYS;
    default: return GL_LEQUAL;
  }
}

GLint Address(std::uint32_t address) {
  switch (address) {
    case d3d::D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case d3d::D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

GLint MinFilter(const SamplerStage& s) {
  const bool linear = s.minFilter >= d3d::D3DTEXF_LINEAR;
  if (s.mipFilter == d3d::D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (s.mipFilter == d3d::D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

void Attribute(GLuint location, GLint size, GLenum type, GLboolean normalise, std::uint32_t stride,
               std::uint64_t offset) {
  GL_CHECK(glEnableVertexAttribArray(location));
  GL_CHECK(glVertexAttribPointer(location, size, type, normalise, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset))));
}

// The device whose draw set the context's framebuffer and raster states,
// while nothing else has changed them since. The process's one context is
// shared by every device.
const GlDevice* lastDrawer = nullptr;

}  // namespace

void GlDevice::ForgetContextState() { lastDrawer = nullptr; }

void GlDevice::ApplyRasterState() {
  backBuffer_.Bind();
  const auto& rs = state_.renderStates;
  if (rs[d3d::D3DRS_ZENABLE] != d3d::D3DZB_FALSE && backBuffer_.hasDepth()) {
    GL_CHECK(glEnable(GL_DEPTH_TEST));
    GL_CHECK(glDepthFunc(DepthFunction(rs[d3d::D3DRS_ZFUNC])));
    GL_CHECK(glDepthMask(rs[d3d::D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE));
  } else {
    GL_CHECK(glDisable(GL_DEPTH_TEST));
  }
  // The pipeline flips y, so a triangle clockwise on screen is
  // counter-clockwise in GL's window coordinates.
  switch (rs[d3d::D3DRS_CULLMODE]) {
    case d3d::D3DCULL_CW:
      GL_CHECK(glEnable(GL_CULL_FACE));
      GL_CHECK(glFrontFace(GL_CW));
      GL_CHECK(glCullFace(GL_BACK));
      break;
    case d3d::D3DCULL_CCW:
      GL_CHECK(glEnable(GL_CULL_FACE));
      GL_CHECK(glFrontFace(GL_CCW));
      GL_CHECK(glCullFace(GL_BACK));
      break;
    default: GL_CHECK(glDisable(GL_CULL_FACE)); break;
  }
  const std::uint32_t fill = rs[d3d::D3DRS_FILLMODE];
  GL_CHECK(glPolygonMode(GL_FRONT_AND_BACK, fill == d3d::D3DFILL_POINT       ? GL_POINT
                                            : fill == d3d::D3DFILL_WIREFRAME ? GL_LINE
                                                                             : GL_FILL));
  GL_CHECK(glDisable(GL_BLEND));
  GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
}

d3d::HRESULT GlDevice::DrawPrimitive(d3d::PrimitiveType type, std::uint32_t startVertex,
                                     std::uint32_t primitiveCount) {
  GLenum mode = 0;
  std::uint64_t count = 0;
  VertexLayout layout;
  if (!inScene_ || !stream_ || primitiveCount == 0 || !VertexCount(type, primitiveCount, &mode, &count) ||
      !LayoutOf(fvf_, &layout) || streamStride_ < layout.size) {
    return d3d::D3DERR_INVALIDCALL;
  }
  const std::uint64_t end = streamOffset_ + (startVertex + count - 1) * streamStride_ + layout.size;
  if (end > stream_->size()) return d3d::D3DERR_INVALIDCALL;
  // A fill held in memory was made before this draw and goes under it.
  if (pending_.pending() && !ApplyPending()) return d3d::E_FAIL;
  // Asking EGL for the current context is a system call: once a scene, not
  // once for each of a frame's thousands of strips.
  if (!sceneHasContext_) {
    if (!EglContext::Acquire()) return d3d::E_FAIL;
    sceneHasContext_ = true;
  }

  // First, as uploading bytes binds what they go to.
  if (texture_) texture_->Define();
  stream_->Define();

  // What the context holds stays as this device's last draw left it until
  // something else uses the context: the framebuffer, depth, cull, fill
  // and mask states are set again only then or when the render states
  // changed, and the bindings only then or when they changed, which for
  // the strips of a chunk is never.
  const bool contextChanged = lastDrawer != this;
  if (contextChanged || rasterVersion_ != stateVersion_) {
    ApplyRasterState();
    lastDrawer = this;
    rasterVersion_ = stateVersion_;
  }
  if (contextChanged) {
    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glBindSampler(0, sampler_));
    GL_CHECK(glBindVertexArray(vertexArray_));
    program_.ContextChanged();
  }
  const GLuint texture = texture_ ? texture_->name() : 0;
  if (contextChanged || boundTexture_ != texture) {
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
    boundTexture_ = texture;
  }
  // The sampler and the vertex array are this device's alone.
  const SamplerStage& s = state_.sampler0;
  if (!samplerSet_ || !(setSampler_ == s)) {
    GL_CHECK(glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, Address(s.addressU)));
    GL_CHECK(glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, Address(s.addressV)));
    GL_CHECK(glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                                 s.magFilter >= d3d::D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST));
    GL_CHECK(glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, MinFilter(s)));
    setSampler_ = s;
    samplerSet_ = true;
  }

  const StreamBinding binding{stream_, streamOffset_, streamStride_, fvf_};
  if (!(setStream_ == binding)) {
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, stream_->name()));
    const std::uint64_t base = streamOffset_;
    Attribute(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, streamStride_, base);
    if (layout.normal >= 0) {
      Attribute(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, streamStride_,
                base + static_cast<std::uint64_t>(layout.normal));
    } else {
      GL_CHECK(glDisableVertexAttribArray(kNormalAttribute));
    }
    if (layout.diffuse >= 0) {
      // D3DCOLOR is B, G, R, A in memory: GL_BGRA reads it as such.
      Attribute(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, streamStride_,
                base + static_cast<std::uint64_t>(layout.diffuse));
    } else {
      GL_CHECK(glDisableVertexAttribArray(kDiffuseAttribute));
    }
    if (layout.texCoord >= 0) {
      Attribute(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, streamStride_,
                base + static_cast<std::uint64_t>(layout.texCoord));
    } else {
      GL_CHECK(glDisableVertexAttribArray(kTexCoordAttribute));
      GL_CHECK(glVertexAttrib2f(kTexCoordAttribute, 0, 0));
    }
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
    setStream_ = binding;
  }

  DrawInputs inputs;
  inputs.hasNormal = layout.normal >= 0;
  inputs.hasDiffuse = layout.diffuse >= 0;
  inputs.hasTexCoord = layout.texCoord >= 0;
  inputs.hasTexture = texture_ != nullptr;
  inputs.textureAlphaIsOne = texture_ && texture_->glFormat().alphaIsOne;
  inputs.remapDepth = remapDepth_;
  inputs.opaqueTarget = opaqueBackBuffer_;
  if (!program_.Apply(state_, stateVersion_, inputs)) return d3d::E_FAIL;

  GL_CHECK(glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(count)));
  return !GlFailed() ? d3d::S_OK : d3d::E_FAIL;
}

}  // namespace d3d9_gl
