// Reference counting for objects of the Direct3D-style model: one reference
// from the creator, destruction at zero. Not thread-safe, like the objects.
#pragma once

#include <cstdint>

#include "d3d/d3d_ref.h"

namespace d3d {

template <typename Interface>
class RefCounted : public Interface {
 public:
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Destroyed only through Release.
  ~RefCounted() override = default;
  // The references held now, for objects that let tests see it.
  std::uint32_t refs() const { return refs_; }

 private:
  std::uint32_t refs_ = 1;
};

// A new owning reference to an object someone else holds.
template <typename T>
Ref<T> Retain(T* p) {
  if (p) p->AddRef();
  return Ref<T>(p);
}

}  // namespace d3d
