/*
 * Stores a directory tree as a small binary file per side and drive and reads it back. Save and
 * Load find the file through TreeCachePath; Save passes the tree through EncodeTreeCache and Load
 * passes the bytes through DecodeTreeCache, so the two must agree on the order and width of the
 * fields. A missing file, a damaged record and an unusable drive letter all come back from Load as
 * no tree, so a caller needs just one fallback.
 */
#include "view/treecache.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/codepage.h"
#include "platform/drivemap.h"
#include "platform/paths.h"

namespace vd {

namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassReference = 0x8001;  // class number 1
constexpr std::uint16_t kSchema = 3;
constexpr std::string_view kClassName = "CDirName";

// Writes the low byte first whatever the byte order of the machine: 0x8001 becomes 01 80.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// Walks the bytes with bounds checks. A getter that fails returns false and does not advance; pos_
// never passes the end, so the unsigned subtraction bytes_.size() - pos_ cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Get16(std::uint16_t& v) {
    if (bytes_.size() - pos_ < 2) return false;
    v = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[pos_]) |
                                   (static_cast<unsigned char>(bytes_[pos_ + 1]) << 8));
    pos_ += 2;
    return true;
  }
  bool Get8(std::uint8_t& v) {
    if (pos_ >= bytes_.size()) return false;
    v = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool GetText(size_t n, std::string& out) {
    if (bytes_.size() - pos_ < n) return false;
    out.assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<std::string> EncodeTreeCache(const DirTree& tree) {
  // This limit also keeps the node count within its 16 bits.
  if (tree.size() > kTreeCacheMaxNodes) return std::nullopt;
  std::string out;
  Put16(out, static_cast<std::uint16_t>(tree.size()));
  for (size_t i = 0; i < tree.size(); ++i) {
    const CDirName& node = tree[i];
    if (node.name.size() >= 0xFFFF) return std::nullopt;
    if (i == 0) {
      Put16(out, kNewClassTag);
      Put16(out, kSchema);
      Put16(out, static_cast<std::uint16_t>(kClassName.size()));
      out += kClassName;
    } else {
      Put16(out, kClassReference);
    }
    // The byte 255 marks the long form, so a name of exactly 255 bytes already needs it: 254 bytes
    // give FE, 255 give FF FF 00 and 300 give FF 2C 01.
    if (node.name.size() < 0xFF) {
      out += static_cast<char>(node.name.size());
    } else {
      out += static_cast<char>(0xFF);
      Put16(out, static_cast<std::uint16_t>(node.name.size()));
    }
    out += node.name;
    // A negative value keeps its bit pattern in the unsigned cast, and DecodeTreeCache casts it
    // back to a signed 16-bit number.
    Put16(out, static_cast<std::uint16_t>(node.level));
    Put16(out, static_cast<std::uint16_t>(node.shown));
    Put16(out, static_cast<std::uint16_t>(node.attribute));
  }
  return out;
}

std::optional<DirTree> DecodeTreeCache(std::string_view bytes) {
  Reader in(bytes);
  std::uint16_t count = 0;
  if (!in.Get16(count)) return std::nullopt;
  DirTree tree;
  tree.reserve(count);
  // A count of 0 skips the loop, class description included, and gives an empty tree, which is a
  // valid result and not the same as nothing.
  for (unsigned i = 0; i < count; ++i) {
    std::uint16_t tag = 0;
    if (!in.Get16(tag)) return std::nullopt;
    if (i == 0) {
      std::uint16_t schema = 0, nameLength = 0;
      std::string className;
      // The chain stops at the first read that fails, so the comparisons at its end see only
      // values that were really read.
      if (tag != kNewClassTag || !in.Get16(schema) || !in.Get16(nameLength) || !in.GetText(nameLength, className) ||
          schema != kSchema || className != kClassName) {
        return std::nullopt;
      }
    } else if (tag != kClassReference) {
      return std::nullopt;
    }
    std::uint8_t shortLength = 0;
    if (!in.Get8(shortLength)) return std::nullopt;
    std::uint16_t length = shortLength;
    if (shortLength == 0xFF && !in.Get16(length)) return std::nullopt;
    CDirName node;
    std::uint16_t level = 0, shown = 0, attribute = 0;
    if (!in.GetText(length, node.name) || !in.Get16(level) || !in.Get16(shown) || !in.Get16(attribute)) {
      return std::nullopt;
    }
    node.level = static_cast<std::int16_t>(level);
    node.shown = static_cast<std::int16_t>(shown);
    node.attribute = static_cast<std::int16_t>(attribute);
    tree.push_back(std::move(node));
  }
  return tree;
}

namespace {

// The folder of a PC drive's caches: one per host folder the drive map gives the letter
// ("root-" and 16 hexadecimal digits of the path's 64-bit FNV-1a hash), so two maps that give
// a letter different folders never share a tree.
std::string DriveMapRootFolder(char letter) {
  const std::string root = PcDriveMap().Root(letter);
  if (root.empty()) return {};
  std::uint64_t hash = 14695981039346656037ull;
  // The product wraps modulo 2^64, as FNV-1a requires. The result names a folder on disk, so any
  // change here would leave existing caches unfound.
  for (const unsigned char c : root) hash = (hash ^ c) * 1099511628211ull;
  // "/root-", 16 digits and the closing zero take 23 bytes.
  char text[24];
  std::snprintf(text, sizeof text, "/root-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

// Side::Pc with 'c' and the folder "/v" gives "/v/root-<hash>/~PCC.VTD", or "/v/~PCC.VTD" when the
// letter has no root; Side::Palmtop gives "/v/~OGC.VTD".
std::string TreeCachePath(Side side, char drive, const std::string& folder) {
  const char letter = AsciiUpper(drive);
  if (letter < 'A' || letter > 'Z') return {};
  std::string path = folder;
  if (side == Side::Pc) path += DriveMapRootFolder(letter);
  path += side == Side::Pc ? "/~PC" : "/~OG";
  path += letter;
  path += ".VTD";
  return path;
}

TreeCache::TreeCache(std::string folder) : folder_(folder.empty() ? CacheDir() : std::move(folder)) {}

// The old file goes first, so that a tree which cannot be encoded or written does not leave an
// outdated one for Load to accept.
void TreeCache::Save(Side side, char drive, const DirTree& tree) const {
  const std::string path = TreeCachePath(side, drive, folder_);
  if (path.empty()) return;
  ::unlink(path.c_str());
  const std::optional<std::string> bytes = EncodeTreeCache(tree);
  // The path holds a '/' in any case, since TreeCachePath puts one before the file name. The
  // folder part may end in a "root-" folder that does not exist yet.
  if (!bytes || !MakeDirs(path.substr(0, path.rfind('/')))) return;
  WriteFileAtomic(path, *bytes);
}

std::optional<DirTree> TreeCache::Load(Side side, char drive) const {
  const std::string path = TreeCachePath(side, drive, folder_);
  if (path.empty()) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  // An empty file adds nothing to the stream, and DecodeTreeCache then fails on the missing count.
  bytes << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return DecodeTreeCache(bytes.str());
}

void TreeCache::Delete(Side side, char drive) const {
  const std::string path = TreeCachePath(side, drive, folder_);
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace vd
