// The compression of backup files: a variable-width LZW over pieces of at most 8192
// bytes, each piece compressed on its own (the dictionary starts empty every time).
//
// Codes 0-255 are single bytes; dictionary codes are assigned from 256 up to 4094, one
// per emitted code except the last, then the dictionary starts again at 256 (the width
// stays as it was for one more code). There is no clear code and no end code. Codes are
// 9 to 12 bits wide, packed most significant bit first; the last byte is padded with
// zero bits. The encoder's string for one code grows to at most 20 bytes, and its
// dictionary is a 4096-slot hash with one secondary probe: both are part of the format,
// since they decide which bytes come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vd {

inline constexpr std::size_t kLzwPieceMax = 8192;
// Room the encoder may use before it finds that compression does not pay.
inline constexpr std::size_t kLzwWorkSize = 8208;

// Compresses a piece of 1 to 8192 bytes into `out`. Returns the length of the compressed
// form when it is shorter than the piece, or 0 when compression does not pay (the piece
// is then stored as it is). An empty or too long piece gives 0.
std::size_t LzwCompress(std::span<const std::uint8_t> piece, std::span<std::uint8_t, kLzwWorkSize> out);

// Decompresses one chunk body into `out`. Returns the piece's length (0 for a body
// without a code), or nothing when the chunk is damaged: a code above the next free
// code, a first code that is not a single byte, a string that loops, or more than 8192
// bytes of output.
std::optional<std::size_t> LzwDecompress(std::span<const std::uint8_t> chunk,
                                         std::span<std::uint8_t, kLzwPieceMax> out);

}  // namespace vd
