/*
 * Released GL names wait in a queue in the order they came: Give appends and trims from the front,
 * Take searches from the back, and bytes_ stays the sum over the entries kept.
 */
#include "d3d9_gl/recycled_names.h"

#include <algorithm>

namespace d3d9_gl {

GLuint RecycledNames::Take(const StorageShape& shape) {
  // The newest first: its storage is the likeliest still in the caches.
  const auto found = std::find_if(kept_.rbegin(), kept_.rend(), [&](const Kept& k) { return k.shape == shape; });
  if (found == kept_.rend()) return 0;
  const GLuint name = found->name;
  bytes_ -= found->bytes;
  // base() of a reverse iterator points one past its element, so next comes first to erase the
  // found entry itself.
  kept_.erase(std::next(found).base());
  return name;
}

void RecycledNames::Give(const StorageShape& shape, std::size_t bytes, GLuint name) {
  if (bytes > maxBytes_ || maxCount_ == 0) {
    delete_(name);
    return;
  }
  kept_.push_back({shape, bytes, name});
  bytes_ += bytes;
  while (kept_.size() > maxCount_ || bytes_ > maxBytes_) {
    delete_(kept_.front().name);
    bytes_ -= kept_.front().bytes;
    kept_.pop_front();
  }
}

void RecycledNames::DeleteAll() {
  for (const Kept& k : kept_) delete_(k.name);
  kept_.clear();
  bytes_ = 0;
}

}  // namespace d3d9_gl
