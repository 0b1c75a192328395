/*
 * Copies the state of a drawn frame out of a live control and restates it in OpenGL's terms.
 * Capture comes first: CaptureScene reads the device's settings back and takes the chunks in view
 * through CaptureChunk. Conversion then works on those copies without the device, GlSceneOf
 * producing the uniforms and GlChunkOf the layout of one chunk. MakeReferenceFrame joins both
 * conversions, while ForEachLoadedChunk captures and converts chunk by chunk.
 */
#include "bench/frame_scene.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "control/terrain3d_ctrl_impl.h"
#include "d3dx/math.h"

namespace bench {

namespace {

void Check(d3d::HRESULT hr, const char* what) {
  if (d3d::Failed(hr)) throw std::runtime_error(std::string("cannot read the control's ") + what);
}

std::uint32_t State(d3d::Device& device, d3d::RenderState state) {
  std::uint32_t value = 0;
  Check(device.GetRenderState(state, &value), "render states");
  return value;
}

struct TexelFormat {
  GLint internalFormat;
  GLenum format, type;
};

// Direct3D names channels from the high bits down. GL_BGRA with a _REV type puts blue in the
// lowest bits, so 0x00FF0000 is red in both; R5G6B5 needs no reversal because
// GL_UNSIGNED_SHORT_5_6_5 already starts at the top. The unused X bits land in alpha.
TexelFormat GlFormatOf(d3d::Format format) {
  switch (format) {
    case d3d::D3DFMT_X4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case d3d::D3DFMT_X1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case d3d::D3DFMT_R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case d3d::D3DFMT_X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    default: throw std::runtime_error("the floor draws no texture of format " + std::to_string(format));
  }
}

}  // namespace

SceneChunk CaptureChunk(const terrain::TerrainChunk& chunk) {
  SceneChunk out;
  out.strips = chunk.StripCount;
  // Each sample along a strip contributes two vertices, so 65 samples give 130.
  out.verticesPerStrip = chunk.SamplesPerStrip * 2;
  d3d::VertexBufferDesc bufferDesc;
  Check(chunk.VertexBuffer->GetDesc(&bufferDesc), "vertex buffer");
  void* data = nullptr;
  // Offset and size 0 lock the whole buffer. The pointer holds only until Unlock, so the bytes are
  // copied before it.
  Check(chunk.VertexBuffer->Lock(0, 0, &data, d3d::D3DLOCK_READONLY), "vertex buffer");
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.vertices.assign(bytes, bytes + bufferDesc.size);
  chunk.VertexBuffer->Unlock();

  d3d::SurfaceDesc level;
  Check(chunk.Texture->GetLevelDesc(0, &level), "texture");
  out.format = level.format;
  out.textureWidth = level.width;
  out.textureHeight = level.height;
  d3d::LockedRect locked;
  Check(chunk.Texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), "texture");
  const auto pitch = static_cast<std::size_t>(locked.pitch);
  // Locked rows may be padded, so reading steps by pitch and writing by row. For 3 texels of 2
  // bytes, row is 6; with a pitch of 8, the second row is read from byte 8 and stored at byte 6.
  const std::size_t row = static_cast<std::size_t>(level.width) * d3d::BytesPerPixel(level.format);
  out.texels.resize(row * level.height);
  for (std::uint32_t y = 0; y < level.height; ++y)
    std::memcpy(out.texels.data() + y * row, static_cast<const std::uint8_t*>(locked.bits) + y * pitch, row);
  chunk.Texture->UnlockRect(0);
  return out;
}

