// A bounded cache of decoded raster blocks (heights, filled heights, map
// pixels), shared by every raster of a region, least recently used first
// out. It holds at most its capacity in blocks: a block still in use
// outside it (a shared_ptr a reader keeps) lives on until that reader lets
// it go, so the readers decide how far above the capacity memory may go
// (each keeps one or two).
//
// Threads: the region's rasters and their copies on worker threads share
// one cache, each call under its lock. A block is made outside the lock,
// so two threads that miss the same block at once both make it (the same
// cells), and the first kept stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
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

  // The number of the source of that identity, the same for every raster
  // that reads the same cells (a raster and its copies on other threads),
  // and another for any other; each call counts one user more.
  std::uint64_t SourceFor(const std::string& identity);

  // The block under key, made by load when it is not held: load(bytes)
  // returns a std::shared_ptr<const Block> and sets its size in bytes. A block larger than the capacity is
  // returned and not kept. Exceptions from load pass through, and nothing
  // is kept then.
  template <typename Block, typename Load>
  std::shared_ptr<const Block> Get(const BlockKey& key, Load&& load) {
    if (std::shared_ptr<const void> held = Find(key)) return std::static_pointer_cast<const Block>(held);
    std::size_t bytes = 0;
    std::shared_ptr<const Block> block = load(bytes);
    return std::static_pointer_cast<const Block>(Keep(key, std::move(block), bytes));
  }

  // Holds at most capacityBytes from now on, the least recently used
  // blocks let go first.
  void SetCapacity(std::size_t capacityBytes);

  // One user of a source fewer; with the last, every block of it goes.
  void Forget(std::uint64_t source);

  std::size_t capacity() const;
  std::size_t bytesHeld() const;
  std::size_t blocksHeld() const;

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
  // The block kept under key: block, or one another thread kept first.
  std::shared_ptr<const void> Keep(const BlockKey& key, std::shared_ptr<const void> block, std::size_t bytes);
  void Drop();  // the least recently used block; with mutex_ held

  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::size_t held_ = 0;
  struct Source {
    std::uint64_t number;
    int users;
  };
  std::unordered_map<std::string, Source> sources_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<BlockKey, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace host
