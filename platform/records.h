// The records the system services fill: tasks, modules and the fixed block of a version
// resource. Plain values, so the rules that read them need nothing but this header.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "platform/types.h"

struct TASKENTRY {
  DWORD dwSize = 40;
  HTASK hTask = 0;
  std::string szModule;
  // Host bookkeeping for TaskNext: position of this record in the walk.
  size_t walkIndex = 0;
};

struct MODULEENTRY {
  DWORD dwSize = 276;
  std::string szModule;
  HMODULE hModule = 0;
  WORD wcUsage = 0;
  std::string szExePath;
  WORD wNext = 0;
  // Host bookkeeping for ModuleNext: position of this record in the walk.
  size_t walkIndex = 0;
};

// The fixed file-information block of a version resource (published layout, 52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

namespace vk {

// The file name of a path: what follows the last of `separators` (the whole path when it
// has none).
constexpr std::string_view FileNameOf(std::string_view path, std::string_view separators) {
  // One separator is one backward search; a set is looked up at every byte.
  size_t at = separators.size() == 1 ? path.rfind(separators[0]) : path.find_last_of(separators);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// A byte as the list order weighs it: ASCII letters folded to lower case.
constexpr unsigned char ListOrderFold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// The first position at or after `from` where `a` and `b` differ in the list order (ASCII
// letters folded to one case), or the end of the shorter one. Equal bytes are equal in any
// case: the first byte that differs is found eight bytes at a time, and only there are the
// two folded.
inline size_t ListOrderMismatch(std::string_view a, std::string_view b, size_t from = 0) {
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = std::min(a.size(), b.size());
  size_t i = from;
  for (;;) {
    if constexpr (std::endian::native == std::endian::little) {
      for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        if (x != y) {
          i += static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
          break;
        }
      }
    }
    while (i < n && pa[i] == pb[i]) ++i;
    if (i >= n) return n;
    if (ListOrderFold(pa[i]) != ListOrderFold(pb[i])) return i;
    ++i;
  }
}

// The order a sorted list control keeps, which the pages' records of their lists keep too:
// ASCII letters folded to one case, every other byte compared as unsigned. Negative, zero
// or positive, as strcmp answers.
inline int CompareListOrder(std::string_view a, std::string_view b) {
  size_t i = ListOrderMismatch(a, b);
  if (i < a.size() && i < b.size())
    return ListOrderFold(static_cast<unsigned char>(a[i])) < ListOrderFold(static_cast<unsigned char>(b[i])) ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace detail {

// The byte of `text` at `depth` as the list order weighs it, plus one; 0 past its end, so a
// text that ends there goes before every longer one.
inline unsigned ListOrderKey(std::string_view text, size_t depth) {
  if (depth >= text.size()) return 0;
  return ListOrderFold(static_cast<unsigned char>(text[depth])) + 1u;
}

// Sorts texts[0, n) that agree (in the list order) on their first `depth` bytes, keeping
// the order of texts that sort equal: by their byte at `depth`, one counting pass per byte
// (stable), on to the next byte within each group; the bytes all of them share cost one
// pass with no counting, and a small group is sorted by insertion. The largest group goes on in
// the loop, so the recursion stays shallow however long the texts are.
inline void SortInListOrder(std::string_view* texts, std::string_view* scratch, size_t n, size_t depth) {
  for (;;) {
    if (n < 32) {
      for (size_t i = 1; i < n; ++i) {
        std::string_view t = texts[i];
        size_t j = i;
        for (; j > 0 && CompareListOrder(texts[j - 1].substr(std::min(depth, texts[j - 1].size())),
                                         t.substr(std::min(depth, t.size()))) > 0;
             --j)
          texts[j] = texts[j - 1];
        texts[j] = t;
      }
      return;
    }
    // Bytes that all of them share are passed over at once.
    size_t common = texts[0].size();
    for (size_t i = 1; i < n && common > depth; ++i)
      common = std::min(common, ListOrderMismatch(texts[0], texts[i], depth));
    if (common > depth) {
      depth = common;
      continue;
    }
    unsigned first = ListOrderKey(texts[0], depth);
    size_t same = 1;
    while (same < n && ListOrderKey(texts[same], depth) == first) ++same;
    if (same == n) {
      if (first == 0) return;  // all end here: equal, and in the order they came
      ++depth;
      continue;
    }
    size_t start[258] = {};
    for (size_t i = 0; i < n; ++i) ++start[ListOrderKey(texts[i], depth) + 1];
    for (size_t k = 1; k < 258; ++k) start[k] += start[k - 1];
    size_t next[257];
    std::copy(start, start + 257, next);
    for (size_t i = 0; i < n; ++i) scratch[next[ListOrderKey(texts[i], depth)]++] = texts[i];
    std::copy(scratch, scratch + n, texts);
    // Group 0 holds the texts that end here, equal and in their order; the others go on
    // with the next byte.
    size_t largest = 1;
    for (unsigned k = 2; k < 257; ++k)
      if (start[k + 1] - start[k] > start[largest + 1] - start[largest]) largest = k;
    for (unsigned k = 1; k < 257; ++k)
      if (k != largest && start[k + 1] - start[k] > 1)
        SortInListOrder(texts + start[k], scratch, start[k + 1] - start[k], depth + 1);
    texts += start[largest];
    n = start[largest + 1] - start[largest];
    ++depth;
  }
}

}  // namespace detail

// Sorts texts in the list order, keeping the order of texts that sort equal (the order a
// sorted list control gives texts added one by one).
inline void SortInListOrder(std::vector<std::string_view>& texts) {
  std::vector<std::string_view> scratch(texts.size());
  detail::SortInListOrder(texts.data(), scratch.data(), texts.size(), 0);
}

// The texts of one list, in the order its sorted list control shows them, kept in blocks
// of characters of their own: adding a text copies its characters into the current block,
// so a fill of thousands of texts costs a few blocks, not a heap string per text. The
// views that At and All answer stay valid until the texts are cleared.
class ListTexts {
 public:
  // A sorted list places a text after every text that sorts equal to it (CompareListOrder),
  // as the control does; an unsorted one keeps arrival order.
  explicit ListTexts(bool sorted = true) : sorted_(sorted) {}
  ListTexts(ListTexts&&) = default;
  ListTexts& operator=(ListTexts&&) = default;
  // The views point into the blocks: a copy would point into the original's.
  ListTexts(const ListTexts&) = delete;
  ListTexts& operator=(const ListTexts&) = delete;

  // Texts that arrive in order are appended as they are; the others are sorted when the
  // texts are next read (stable, so of equal texts the one added first stays first).
  void Add(std::string_view text) { Push(Keep(text)); }
  // The first `count` of `texts`, as Add adds them one by one. When they are views into
  // `within` one after the other (the entries of one value, say), the stretch of it that
  // holds them is copied in one piece.
  void Add(const std::vector<std::string_view>& texts, size_t count, std::string_view within = {}) {
    // One after the other: each starts at or after the end of the one before, the first
    // at or after the start of `within`, the last ends by its end.
    const char* lo = within.data();
    const char* end = lo;
    size_t chars = 0;
    bool inside = !within.empty() && count > 0;
    for (size_t i = 0; i < count && inside; ++i) {
      const std::string_view& t = texts[i];
      if (t.empty()) continue;
      inside = !std::less<const char*>()(t.data(), end) &&
               !std::less<const char*>()(within.data() + within.size(), t.data() + t.size());
      end = t.data() + t.size();
      chars += t.size();
    }
    if (inside) {
      // From the first text on, not from the start of `within`.
      for (size_t i = 0; i < count; ++i)
        if (!texts[i].empty()) {
          lo = texts[i].data();
          break;
        }
    }
    if (!inside || static_cast<size_t>(end - lo) > 2 * chars + 64) {
      for (size_t i = 0; i < count; ++i) Add(texts[i]);
      return;
    }
    const char* base = Keep(std::string_view(lo, static_cast<size_t>(end - lo))).data();
    texts_.reserve(texts_.size() + count);
    for (size_t i = 0; i < count; ++i) {
      const std::string_view& t = texts[i];
      Push(t.empty() ? std::string_view() : std::string_view(base + (t.data() - lo), t.size()));
    }
  }
  // Empties the list, sorted or not from now on; its blocks are kept for the next fill.
  void Clear() { Clear(sorted_); }
  void Clear(bool sorted) {
    texts_.clear();
    sorted_ = sorted;
    inOrder_ = true;
    block_ = 0;
    used_ = 0;
  }

  int Count() const { return static_cast<int>(texts_.size()); }
  bool Empty() const { return texts_.empty(); }
  std::string_view At(int index) const { return All()[static_cast<size_t>(index)]; }
  // The text that All() puts first, found without sorting the texts (none when empty).
  std::string_view First() const {
    if (texts_.empty()) return {};
    if (inOrder_ || !sorted_) return texts_.front();
    size_t first = 0;
    for (size_t i = 1; i < texts_.size(); ++i)
      if (CompareListOrder(texts_[i], texts_[first]) < 0) first = i;
    return texts_[first];
  }
  // The texts in an order whose stable sort in the list order is All(): as they came, or
  // in list order once they have been read in it. For work whose answer does not depend
  // on the order, or that a sorted list sorts again.
  const std::vector<std::string_view>& Unsorted() const { return texts_; }
  const std::vector<std::string_view>& All() const {
    if (!inOrder_) {
      SortInListOrder(texts_);
      inOrder_ = true;
    }
    return texts_;
  }

 private:
  // Small enough to stay a plain heap block (freeing it starts no consolidation of the
  // heap), large enough that a list of thousands of entries needs only a few.
  static constexpr size_t kBlockSize = 16 * 1024;

  struct Block {
    std::unique_ptr<char[]> chars;
    size_t size = 0;
  };

  // Appends a text kept in the blocks, noting whether the texts are still in list order.
  void Push(std::string_view kept) {
    if (sorted_ && inOrder_ && !texts_.empty() && CompareListOrder(texts_.back(), kept) > 0) inOrder_ = false;
    texts_.push_back(kept);
  }

  // A copy of `text` in the blocks: in the one being filled, or in the next kept one
  // that has room, or in a new one (as large as the text when it is longer than a block).
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    while (block_ < blocks_.size() && blocks_[block_].size - used_ < text.size()) {
      ++block_;
      used_ = 0;
    }
    if (block_ == blocks_.size()) {
      size_t size = std::max(kBlockSize, text.size());
      blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
    }
    char* at = blocks_[block_].chars.get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
  }

  bool sorted_;
  mutable bool inOrder_ = true;
  mutable std::vector<std::string_view> texts_;
  std::vector<Block> blocks_;
  size_t block_ = 0;  // the block being filled
  size_t used_ = 0;   // characters used in it
};

// What a host can tell about one task beyond the walk's record: which process it is, so
// that a question about ending it can name it.
struct TaskDescription {
  HTASK id = 0;             // the task's handle: the process id on a live machine
  std::string owner;        // the account it runs as; empty where the machine has none
  std::string commandLine;  // its arguments separated by blanks, as the host has them
};

// What a live host knows about a loaded module beyond its record.
struct ModuleFacts {
  std::vector<std::string> marks;  // "deleted", "replaced", "rewritten"
  std::string mountNamespace;      // where the file was read: "mnt:[N]", then the container
};

// A process that has a module loaded.
struct ModuleHolder {
  TaskDescription task;
  std::string mountNamespace;
};

}  // namespace vk
