#include "backup/lzw.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "backup_fixture.h"

namespace vd {
namespace {

using test::Bytes;

struct Packed {
  std::array<std::uint8_t, kLzwWorkSize> buf{};
  std::size_t len = 0;
};

Packed Compress(const Bytes& in) {
  Packed p;
  p.len = LzwCompress(in, p.buf);
  return p;
}

std::optional<Bytes> Decompress(std::span<const std::uint8_t> chunk) {
  std::array<std::uint8_t, kLzwPieceMax> out{};
  const auto n = LzwDecompress(chunk, out);
  if (!n) return std::nullopt;
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*n));
}

// Packs codes most significant bit first with the given widths, padded with zero bits.
Bytes PackCodes(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  Bytes out;
  std::uint64_t acc = 0;
  unsigned bits = 0;
  for (auto [code, width] : codes) {
    acc = (acc << width) | code;
    bits += width;
    while (bits >= 8) out.push_back(static_cast<std::uint8_t>(acc >> (bits -= 8)));
  }
  if (bits) out.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
  return out;
}

TEST(Lzw, AbababaGivesTheKnownCodes) {
  // A, B, then 256 = "AB", then 258 = "ABA" (assigned as 256 + "A"): four 9-bit codes.
  const Packed p = Compress(test::FromText("ABABABA"));
  const Bytes expected = PackCodes({{'A', 9}, {'B', 9}, {256, 9}, {258, 9}});
  ASSERT_EQ(expected, (Bytes{0x20, 0x90, 0xA0, 0x10, 0x20}));
  ASSERT_EQ(p.len, expected.size());
  EXPECT_EQ(Bytes(p.buf.begin(), p.buf.begin() + 5), expected);
  EXPECT_EQ(Decompress(expected), test::FromText("ABABABA"));
}

// Codes worked out by hand from the encoding rules, all 9 bits wide.
std::vector<std::pair<unsigned, unsigned>> Nine(const std::vector<unsigned>& codes) {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (unsigned c : codes) out.push_back({c, 9});
  return out;
}

TEST(Lzw, HashProbingAndTheChainLimitGiveTheKnownCodes) {
  std::vector<unsigned> run = {'A'};
  for (unsigned c = 256; c <= 274; ++c) run.push_back(c);  // "AA" .. 20 times "A"
  run.insert(run.end(), {274, 274});                       // a string never grows past 20 bytes
  const struct {
    const char* what;
    Bytes in;
    std::vector<unsigned> codes;
  } cases[] = {
      // (A,a), (B,y) and (C,q) share the primary slot 0x269. "By" goes to the
      // secondary slot; "Cq" then replaces it there, so the second "By" is not found
      // and is assigned again.
      {"two pairs on one slot", test::FromText("AaByAaBy"), {'A', 'a', 'B', 'y', 256, 258}},
      {"three pairs on one slot",
       test::FromText("AaByCqAaByCqAaB"),
       {'A', 'a', 'B', 'y', 'C', 'q', 256, 'B', 259, 261, 257}},
      // (FF,07) has the primary slot 0x7FF, which is also the secondary slot of 0 (taken
      // by (00,00) first); (01,08) replaces (FF,07) there, so that is not found again.
      {"secondary slot is 0x7FF further",
       {0xFF, 0x07, 0, 0, 0x01, 0x08, 0xFF, 0x07, 0, 0, 0, 0, 0, 0},
       {0xFF, 0x07, 0, 0, 0x01, 0x08, 0xFF, 257, 258, 264}},
      {"250 times A", Bytes(250, 'A'), run},
  };
  for (const auto& c : cases) {
    const Bytes& in = c.in;
    const Bytes expected = PackCodes(Nine(c.codes));
    const Packed p = Compress(in);
    EXPECT_EQ(Bytes(p.buf.begin(), p.buf.begin() + static_cast<std::ptrdiff_t>(p.len)), expected) << c.what;
    EXPECT_EQ(Decompress(expected), in) << c.what;
  }
}

