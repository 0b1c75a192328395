// Present into a window's picture, and the back buffer as a surface:
// locks that write back and device contexts drawing on it.
#include <gtest/gtest.h>

#include "d3d9_gl/gl_module.h"
#include "platform/device_context.h"
#include "platform/window_system.h"

namespace d3d9_gl_test {
namespace {

// Checks what Present puts into a window's picture and how the back buffer behaves when it is
// locked or drawn on through a device context. The fixture makes a 40x30 window and a Direct3D
// object but no device, since the tests choose their own present parameters. Results are read from
// the window's picture, which shows drawing only after Present, or from a lock on the back buffer.
class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    direct3d_ = CreateDirect3D();
    ASSERT_TRUE(direct3d_);
    window_ = windows_.CreateWindow(nullptr, 40, 30);
  }

  // The parameters are a copy, so the values CreateDevice fills in are lost to the caller. A test
  // that needs to see them has to call CreateDevice itself.
  d3d::HRESULT Create(d3d::PresentParameters p) {
    return direct3d_->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, window_,
                                   d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device_.Receive());
  }

  // Members are destroyed in reverse order: the device goes first, then the Direct3D object, and
  // the window system last, so the device never outlives its window.
  platform::WindowSystem windows_;
  platform::HWND window_ = 0;
  d3d::Ref<d3d::Direct3D> direct3d_;
  d3d::Ref<d3d::Device> device_;
};

TEST_F(PresentTest, BackBufferTakesTheFocusWindowSizeAndPresentsIntoItsPicture) {
  d3d::PresentParameters p = WindowedParameters(0, 0, true);
  // UNKNOWN leaves the format to the module as size 0 leaves the size; both choices are written
  // back into p.
  p.backBufferFormat = d3d::D3DFMT_UNKNOWN;
  ASSERT_EQ(direct3d_->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, window_,
                                    d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device_.Receive()),
            d3d::S_OK);
  EXPECT_EQ(p.backBufferWidth, 40u);
  EXPECT_EQ(p.backBufferHeight, 30u);
  EXPECT_EQ(p.backBufferFormat, d3d::D3DFMT_X8R8G8B8);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  d3d::SurfaceDesc desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.width, 40u);
  EXPECT_EQ(desc.height, 30u);

  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  // Right and bottom edges are exclusive, so rows 0 to 2 turn red and row 3 keeps the clear
  // colour. A picture presented upside down would show red in row 29.
  const d3d::Rect top{0, 0, 40, 3};
  device_->ColorFill(back.get(), &top, 0xFFFF0000u);
  ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), d3d::S_OK);
  const platform::Bitmap& picture = *windows_.Picture(window_);
  EXPECT_EQ(picture.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(picture.At(39, 2), 0xFFFF0000u);
  EXPECT_EQ(picture.At(39, 3), 0xFF102030u);
  EXPECT_EQ(picture.At(0, 29), 0xFF102030u);
}

TEST_F(PresentTest, LargerBackBufferIsStretchedIntoTheWindow) {
  ASSERT_EQ(Create(WindowedParameters(80, 60, false)), d3d::S_OK);
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  // 80x60 halves to 40x30. Source rows 28 and 29 make row 14, the last red one, and rows 30 and 31
  // make row 15, the first blue one.
  const d3d::Rect topHalf{0, 0, 80, 30};
  device_->Clear(1, &topHalf, d3d::D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), d3d::S_OK);
  const platform::Bitmap& picture = *windows_.Picture(window_);
  ASSERT_EQ(picture.width, 40);
  EXPECT_EQ(picture.At(20, 14), 0xFFFF0000u);
  EXPECT_EQ(picture.At(20, 15), 0xFF0000FFu);
}

TEST_F(PresentTest, DestinationWindowOverridesTheFocusWindow) {
  const platform::HWND other = windows_.CreateWindow(nullptr, 8, 8);
  ASSERT_EQ(Create(WindowedParameters(8, 8, false)), d3d::S_OK);
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  const std::uint32_t before = windows_.Picture(window_)->At(0, 0);
  ASSERT_EQ(device_->Present(nullptr, nullptr, other, nullptr), d3d::S_OK);
  EXPECT_EQ(windows_.Picture(other)->At(7, 7), 0xFF00FF00u);
  EXPECT_EQ(windows_.Picture(window_)->At(0, 0), before);
  // A handle that belongs to no window is a wrong call; Present does not fall back to the focus
  // window.
  EXPECT_EQ(device_->Present(nullptr, nullptr, 0x7FFFFFF0u, nullptr), d3d::D3DERR_INVALIDCALL);
}

TEST_F(PresentTest, BackBufferLockWritesBackOnUnlock) {
  ASSERT_EQ(Create(WindowedParameters(16, 16, false)), d3d::S_OK);
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  const d3d::Rect area{4, 2, 8, 6};
  d3d::LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, &area, 0), d3d::S_OK);
  // bits point at the rectangle's top-left pixel.
  static_cast<std::uint32_t*>(locked.bits)[0] = 0xFF123456u;
  // A second lock is refused while the first is open, and the first stays valid: the unlock below
  // still succeeds. Another unlock, with nothing locked, is refused.
  EXPECT_EQ(back->LockRect(&locked, nullptr, 0), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(back->UnlockRect(), d3d::S_OK);
  EXPECT_EQ(back->UnlockRect(), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), d3d::S_OK);
  const platform::Bitmap& picture = *windows_.Picture(window_);
  // Gives x = 160 / 16 + 1 = 11 and y = 60 / 16 + 1 = 4 in integers. Source row 2 begins at 3.75
  // in the window, so without the + 1 row 3 would still show source row 1. Multiplying first
  // matters: 40 / 16 alone would be cut to 2.
  const int x = 4 * 40 / 16 + 1, y = 2 * 30 / 16 + 1;  // inside pixel (4, 2) once stretched
  EXPECT_EQ(picture.At(x, y), 0xFF123456u);
  EXPECT_EQ(picture.At(0, 0), 0xFF000000u);
}

TEST_F(PresentTest, DeviceContextDrawsOnTheBackBuffer) {
  ASSERT_EQ(Create(WindowedParameters(16, 16, false)), d3d::S_OK);
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  d3d::HDC dc = nullptr;
  ASSERT_EQ(back->GetDC(&dc), d3d::S_OK);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->width(), 16);
  EXPECT_EQ(dc->GetPixel(0, 0), 0u);  // the DC starts from the surface's pixels
  dc->FillRect({0, 0, 4, 4}, platform::Brush{platform::Rgb(255, 0, 0)});
  // Only one device context may be out at a time. The release below uses the same variable, so the
  // refused call is expected to leave dc unchanged.
  EXPECT_EQ(back->GetDC(&dc), d3d::D3DERR_INVALIDCALL);
  ASSERT_EQ(back->ReleaseDC(dc), d3d::S_OK);
  d3d::LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
  const auto* pixels = static_cast<const std::uint32_t*>(locked.bits);
  // The index assumes rows of 16 pixels without padding. (3, 3) is the last filled pixel and (4,
  // 3) the first outside; the mask ignores alpha, which the fill colour does not specify.
  EXPECT_EQ(pixels[3 * 16 + 3] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(pixels[3 * 16 + 4] & 0xFFFFFFu, 0u);
  back->UnlockRect();
}

}  // namespace
}  // namespace d3d9_gl_test