FrameScene CaptureScene(const control::CTerrain3DCtrl& face) {
  const control::Terrain3DCtrlImpl& control = control::ImplOf(face);
  d3d::Device* device = control.Graphics().Device.get();
  if (!device) throw std::runtime_error("the control has no device");
  FrameScene scene;
  const platform::Rect& client = control.ClientRectangle();
  scene.width = client.right - client.left;
  scene.height = client.bottom - client.top;
  Check(device->GetTransform(d3d::D3DTS_WORLD, &scene.world), "transforms");
  Check(device->GetTransform(d3d::D3DTS_VIEW, &scene.view), "transforms");
  Check(device->GetTransform(d3d::D3DTS_PROJECTION, &scene.projection), "transforms");
  Check(device->GetLight(0, &scene.sun), "light");
  Check(device->GetMaterial(&scene.material), "material");
  scene.ambient = State(*device, d3d::D3DRS_AMBIENT);
  scene.lighting = State(*device, d3d::D3DRS_LIGHTING) != 0;
  scene.cullMode = State(*device, d3d::D3DRS_CULLMODE);
  // The reference draws the terrain as the control's settings leave it:
  // solid, depth-tested, normals as built, colours from the material.
  if (State(*device, d3d::D3DRS_FILLMODE) != d3d::D3DFILL_SOLID || State(*device, d3d::D3DRS_NORMALIZENORMALS) ||
      State(*device, d3d::D3DRS_COLORVERTEX) || State(*device, d3d::D3DRS_ZENABLE) == d3d::D3DZB_FALSE ||
      State(*device, d3d::D3DRS_ZFUNC) != d3d::D3DCMP_LESSEQUAL || !State(*device, d3d::D3DRS_ZWRITEENABLE) ||
      scene.sun.type != d3d::D3DLIGHT_DIRECTIONAL)
    throw std::runtime_error("the frame uses a state the reference does not draw");
  scene.sky = control.Sky().SkyClearColour();
  // CaptureChunk dereferences both resources without a test, so a chunk lacking either must be
  // skipped here.
  for (const auto& [key, chunk] : control.Terrain().Chunks())
    if (chunk.InView && chunk.VertexBuffer && chunk.Texture) scene.chunks.push_back(CaptureChunk(chunk));
  return scene;
}

// Walks the map twice, chunks in view first: with A out of view and B and C in view, use receives
// B, C, A. Each GlChunk is a temporary, so its bytes are freed before the next capture unless use
// keeps them.
void ForEachLoadedChunk(const control::CTerrain3DCtrl& face, const std::function<void(GlChunk)>& use) {
  const auto& chunks = control::ImplOf(face).Terrain().Chunks();
  for (const bool inView : {true, false})
    for (const auto& [key, chunk] : chunks)
      if (chunk.InView == inView && chunk.VertexBuffer && chunk.Texture) use(GlChunkOf(CaptureChunk(chunk), inView));
}