TEST(Lzw, CompressionThatDoesNotPayIsRefused) {
  const struct {
    const char* what;
    Bytes input;
  } cases[] = {
      {"one byte", {0x41}},
      {"two different bytes", {0x41, 0x42}},
      {"random bytes", test::RandomBytes(kLzwPieceMax, 11)},
      {"nothing", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compress(c.input).len, 0u) << c.what;
}

TEST(Lzw, ARunOfOneValueCoversAtMost20BytesPerCode) {
  const Bytes zeros(kLzwPieceMax, 0);
  const Packed p = Compress(zeros);
  // At least 8192 / 20 = 410 codes of 9 or 10 bits, far below 8192 bytes.
  EXPECT_GE(p.len, 410u * 9 / 8);
  EXPECT_LT(p.len, 1000u);
  EXPECT_EQ(Decompress({p.buf.data(), p.len}), zeros);
}

TEST(Lzw, RoundTripsOverSizesAndKinds) {
  for (std::size_t n : {2u, 3u, 20u, 21u, 100u, 511u, 4096u, 8191u, 8192u}) {
    for (const Bytes& in : {test::TextBytes(n), Bytes(n, 0x55), test::RandomBytes(n, 3)}) {
      const Packed p = Compress(in);
      if (p.len == 0) continue;  // stored as it is
      EXPECT_LT(p.len, in.size());
      EXPECT_EQ(Decompress({p.buf.data(), p.len}), in) << "size " << n;
    }
  }
}

// A piece whose first part never repeats a pair of bytes (every code is a single byte
// and assigns a new dictionary code), followed by zeros that compress well.
Bytes PairFreeThenZeros(std::size_t pairFree) {
  std::set<unsigned> used;
  Bytes b{1};
  while (b.size() < pairFree) {
    for (unsigned k = 0;; ++k) {
      const unsigned next = 1 + (b.back() + k) % 255;  // never 0
      if (used.insert(b.back() << 8 | next).second) {
        b.push_back(static_cast<std::uint8_t>(next));
        break;
      }
    }
  }
  b.resize(kLzwPieceMax, 0);
  return b;
}

TEST(Lzw, DictionaryStartsAgainAfterCode4094WithOneMore12BitCode) {
  const std::size_t kSingles = 4000;  // codes 256..4094 are assigned within these
  const Bytes in = PairFreeThenZeros(kSingles);
  const Packed p = Compress(in);
  ASSERT_GT(p.len, 0u);
  // The first 4000 codes are the bytes themselves. Code j is written while the next free
  // code is 256 + j: 9 bits up to 511, 10 up to 1023, 11 up to 2047, 12 up to 4094; the
  // one after the restart (next free code 256 again) still 12, then 9 bits again.
  std::vector<std::pair<unsigned, unsigned>> codes;
  for (std::size_t j = 0; j < kSingles; ++j) {
    const unsigned next = j < 3839 ? 256 + static_cast<unsigned>(j) : 256 + static_cast<unsigned>(j - 3839);
    unsigned width = next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12;
    if (j == 3839) width = 12;
    codes.push_back({in[j], width});
  }
  const Bytes head = PackCodes(codes);
  const std::size_t whole = head.size() - 1;  // the last byte is shared with what follows
  ASSERT_LT(whole, p.len);
  EXPECT_EQ(Bytes(p.buf.begin(), p.buf.begin() + static_cast<std::ptrdiff_t>(whole)),
            Bytes(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(whole)));
  EXPECT_EQ(Decompress({p.buf.data(), p.len}), in);
}

TEST(Lzw, DamagedChunksAreRecognised) {
  const struct {
    const char* what;
    Bytes chunk;
  } cases[] = {
      {"code above the next free code", PackCodes({{'A', 9}, {300, 9}})},
      {"first code not a single byte", PackCodes({{256, 9}})},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decompress(c.chunk).has_value()) << c.what;
}

TEST(Lzw, EndOfChunkCodesAndEmptyBodies) {
  EXPECT_EQ(Decompress({}), Bytes{});                                            // no code: empty piece
  EXPECT_EQ(Decompress(PackCodes({{'A', 9}, {511, 9}, {'B', 9}})), Bytes{'A'});  // all ones ends
  EXPECT_EQ(Decompress(PackCodes({{'A', 9}, {'A', 9}, {256, 9}})),
            test::FromText("AAAA"));  // 256 = "AA" assigned one step late
}

TEST(Lzw, OutputBeyond8192BytesIsDamage) {
  // "A", then codes that each name a run one byte longer: far more than 8192 bytes.
  std::vector<std::pair<unsigned, unsigned>> codes{{'A', 9}};
  for (unsigned next = 256; next < 511; ++next) codes.push_back({next, 9});
  EXPECT_FALSE(Decompress(PackCodes(codes)).has_value());
}

}  // namespace
}  // namespace vd
