// Reference counting shared by every object of this module: one reference
// from the creator, destruction at zero.
#pragma once

#include <cstdint>

#include "d3d/d3d_ref.h"

namespace d3d9_gl {

template <typename Interface>
class RefCounted : public Interface {
 public:
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::uint32_t refs_ = 1;
};

}  // namespace d3d9_gl

namespace d3d9_gl {

// A new owning reference to an object someone else holds.
template <typename T>
d3d::Ref<T> Retain(T* p) {
  if (p) p->AddRef();
  return d3d::Ref<T>(p);
}

}  // namespace d3d9_gl
