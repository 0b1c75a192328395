/*
 * Keeps blocks in a list ordered by use, with a hash index of iterators into it and a running
 * total of bytes. A lookup moves its entry to the front; adding a block or lowering the capacity
 * removes entries from the back until the total fits. List, index and total must change together,
 * under the one mutex.
 */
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

std::uint64_t BlockCache::SourceFor(const std::string& identity) {
  const std::lock_guard lock(mutex_);
  // Entries are not removed from sources_, even by Forget, so size() + 1 is a fresh number for a
  // new identity.
  const auto [it, added] = sources_.try_emplace(identity, Source{sources_.size() + 1, 0});
  ++it->second.users;
  return it->second.number;
}

std::shared_ptr<const void> BlockCache::Find(const BlockKey& key) {
  const std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  // Splicing moves the node without invalidating its iterator, so the index stays right.
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->block;
}

void BlockCache::Drop() {
  held_ -= entries_.back().bytes;
  index_.erase(entries_.back().key);
  entries_.pop_back();
}

void BlockCache::SetCapacity(std::size_t capacityBytes) {
  const std::lock_guard lock(mutex_);
  capacity_ = capacityBytes;
  while (held_ > capacity_) Drop();
}

std::shared_ptr<const void> BlockCache::Keep(const BlockKey& key, std::shared_ptr<const void> block,
                                             std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  if (const auto found = index_.find(key); found != index_.end()) return found->second->block;
  // Tested before making room, or an oversized block would empty the cache for nothing. With
  // capacity 100, a block of 30 drops entries until at most 70 bytes are held.
  if (bytes > capacity_) return block;
  while (held_ + bytes > capacity_) Drop();
  entries_.push_front(Entry{key, block, bytes});
  index_[key] = entries_.begin();
  held_ += bytes;
  return block;
}

void BlockCache::Forget(std::uint64_t source) {
  const std::lock_guard lock(mutex_);
  for (auto it = sources_.begin(); it != sources_.end(); ++it) {
    if (it->second.number != source) continue;
    if (--it->second.users > 0) return;
    break;
  }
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

std::size_t BlockCache::capacity() const {
  const std::lock_guard lock(mutex_);
  return capacity_;
}

std::size_t BlockCache::bytesHeld() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

std::size_t BlockCache::blocksHeld() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace host
