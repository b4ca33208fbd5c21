/*
 * Moves an editor's title and text in and out of packed blocks of length-prefixed fields.
 * SetContent reads the descriptor first, because its field count bounds the walk over the data and
 * its text entry gives the text limit. That count stays in the editor state, where GetContent and
 * ContentLength both use it, so a block is sized and filled for the same number of fields. A
 * caller asks for ContentLength, then calls GetContent with no edit in between.
 */
#include "editctl/content.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editctl/editor.h"

namespace vd::quillet {

namespace {

// Low byte first, whatever the host's order or the pointer's alignment: bytes 1, 2, 0, 0 give 513.
std::uint32_t Read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Write32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Rounds up to a multiple of four: 5 gives 8, while 0 and 8 stay.
std::uint32_t Padded(std::uint32_t n) { return (n + 3) / 4 * 4; }

// The field descriptors of a content descriptor, read within its own size.
struct Descriptor {
  int fieldCount = 0;
  std::uint32_t textMaxLength = 0;
  bool hasText = false;
};

Descriptor ReadDescriptor(const unsigned char* d) {
  Descriptor out;
  // The leading size does not count its own four bytes.
  const std::size_t end = 4 + static_cast<std::size_t>(Read32(d));
  if (end < kDescFieldsAt) return out;
  out.fieldCount = Read16(d + kDescFieldCountAt);
  std::size_t at = kDescFieldsAt;
  for (int i = 0; i < out.fieldCount && at + kFieldNameAt < end; ++i) {
    if (i == kTextField) {
      out.textMaxLength = Read32(d + at + kFieldMaxLengthAt);
      out.hasText = true;
    }
    const auto* name = d + at + kFieldNameAt;
    const void* nul = std::memchr(name, 0, end - (at + kFieldNameAt));
    if (nul == nullptr) break;
    // Entries vary in length: the next one starts right behind this name's NUL.
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - d) + 1;
  }
  return out;
}

}  // namespace

bool SetContent(Editor& e, const ContentPair* pair) {
  EditState& s = e.State();
  e.ClearUndo();
  if (pair == nullptr || pair->descriptor == nullptr || pair->data == nullptr) return false;
  const Descriptor desc = ReadDescriptor(pair->descriptor);
  s.contentFieldCount = static_cast<std::int16_t>(std::clamp(desc.fieldCount, 0, 0x7FFF));
  const unsigned char* data = pair->data;
  const std::size_t end = 4 + static_cast<std::size_t>(Read32(data));
  std::size_t at = kDataFieldsAt;
  std::string text;
  bool textFound = false;
  std::uint32_t textLength = 0;
  const unsigned char* textStart = nullptr;
  std::memset(s.title, 0, sizeof s.title);
  for (int i = 0; i < desc.fieldCount && at + 4 <= end; ++i) {
    // A length running past the block is cut to what is left; the loop condition keeps this
    // subtraction from wrapping.
    std::uint32_t n = std::min<std::uint32_t>(Read32(data + at), static_cast<std::uint32_t>(end - at - 4));
    const unsigned char* field = data + at + 4;
    if (i == kTitleField) {
      std::size_t k = 0;
      while (k < n && k < kTitleMax && field[k] != 0) ++k;
      std::memcpy(s.title, field, k);
    } else if (i == kTextField) {
      textFound = true;
      textStart = field;
      textLength = n;
    }
    at += 4 + Padded(n);
  }
  s.textLimit =
      desc.hasText ? static_cast<std::int32_t>(std::min<std::uint32_t>(desc.textMaxLength, 0x7FFFFFFF)) : kSetTextLimit;
  // The loaded text is copied; the load stops at a NUL, and one well before
  // the field's end opens the text read-only.
  const char* source = textFound ? reinterpret_cast<const char*>(textStart) : "";
  bool ok = e.LoadText(source, static_cast<std::int32_t>(std::min<std::uint32_t>(textLength, 0x7FFFFFFF)));
  s.syncedLine = -1;
  // Loading does not count as an edit.
  s.modified = 0;
  return ok;
}

void GetContent(Editor& e, const ContentPair* pair) {
  EditState& s = e.State();
  if (pair == nullptr || pair->data == nullptr) return;
  unsigned char* data = pair->data;
  const std::string text = e.GetText();
  std::size_t at = kDataFieldsAt;
  // At least two fields, so the text has its place even when the stored count is 0 or 1.
  const int fields = std::max<int>(s.contentFieldCount, kTextField + 1);
  for (int i = 0; i < fields; ++i) {
    const std::uint32_t n = i == kTextField ? static_cast<std::uint32_t>(text.size()) : 0;
    Write32(data + at, n);
    if (n > 0) {
      std::memcpy(data + at + 4, text.data(), n);
      std::memset(data + at + 4 + n, 0, Padded(n) - n);
    }
    at += 4 + Padded(n);
  }
  Write32(data + kDataRecordCountAt, 1);
  Write32(data + kDataRecordSizeAt, static_cast<std::uint32_t>(at - kDataFieldsAt));
  // Known only after the walk, and without its own four bytes, as SetContent expects.
  Write32(data, static_cast<std::uint32_t>(at - 4));
}

std::int32_t ContentLength(const Editor& e) {
  const EditState& s = e.State();
  // Eight bytes a field cover its length and up to three of padding: 10 characters in 21 fields
  // give 10 + 168 + 12 = 190.
  return s.charCount + 8 * std::max<int>(s.contentFieldCount, kTextField + 1) + 12;
}

}  // namespace vd::quillet
