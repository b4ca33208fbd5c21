/*
 * Packs a piece of bytes into LZW codes and unpacks it again. The encoder looks up known strings
 * in a hash of (prefix code, next byte) pairs; the decoder rebuilds the same dictionary from the
 * codes alone, one entry behind. Both derive the code width from the next free code, so a change
 * to widths, restart or code range on one side needs its match on the other.
 */
#include "backup/lzw.h"

#include <array>
#include <cstring>

namespace vd {
namespace {

constexpr unsigned kFirstCode = 256;
constexpr unsigned kLastCode = 4094;
constexpr unsigned kHashSlots = 4096;
constexpr int kChainLimit = 20;

// Writes codes most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  void Put(unsigned code, unsigned width) {
    acc_ = (acc_ << width) | code;
    bits_ += width;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_[len_++] = static_cast<std::uint8_t>(acc_ >> bits_);
    }
  }
  void Flush() {
    if (bits_ > 0) out_[len_++] = static_cast<std::uint8_t>(acc_ << (8 - bits_));
    bits_ = 0;
  }
  std::size_t Length() const { return len_; }

 private:
  std::uint8_t* out_;
  std::size_t len_ = 0;
  std::uint32_t acc_ = 0;
  unsigned bits_ = 0;
};

}  // namespace

std::size_t LzwCompress(std::span<const std::uint8_t> piece, std::span<std::uint8_t, kLzwWorkSize> out) {
  const std::size_t n = piece.size();
  if (n == 0 || n > kLzwPieceMax) return 0;
  // slot -> code (0: empty); code -> (prefix << 8) | last byte.
  std::array<std::uint16_t, kHashSlots> slots{};
  std::array<std::uint32_t, kHashSlots> keys;
  BitWriter bits(out.data());
  unsigned next = kFirstCode;
  unsigned width = 9;
  // A code sent while next is 511 is at most 510; 511 can first be sent at 512, with 10 bits. So
  // no code is all ones in its width, which readCode relies on to tell the end.
  auto emit = [&](unsigned code) {
    switch (next) {
      case 257:
        width = 9;
        break;
      case 512:
        width = 10;
        break;
      case 1024:
        width = 11;
        break;
      case 2048:
        width = 12;
        break;
      default:
        break;
    }
    bits.Put(code, width);
  };

  unsigned c = piece[0];
  int chain = kChainLimit;
  for (std::size_t pos = 1;;) {
    if (pos == n) {
      emit(c);
      bits.Flush();
      return bits.Length() < n ? bits.Length() : 0;
    }
    // A step adds at most 2 bytes and Flush one, so from 8192 here the output ends at 8197 at
    // worst, within kLzwWorkSize.
    if (bits.Length() > n) return 0;
    const unsigned b = piece[pos++];
    const std::uint32_t key = (c << 8) | b;
    unsigned slot = ((c << 3) ^ b) & 0xFFF;
    const unsigned held = slots[slot];
    // With c = 65 and b = 66 the slot is 586, or 2633 when another pair holds that. A different
    // pair in the second slot is overwritten below; the decoder still knows its code.
    if (held != 0 && keys[held] != key) slot = (slot + 0x7FF) & 0xFFF;
    const unsigned code = slots[slot];
    --chain;
    if (code != 0 && keys[code] == key && chain != 0) {
      c = code;
      continue;
    }
    emit(c);
    keys[next] = key;
    slots[slot] = static_cast<std::uint16_t>(next);
    if (++next > kLastCode) {
      slots.fill(0);
      next = kFirstCode;
    }
    c = b;
    chain = kChainLimit;
  }
}

std::optional<std::size_t> LzwDecompress(std::span<const std::uint8_t> chunk,
                                         std::span<std::uint8_t, kLzwPieceMax> out) {
  std::array<std::uint16_t, kHashSlots> prefix;
  std::array<std::uint8_t, kHashSlots> last;
  std::array<std::uint8_t, kHashSlots> stack;
  std::size_t inPos = 0;
  std::uint32_t acc = 0;
  unsigned bits = 0;
  unsigned next = kFirstCode;
  unsigned width = 9;
  constexpr unsigned kEnd = 0xFFFF;
  auto readCode = [&]() -> unsigned {
    // From the second code on, next is one less than the encoder's, hence 511 here against 512
    // there.
    switch (next) {
      case 256:
        width = 9;
        break;
      case 511:
        width = 10;
        break;
      case 1023:
        width = 11;
        break;
      case 2047:
        width = 12;
        break;
      default:
        break;
    }
    while (bits < width) {
      if (inPos == chunk.size()) return kEnd;
      acc = (acc << 8) | chunk[inPos++];
      bits += 8;
    }
    bits -= width;
    const unsigned mask = (1u << width) - 1;
    const unsigned code = (acc >> bits) & mask;
    return code == mask ? kEnd : code;
  };
  std::size_t len = 0;
  // Appends the string of `code`; false when it loops or does not fit.
  auto output = [&](unsigned code) -> bool {
    std::size_t depth = 0;
    while (code >= kFirstCode) {
      // After a restart p may be an old code whose chain runs through the entry being redefined;
      // the stack's size ends such a loop.
      if (depth == stack.size()) return false;
      stack[depth++] = last[code];
      code = prefix[code];
    }
    if (depth + 1 > kLzwPieceMax - len) return false;
    out[len++] = static_cast<std::uint8_t>(code);
    while (depth > 0) out[len++] = stack[--depth];
    return true;
  };

  unsigned p = readCode();
  if (p == kEnd) return 0;
  if (p >= kFirstCode) return std::nullopt;
  out[len++] = static_cast<std::uint8_t>(p);
  std::size_t pStart = 0;
  for (;;) {
    const unsigned k = readCode();
    if (k == kEnd) return len;
    const std::size_t start = len;
    if (k < next) {
      if (!output(k)) return std::nullopt;
      prefix[next] = static_cast<std::uint16_t>(p);
      last[next] = out[start];
      ++next;
    } else if (k == next) {
      // The encoder used the code it had just made, so its string is the previous one plus that
      // string's first byte. AAAAAA arrives as 65, 256, 257, and both later codes take this
      // branch.
      prefix[next] = static_cast<std::uint16_t>(p);
      last[next] = out[pStart];
      ++next;
      if (!output(k)) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (next > kLastCode) next = kFirstCode;
    p = k;
    pStart = start;
  }
}

}  // namespace vd
