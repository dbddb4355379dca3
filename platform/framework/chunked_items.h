// The entries of a list control, kept in chunks of a bounded size. An insert or a delete
// moves the entries of one chunk only, so filling a list with thousands of entries at
// sorted positions (most of them near the front) costs no shift of the whole list per
// entry; positions are still plain indices, found through the chunks' start offsets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vk::fw {

template <class T>
class ChunkedItems {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t index) {
    size_t c = ChunkOf(index);
    return chunks_[c][index - starts_[c]];
  }
  const T& operator[](size_t index) const {
    size_t c = ChunkOf(index);
    return chunks_[c][index - starts_[c]];
  }

  void clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
  }

  // Inserts before position `index` (size() appends).
  void insert(size_t index, T value) {
    if (chunks_.empty()) {
      chunks_.emplace_back().reserve(kChunk);
      starts_.push_back(0);
    }
    size_t c = index >= size_ ? chunks_.size() - 1 : ChunkOf(index);
    InsertInChunk(c, index - starts_[c], std::move(value));
  }

  void erase(size_t index) {
    size_t c = ChunkOf(index);
    std::vector<T>& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(index - starts_[c]));
    --size_;
    if (chunk.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(c));
    }
    for (size_t i = c; i < starts_.size(); ++i) starts_[i] = i == 0 ? 0 : starts_[i - 1] + chunks_[i - 1].size();
  }

  // The position after every entry that `after(entry)` says comes at or before the new
  // one, for entries kept in that order (the upper bound): equal keys keep their order
  // of insertion. `after(e)` is true when `e` sorts strictly after the new entry.
  template <class After>
  size_t UpperBound(After after) const {
    // The first chunk whose last entry sorts after the new one holds the position.
    auto chunk = std::partition_point(chunks_.begin(), chunks_.end(),
                                      [&](const std::vector<T>& ch) { return !after(ch.back()); });
    if (chunk == chunks_.end()) return size_;
    auto at = std::partition_point(chunk->begin(), chunk->end(), [&](const T& e) { return !after(e); });
    size_t c = static_cast<size_t>(chunk - chunks_.begin());
    return starts_[c] + static_cast<size_t>(at - chunk->begin());
  }

  template <class F>
  void ForEach(F f) {
    for (auto& chunk : chunks_)
      for (T& e : chunk) f(e);
  }
  template <class F>
  void ForEach(F f) const {
    for (const auto& chunk : chunks_)
      for (const T& e : chunk) f(e);
  }

 private:
  static constexpr size_t kChunk = 64;  // a full chunk splits into two of this size

  size_t ChunkOf(size_t index) const {
    // The last chunk that starts at or before `index`.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
    return static_cast<size_t>(it - starts_.begin()) - 1;
  }

  void InsertInChunk(size_t c, size_t offset, T value) {
    std::vector<T>& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    ++size_;
    for (size_t i = c + 1; i < starts_.size(); ++i) ++starts_[i];
    if (chunk.size() < 2 * kChunk) return;
    std::vector<T> upper;
    upper.reserve(2 * kChunk);
    upper.insert(upper.end(), std::make_move_iterator(chunk.begin() + kChunk), std::make_move_iterator(chunk.end()));
    chunk.erase(chunk.begin() + kChunk, chunk.end());
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c) + 1, starts_[c] + kChunk);
  }

  std::vector<std::vector<T>> chunks_;  // none of them empty
  std::vector<size_t> starts_;          // index of each chunk's first entry
  size_t size_ = 0;
};

}  // namespace vk::fw
