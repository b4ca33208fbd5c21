// The record helpers with which a host builds the content records of
// QVEM_SETCONTENT and the memo-printing exports (layouts in
// editctl/messages.h). Header-only: the editor-control library and the main
// program each compile their own copy.
//
// A ContentDescriptor holds a content descriptor in the ordinary heap; a
// ContentData holds a content data block in movable global memory, so the
// block can be handed to the library. All sizes and words are little-endian.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editctl/messages.h"
#include "platform/globalmem.h"

namespace vd::records {

inline std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Padded(std::uint32_t n) { return (n + 3) / 4 * 4; }

// A content descriptor: size word, attribute, name, maximum record size,
// field count, then the field descriptors.
class ContentDescriptor {
 public:
  ContentDescriptor() = default;
  ContentDescriptor(const ContentDescriptor& other) { Assign(other); }
  ContentDescriptor& operator=(const ContentDescriptor& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~ContentDescriptor() { Free(); }

  // Replaces any old descriptor by a new 77-byte one; false without memory.
  bool Create(std::uint16_t attribute, std::uint32_t maxRecordSize, std::uint16_t fieldCount, std::string_view name) {
    Free();
    block_ = static_cast<unsigned char*>(std::calloc(1, quillet::kDescFieldsAt));
    if (block_ == nullptr) return false;
    Put32(block_, quillet::kDescFixedSize);
    Put16(block_ + quillet::kDescAttributeAt, attribute);
    std::memcpy(block_ + quillet::kDescNameAt, name.data(), std::min<std::size_t>(name.size(), 64));
    Put32(block_ + quillet::kDescMaxRecordAt, maxRecordSize);
    Put16(block_ + quillet::kDescFieldCountAt, fieldCount);
    return true;
  }

  // Appends a field descriptor; false when the descriptor already holds as
  // many as its field count says (or there is no descriptor or memory).
  bool AddField(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint32_t maxLength, std::string_view name) {
    if (block_ == nullptr || FieldsHeld() >= Get16(block_ + quillet::kDescFieldCountAt)) return false;
    const std::uint32_t old = Size();
    const std::uint32_t grow = static_cast<std::uint32_t>(name.size()) + 11;
    auto* grown = static_cast<unsigned char*>(std::realloc(block_, old + grow));
    if (grown == nullptr) return false;
    block_ = grown;
    unsigned char* f = block_ + old;
    Put16(f + quillet::kFieldAttrAAt, a);
    Put16(f + quillet::kFieldAttrBAt, b);
    Put16(f + quillet::kFieldAttrCAt, c);
    Put32(f + quillet::kFieldMaxLengthAt, maxLength);
    std::memcpy(f + quillet::kFieldNameAt, name.data(), name.size());
    f[quillet::kFieldNameAt + name.size()] = 0;
    Put32(block_, Get32(block_) + grow);
    return true;
  }

  // Field descriptor n, or the end of the block for -1 and past the last one.
  const unsigned char* Field(int n) const {
    if (block_ == nullptr) return nullptr;
    const std::uint32_t end = Size();
    std::uint32_t at = quillet::kDescFieldsAt;
    for (int i = 0; (n < 0 || i < n) && at + quillet::kFieldNameAt < end; ++i) at = NextField(at, end);
    return block_ + std::min(at, end);
  }

  const unsigned char* Bytes() const { return block_; }
  // The whole block: the size word and the bytes it counts.
  std::uint32_t Size() const { return block_ == nullptr ? 0 : Get32(block_) + 4; }

  void Free() {
    std::free(block_);
    block_ = nullptr;
  }

 private:
  std::uint32_t NextField(std::uint32_t at, std::uint32_t end) const {
    const auto* nul = static_cast<const unsigned char*>(
        std::memchr(block_ + at + quillet::kFieldNameAt, 0, end - at - quillet::kFieldNameAt));
    return nul == nullptr ? end : static_cast<std::uint32_t>(nul - block_) + 1;
  }
  int FieldsHeld() const {
    const std::uint32_t end = Size();
    int n = 0;
    for (std::uint32_t at = quillet::kDescFieldsAt; at + quillet::kFieldNameAt < end; ++n) at = NextField(at, end);
    return n;
  }
  void Assign(const ContentDescriptor& other) {
    Free();
    if (other.block_ == nullptr) return;
    block_ = static_cast<unsigned char*>(std::malloc(other.Size()));
    if (block_ != nullptr) std::memcpy(block_, other.block_, other.Size());
  }

  unsigned char* block_ = nullptr;
};

// A content data block: size word, record count, then each record as its
// size word and its fields (a 32-bit length and the bytes padded to a
// multiple of 4).
class ContentData {
 public:
  ContentData() = default;
  ContentData(const ContentData& other) { Assign(other); }
  ContentData& operator=(const ContentData& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~ContentData() { Free(); }

  // A new empty record; false without memory.
  bool AddRecord() {
    if (block_ == 0) {
      block_ = GlobalAlloc(GHND | GMEM_SHARE, 12);
      if (block_ == 0) return false;
      unsigned char* p = Lock();
      Put32(p, 8);
      Put32(p + quillet::kDataRecordCountAt, 1);
      Put32(p + quillet::kDataRecordSizeAt, 0);
      Unlock();
      return true;
    }
    const std::uint32_t old = Size();
    if (!Resize(old + 4)) return false;
    unsigned char* p = Lock();
    Put32(p, Get32(p) + 4);
    Put32(p + quillet::kDataRecordCountAt, Get32(p + quillet::kDataRecordCountAt) + 1);
    Put32(p + old, 0);
    Unlock();
    return true;
  }

  // Appends a field of `length` bytes to the last record (bytes may be
  // null: the field's bytes are then zero); false without memory.
  bool AddField(std::uint32_t length, const void* bytes) {
    if (block_ == 0) return false;
    const std::uint32_t old = Size();
    const std::uint32_t grow = Padded(length) + 4;
    if (!Resize(old + grow)) return false;
    unsigned char* p = Lock();
    Put32(p + old, length);
    if (bytes != nullptr) std::memcpy(p + old + 4, bytes, length);
    std::memset(p + old + 4 + length, 0, Padded(length) - length);
    Grow(p, static_cast<std::int64_t>(grow));
    Unlock();
    return true;
  }

  // Appends bytes to the last field of the last record; false without memory
  // or without a field.
  bool AppendToField(std::uint32_t length, const void* bytes) {
    if (block_ == 0) return false;
    unsigned char* p = Lock();
    const unsigned char* f = FieldIn(p, -1, -1);
    if (f == nullptr) {
      Unlock();
      return false;
    }
    const std::uint32_t at = static_cast<std::uint32_t>(f - p);
    const std::uint32_t had = Get32(p + at);
    Unlock();
    const std::uint32_t grow = Padded(had + length) - Padded(had);
    const std::uint32_t old = Size();
    if (!Resize(old + grow)) return false;
    p = Lock();
    // The field is the block's last: nothing follows it.
    if (bytes != nullptr) std::memcpy(p + at + 4 + had, bytes, length);
    std::memset(p + at + 4 + had + length, 0, Padded(had + length) - had - length);
    Put32(p + at, had + length);
    Grow(p, static_cast<std::int64_t>(grow));
    Unlock();
    return true;
  }

  // Shrinks the block by its last record; frees it when that was the only one.
  void RemoveLastRecord() {
    if (block_ == 0) return;
    unsigned char* p = Lock();
    const std::uint32_t records = Get32(p + quillet::kDataRecordCountAt);
    if (records <= 1) {
      Unlock();
      Free();
      return;
    }
    const unsigned char* last = RecordIn(p, -1);
    const std::uint32_t removed = Get32(last) + 4;
    Put32(p, Get32(p) - removed);
    Put32(p + quillet::kDataRecordCountAt, records - 1);
    const std::uint32_t size = Get32(p) + 4;
    Unlock();
    Resize(size);
  }

  // Offset of the size word of record n (-1: the last), or -1 when there is none.
  std::int64_t Record(int n) const { return Offset(RecordAt(n)); }
  // Offset of the length word of field m (-1: the last) of record n, or -1.
  std::int64_t Field(int n, int m) const { return Offset(FieldAt(n, m)); }

  HGLOBAL Handle() const { return block_; }
  // The whole block: the size word and the bytes it counts.
  std::uint32_t Size() const {
    if (block_ == 0) return 0;
    const auto* p = static_cast<const unsigned char*>(GlobalLock(block_));
    const std::uint32_t n = Get32(p) + 4;
    GlobalUnlock(block_);
    return n;
  }
  // Locks the block (the caller unlocks it); nullptr when there is none.
  unsigned char* Lock() const { return block_ == 0 ? nullptr : static_cast<unsigned char*>(GlobalLock(block_)); }
  void Unlock() const {
    if (block_ != 0) GlobalUnlock(block_);
  }

  void Free() {
    if (block_ != 0) GlobalFree(block_);
    block_ = 0;
  }

 private:
  static const unsigned char* RecordIn(const unsigned char* p, int n) {
    const std::uint32_t count = Get32(p + quillet::kDataRecordCountAt);
    const std::uint32_t end = Get32(p) + 4;
    const std::uint32_t want = n < 0 ? count - 1 : static_cast<std::uint32_t>(n);
    if (count == 0 || want >= count) return nullptr;
    std::uint32_t at = quillet::kDataRecordSizeAt;
    for (std::uint32_t i = 0; i < want && at + 4 <= end; ++i) at += 4 + Get32(p + at);
    return at + 4 <= end ? p + at : nullptr;
  }
  static const unsigned char* FieldIn(const unsigned char* p, int n, int m) {
    const unsigned char* r = RecordIn(p, n);
    if (r == nullptr) return nullptr;
    const unsigned char* end = r + 4 + Get32(r);
    const unsigned char* last = nullptr;
    int i = 0;
    for (const unsigned char* f = r + 4; f + 4 <= end; f += 4 + Padded(Get32(f)), ++i) {
      if (i == m) return f;
      last = f;
    }
    return m < 0 ? last : nullptr;
  }
  const unsigned char* RecordAt(int n) const {
    const unsigned char* p = Lock();
    if (p == nullptr) return nullptr;
    const unsigned char* r = RecordIn(p, n);
    Unlock();
    return r;
  }
  const unsigned char* FieldAt(int n, int m) const {
    const unsigned char* p = Lock();
    if (p == nullptr) return nullptr;
    const unsigned char* f = FieldIn(p, n, m);
    Unlock();
    return f;
  }
  std::int64_t Offset(const unsigned char* q) const {
    if (q == nullptr) return -1;
    const unsigned char* p = Lock();
    const std::int64_t at = q - p;
    Unlock();
    return at;
  }
  // The last record and the block grew by `grow` bytes.
  static void Grow(unsigned char* p, std::int64_t grow) {
    auto* r = const_cast<unsigned char*>(RecordIn(p, -1));
    Put32(r, static_cast<std::uint32_t>(Get32(r) + grow));
    Put32(p, static_cast<std::uint32_t>(Get32(p) + grow));
  }
  bool Resize(std::uint32_t size) { return GlobalReAlloc(block_, size, GMEM_MOVEABLE) != 0; }
  void Assign(const ContentData& other) {
    Free();
    if (other.block_ == 0) return;
    const std::uint32_t n = other.Size();
    block_ = GlobalAlloc(GHND | GMEM_SHARE, n);
    if (block_ == 0) return;
    std::memcpy(Lock(), other.Lock(), n);
    other.Unlock();
    Unlock();
  }

  HGLOBAL block_ = 0;
};

}  // namespace vd::records
