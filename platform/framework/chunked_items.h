// The entries of a list control, kept in chunks of a bounded size. An insert or a delete
// moves the entries of one chunk only, so filling a list with thousands of entries at
// sorted positions (most of them near the front) costs no shift of the whole list per
// entry; positions are still plain indices, found through a tree of the chunks' sizes
// (a Fenwick tree), so neither costs a pass over the chunks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vk::fw {

template <class T>
class ChunkedItems {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t index) {
    auto [c, offset] = Locate(index);
    return chunks_[c][offset];
  }
  const T& operator[](size_t index) const {
    auto [c, offset] = Locate(index);
    return chunks_[c][offset];
  }

  const T& back() const { return chunks_.back().back(); }

  // Every entry, in order, as one vector (the container is left empty).
  std::vector<T> take() {
    std::vector<T> all;
    all.reserve(size_);
    for (auto& chunk : chunks_) all.insert(all.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    clear();
    return all;
  }
  // Replaces the contents with `all`, in its order.
  void assign(std::vector<T> all) {
    clear();
    append(std::move(all));
  }

  // Appends `all`, in its order: the last chunk is filled to the size a split leaves,
  // then new chunks of that size follow.
  void append(std::vector<T> all) {
    size_t at = 0;
    if (!chunks_.empty())
      for (std::vector<T>& last = chunks_.back(); at < all.size() && last.size() < kChunk; ++at)
        last.push_back(std::move(all[at]));
    for (; at < all.size(); at += kChunk) {
      size_t end = std::min(all.size(), at + kChunk);
      std::vector<T>& chunk = chunks_.emplace_back();
      chunk.reserve(2 * kChunk);
      chunk.insert(chunk.end(), std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(at)),
                   std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    size_ += all.size();
    Rebuild();
  }

  void clear() {
    chunks_.clear();
    tree_.clear();
    size_ = 0;
  }

  // Inserts before position `index` (size() appends).
  void insert(size_t index, T value) {
    if (chunks_.empty()) {
      chunks_.emplace_back().reserve(kChunk);
      Rebuild();
    }
    if (index >= size_) {
      size_t c = chunks_.size() - 1;
      InsertInChunk(c, chunks_[c].size(), std::move(value));
      return;
    }
    auto [c, offset] = Locate(index);
    InsertInChunk(c, offset, std::move(value));
  }

  void erase(size_t index) {
    auto [c, offset] = Locate(index);
    std::vector<T>& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    if (chunk.empty()) {
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
      Rebuild();
    } else {
      Add(c, -1);
    }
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
    return Before(c) + static_cast<size_t>(at - chunk->begin());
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
  static constexpr size_t kChunk = 32;  // a full chunk splits into two of this size

  // The chunk holding position `index` and the place in it.
  std::pair<size_t, size_t> Locate(size_t index) const {
    // Down the tree: the largest c whose chunks before it hold at most `index` entries.
    size_t c = 0, step = 1;
    while (step * 2 <= chunks_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (c + step <= chunks_.size() && tree_[c + step] <= index) {
        c += step;
        index -= tree_[c];
      }
    }
    return {c, index};
  }

  // How many entries the chunks before chunk `c` hold.
  size_t Before(size_t c) const {
    size_t sum = 0;
    for (size_t i = c; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

  void Add(size_t c, std::ptrdiff_t delta) {
    for (size_t i = c + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] = static_cast<size_t>(static_cast<std::ptrdiff_t>(tree_[i]) + delta);
  }

  void Rebuild() {
    tree_.assign(chunks_.size() + 1, 0);
    for (size_t i = 1; i < tree_.size(); ++i) {
      tree_[i] += chunks_[i - 1].size();
      size_t parent = i + (i & (~i + 1));
      if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
  }

  void InsertInChunk(size_t c, size_t offset, T value) {
    std::vector<T>& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
    ++size_;
    if (chunk.size() < 2 * kChunk) {
      Add(c, 1);
      return;
    }
    std::vector<T> upper;
    upper.reserve(2 * kChunk);
    upper.insert(upper.end(), std::make_move_iterator(chunk.begin() + kChunk), std::make_move_iterator(chunk.end()));
    chunk.erase(chunk.begin() + kChunk, chunk.end());
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
    Rebuild();
  }

  std::vector<std::vector<T>> chunks_;  // none of them empty
  std::vector<size_t> tree_;            // Fenwick tree of the chunk sizes, 1-based
  size_t size_ = 0;
};

}  // namespace vk::fw
