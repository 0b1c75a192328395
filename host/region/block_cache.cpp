#include "host/region/block_cache.h"

#include <utility>

namespace host {

std::size_t BlockCache::KeyHash::operator()(const BlockKey& k) const {
  std::uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.kind)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.column)) + 0x8CB92BA72F3D8DD7ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.row)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

std::shared_ptr<const void> BlockCache::Find(const BlockKey& key) {
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->block;
}

void BlockCache::SetCapacity(std::size_t capacityBytes) {
  capacity_ = capacityBytes;
  while (held_ > capacity_) {
    held_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

void BlockCache::Keep(const BlockKey& key, std::shared_ptr<const void> block, std::size_t bytes) {
  if (bytes > capacity_) return;
  while (held_ + bytes > capacity_) {
    const Entry& last = entries_.back();
    held_ -= last.bytes;
    index_.erase(last.key);
    entries_.pop_back();
  }
  entries_.push_front(Entry{key, std::move(block), bytes});
  index_[key] = entries_.begin();
  held_ += bytes;
}

void BlockCache::Forget(std::uint64_t source) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->key.source == source) {
      held_ -= it->bytes;
      index_.erase(it->key);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace host
