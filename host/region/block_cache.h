// A bounded cache of decoded raster blocks (heights, filled heights, map
// pixels), shared by every raster of a region, least recently used first
// out. It holds at most its capacity in blocks: a block still in use
// outside it (a shared_ptr a reader keeps) lives on until that reader lets
// it go, so the readers decide how far above the capacity memory may go
// (each keeps one or two).
//
// One thread uses a cache; nothing in it locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace host {

struct BlockKey {
  std::uint64_t source = 0;  // from NewSource, one per raster
  int kind = 0;              // what the source keeps under this key
  int column = 0, row = 0;
  bool operator==(const BlockKey&) const = default;
};

class BlockCache {
 public:
  explicit BlockCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // A number no other source of this cache has.
  std::uint64_t NewSource() { return ++sources_; }

  // The block under key, made by load when it is not held: load(bytes)
  // returns a std::shared_ptr<const Block> and sets its size in bytes. A block larger than the capacity is
  // returned and not kept. Exceptions from load pass through, and nothing
  // is kept then.
  template <typename Block, typename Load>
  std::shared_ptr<const Block> Get(const BlockKey& key, Load&& load) {
    if (std::shared_ptr<const void> held = Find(key)) return std::static_pointer_cast<const Block>(held);
    std::size_t bytes = 0;
    std::shared_ptr<const Block> block = load(bytes);
    Keep(key, block, bytes);
    return block;
  }

  // Holds at most capacityBytes from now on, the least recently used
  // blocks let go first.
  void SetCapacity(std::size_t capacityBytes);

  // Lets go of every block of a source.
  void Forget(std::uint64_t source);

  std::size_t capacity() const { return capacity_; }
  std::size_t bytesHeld() const { return held_; }
  std::size_t blocksHeld() const { return entries_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const BlockKey& k) const;
  };
  struct Entry {
    BlockKey key;
    std::shared_ptr<const void> block;
    std::size_t bytes;
  };

  std::shared_ptr<const void> Find(const BlockKey& key);
  void Keep(const BlockKey& key, std::shared_ptr<const void> block, std::size_t bytes);

  std::size_t capacity_;
  std::size_t held_ = 0;
  std::uint64_t sources_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<BlockKey, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace host