// The control's matrices are Direct3D's row-vector ones; uploaded as they
// are, GLSL reads their transposes, so M * v there is v * M here.
GlScene GlSceneOf(const FrameScene& scene) {
  GlScene gl;
  gl.width = scene.width;
  gl.height = scene.height;
  d3d::Matrix worldView, inverse;
  // Row vectors meet the leftmost matrix first, so world must come before view.
  d3dx::MatrixMultiply(&worldView, &scene.world, &scene.view);
  // Row by row copying puts the translation, row 3, at elements 12 to 14, where GLSL reads its
  // fourth column.
  std::memcpy(gl.worldView, &worldView.m[0][0], sizeof gl.worldView);
  std::memcpy(gl.projection, &scene.projection.m[0][0], sizeof gl.projection);
  // Normals go by the inverse transpose of the world-view's upper 3 x 3.
  d3dx::MatrixInverse(&inverse, nullptr, &worldView);
  // The swapped indices do the transposing: element 1 of the result is inverse.m[1][0].
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gl.normalMatrix[3 * i + j] = inverse.m[j][i];

  // The light's direction is in world space; lighting is in view space.
  const d3d::Vector3& d = scene.sun.direction;
  // A direction must not be moved, so the view's translation row is left out of the sum.
  for (int j = 0; j < 3; ++j)
    gl.toLight[j] = d.x * scene.view.m[0][j] + d.y * scene.view.m[1][j] + d.z * scene.view.m[2][j];
  const float length =
      std::sqrt(gl.toLight[0] * gl.toLight[0] + gl.toLight[1] * gl.toLight[1] + gl.toLight[2] * gl.toLight[2]);
  // The light's direction points away from it and shading wants the way back, hence the minus
  // sign. With an identity view, (0, 0, -2) becomes (0, 0, 1).
  for (float& v : gl.toLight) v = -v / length;

  const d3d::Material& m = scene.material;
  const d3d::Light& l = scene.sun;
  // The packed colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00804020
  // gives about 0.50, 0.25 and 0.13.
  const float ambient[3] = {static_cast<float>((scene.ambient >> 16) & 0xFFu) / 255.0f,
                            static_cast<float>((scene.ambient >> 8) & 0xFFu) / 255.0f,
                            static_cast<float>(scene.ambient & 0xFFu) / 255.0f};
  const float materialAmbient[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
  const float materialEmissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
  const float lightAmbient[3] = {l.ambient.r, l.ambient.g, l.ambient.b};
  const float materialDiffuse[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b};
  const float lightDiffuse[3] = {l.diffuse.r, l.diffuse.g, l.diffuse.b};
  for (int j = 0; j < 3; ++j) {
    // This is the part of the light that does not depend on the normal; the material's ambient
    // colour scales both the global ambient and the sun's own. With lighting off, 1 here and 0 in
    // diffuse leave nothing for the normal to change.
    gl.lit[j] = scene.lighting
                    ? materialEmissive[j] + materialAmbient[j] * ambient[j] + materialAmbient[j] * lightAmbient[j]
                    : 1.0f;
    gl.diffuse[j] = scene.lighting ? materialDiffuse[j] * lightDiffuse[j] : 0.0f;
  }

  // The y flip turns Direct3D's clockwise on screen into counter-clockwise
  // in GL's window coordinates, as in the control's module.
  gl.cull = scene.cullMode != d3d::D3DCULL_NONE;
  // The state names the winding to discard. D3DCULL_CW therefore keeps counter-clockwise
  // triangles, which the flip makes clockwise. For D3DCULL_NONE the value has no effect, as cull
  // is false.
  gl.frontFace = scene.cullMode == d3d::D3DCULL_CW ? GL_CW : GL_CCW;
  const d3d::Color s = scene.sky;
  gl.sky[0] = static_cast<float>((s >> 16) & 0xFFu) / 255.0f;
  gl.sky[1] = static_cast<float>((s >> 8) & 0xFFu) / 255.0f;
  gl.sky[2] = static_cast<float>(s & 0xFFu) / 255.0f;
  gl.sky[3] = static_cast<float>(s >> 24) / 255.0f;
  return gl;
}

// Taking the chunk by value lets a caller move it in, so the byte vectors change owner without
// being copied.
GlChunk GlChunkOf(SceneChunk c, bool drawn) {
  GlChunk gl;
  gl.vertices = std::move(c.vertices);
  gl.stride = sizeof(terrain::TerrainChunk::Vertex);
  // Stride and offsets come from the vertex struct itself, so they follow a change in its layout.
  gl.positionOffset = offsetof(terrain::TerrainChunk::Vertex, x);
  gl.normalOffset = offsetof(terrain::TerrainChunk::Vertex, nx);
  gl.texCoordOffset = offsetof(terrain::TerrainChunk::Vertex, u);
  gl.strips = c.strips;
  gl.verticesPerStrip = c.verticesPerStrip;
  gl.texels = std::move(c.texels);
  const TexelFormat f = GlFormatOf(c.format);
  gl.internalFormat = f.internalFormat;
  gl.format = f.format;
  gl.type = f.type;
  gl.textureWidth = static_cast<GLsizei>(c.textureWidth);
  gl.textureHeight = static_cast<GLsizei>(c.textureHeight);
  gl.drawn = drawn;
  return gl;
}

// Owning the scene allows each chunk's bytes to be moved out in turn. The drawn flag keeps its
// default of true, which suits a scene from CaptureScene, whose chunks were all in view.
std::unique_ptr<ReferenceFrame> MakeReferenceFrame(ReferenceContext& context, FrameScene scene, const Overlay* overlay) {
  auto frame = std::make_unique<ReferenceFrame>(context, GlSceneOf(scene), overlay);
  for (SceneChunk& chunk : scene.chunks) frame->Add(GlChunkOf(std::move(chunk)));
  return frame;
}

}  // namespace bench
