// Tree cache files: a side's DirTree kept between visits, one file per side and drive
// ("~PC<d>.VTD" for the PC side, "~OG<d>.VTD" for the palmtop side) in the cache folder. A
// PC drive's file lies in a folder of its own per host folder the drive map gives the letter
// ("root-<hash>"), so a remapped letter never shows another folder's tree.
//
// Layout (little-endian): the node count (16 bits), then one record per node: an object
// tag (0xFFFF followed by the class description - schema 3, name length 8, "CDirName" -
// for the first record, 0x8001 for every later one), the name's length (one byte below
// 255, else 0xFF and 16 bits), the name, then level, shown flag and attribute (16 bits
// each). Times are not stored. At most 16380 nodes fit the archive's object numbering.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/dirtree.h"

namespace vd {

enum class Side { Pc, Palmtop };

inline constexpr size_t kTreeCacheMaxNodes = 16380;

// The bytes of a cache file, or nothing when the tree has more than 16380 nodes or a
// name of 65535 bytes or more.
std::optional<std::string> EncodeTreeCache(const DirTree& tree);
// The tree of a cache file's bytes, or nothing for a foreign class or schema, a short
// file or any other damage. Nodes read have no time.
std::optional<DirTree> DecodeTreeCache(std::string_view bytes);

// The cache file of a side's drive: `drive` is the first character of the side's current
// path (a PC letter under the folder of its drive-map root, when it is mapped). Empty when
// it is not a drive letter.
std::string TreeCachePath(Side side, char drive, const std::string& folder);

class TreeCache {
 public:
  // Caches in `folder`; the default is the program's cache folder.
  explicit TreeCache(std::string folder = {});

  // Deletes the old file, then writes the tree. Failures are not reported: the next
  // visit scans again.
  void Save(Side side, char drive, const DirTree& tree) const;
  // The cached tree, or nothing when the file is missing, foreign or damaged.
  std::optional<DirTree> Load(Side side, char drive) const;
  void Delete(Side side, char drive) const;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace vd
