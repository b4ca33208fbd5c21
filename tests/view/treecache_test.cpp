// Tree cache files: the exact bytes, the round trip through real files, and files that
// must be read as absent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/drivemap.h"
#include "support/child_process.h"
#include "view/treecache.h"

namespace vd {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteFile;

CDirName Node(const std::string& name, int level, int shown, int attribute = 0x10) {
  CDirName n;
  n.name = name;
  n.level = static_cast<std::int16_t>(level);
  n.shown = static_cast<std::int16_t>(shown);
  n.attribute = static_cast<std::int16_t>(attribute);
  return n;
}

const std::string kPinned = std::string(
    "\x02\x00"  // two nodes
    "\xFF\xFF\x03\x00\x08\x00"
    "CDirName"  // new class: schema 3, "CDirName"
    "\x03"
    "DOS"
    "\x01\x00"
    "\x01\x00"
    "\x10\x00"
    "\x01\x80"  // class number 1 again
    "\x03"
    "SUB"
    "\x02\x00"
    "\x00\x00"
    "\x11\x00",
    2 + 6 + 8 + 1 + 3 + 6 + 2 + 1 + 3 + 6);

TEST(TreeCacheBytes, PinnedLayout) {
  const DirTree tree{Node("DOS", 1, 1), Node("SUB", 2, 0, 0x11)};
  const auto bytes = EncodeTreeCache(tree);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, kPinned);
  const auto back = DecodeTreeCache(kPinned);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].name, "SUB");
  EXPECT_EQ((*back)[1].level, 2);
  EXPECT_EQ((*back)[1].shown, 0);
  EXPECT_EQ((*back)[1].attribute, 0x11);
  EXPECT_FALSE((*back)[0].time);  // times are not stored
}

TEST(TreeCacheBytes, NameLengthOfOneOrThreeBytes) {
  for (const size_t length : {0u, 1u, 254u, 255u, 300u}) {
    const DirTree tree{Node(std::string(length, 'N'), 1, 1)};
    const auto bytes = EncodeTreeCache(tree);
    ASSERT_TRUE(bytes);
    const size_t at = 2 + 2 + 12;  // count, tag, class description
    if (length < 255) {
      EXPECT_EQ(static_cast<unsigned char>((*bytes)[at]), length);
      EXPECT_EQ(bytes->size(), at + 1 + length + 6);
    } else {
      EXPECT_EQ(static_cast<unsigned char>((*bytes)[at]), 0xFF);
      EXPECT_EQ(static_cast<unsigned char>((*bytes)[at + 1]), length & 0xFF);
      EXPECT_EQ(static_cast<unsigned char>((*bytes)[at + 2]), length >> 8);
      EXPECT_EQ(bytes->size(), at + 3 + length + 6);
    }
    const auto back = DecodeTreeCache(*bytes);
    ASSERT_TRUE(back) << length;
    EXPECT_EQ((*back)[0].name.size(), length);
  }
  EXPECT_EQ(*EncodeTreeCache(DirTree{}), std::string("\0\0", 2));
  EXPECT_TRUE(DecodeTreeCache(std::string("\0\0", 2))->empty());
}

TEST(TreeCacheBytes, NodeLimit) {
  DirTree tree(kTreeCacheMaxNodes, Node("D", 1, 1));
  EXPECT_TRUE(EncodeTreeCache(tree));
  tree.push_back(Node("D", 1, 1));
  EXPECT_FALSE(EncodeTreeCache(tree));
}

TEST(TreeCacheBytes, DamagedOrForeignReadsAsAbsent) {
  std::string foreignClass = kPinned;
  foreignClass.replace(8, 8, "CDirNamf");
  std::string otherSchema = kPinned;
  otherSchema[4] = 2;
  std::string badTag = kPinned;
  badTag[2 + 6 + 8 + 1 + 3 + 6] = '\x02';  // second record refers to class 2
  std::string longerCount = kPinned;
  longerCount[0] = 3;
  const std::string cases[] = {
      "",
      std::string("\x01", 1),
      kPinned.substr(0, kPinned.size() - 1),
      kPinned.substr(0, 10),
      foreignClass,
      otherSchema,
      badTag,
      longerCount,
  };
  for (const std::string& c : cases) EXPECT_FALSE(DecodeTreeCache(c)) << c.size();
}

TEST(TreeCacheBytes, EveryCutAndEveryChangedByteIsSafe) {
  // Every cut short of the whole file is absent; a changed byte gives either absent or a
  // tree of at most the stated count, and never reads past the bytes.
  for (size_t n = 0; n < kPinned.size(); ++n) EXPECT_FALSE(DecodeTreeCache(kPinned.substr(0, n))) << n;
  for (size_t at = 0; at < kPinned.size(); ++at) {
    for (const int value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
      std::string bytes = kPinned;
      bytes[at] = static_cast<char>(value);
      const auto tree = DecodeTreeCache(bytes);
      if (tree) {
        EXPECT_LE(tree->size(), static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
      }
    }
  }
}

TEST(TreeCacheFiles, SaveLoadDeletePerSideAndDrive) {
  TempDir dir;
  const std::string folder = dir / "cache";  // made on first save
  const TreeCache cache(folder);
  DirTree tree{Node("DOS", 1, 1), Node("SUB", 2, 1)};
  cache.Save(Side::Pc, 'C', tree);
  EXPECT_EQ(ReadText(TreeCachePath(Side::Pc, 'C', folder)), *EncodeTreeCache(tree));
  EXPECT_FALSE(std::filesystem::exists(folder + "/~OGC.VTD"));

  const auto loaded = cache.Load(Side::Pc, 'c');  // the letter of "c:\..." is the same drive
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), 2u);
  EXPECT_EQ((*loaded)[1].shown, 1);              // expansion state survives
  EXPECT_FALSE(cache.Load(Side::Pc, 'D'));       // the drive is part of the name
  EXPECT_FALSE(cache.Load(Side::Palmtop, 'C'));  // and so is the side

  cache.Save(Side::Palmtop, 'C', DirTree{Node("_DAT", 1, 1)});
  EXPECT_EQ(cache.Load(Side::Palmtop, 'C')->at(0).name, "_DAT");

  // Saving over an old cache replaces it; too many nodes leave no file at all.
  DirTree huge(kTreeCacheMaxNodes + 1, Node("D", 1, 1));
  cache.Save(Side::Pc, 'C', huge);
  EXPECT_FALSE(std::filesystem::exists(TreeCachePath(Side::Pc, 'C', folder)));
  EXPECT_FALSE(cache.Load(Side::Pc, 'C'));

  cache.Delete(Side::Palmtop, 'C');
  EXPECT_FALSE(cache.Load(Side::Palmtop, 'C'));
  EXPECT_EQ(TreeCachePath(Side::Pc, '\\', folder), "");  // not a drive letter: no file
  cache.Save(Side::Pc, '/', tree);
  // No file is left anywhere in the cache folder (a drive-map root's folder may stay).
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    EXPECT_FALSE(e.is_regular_file()) << e.path();
}

// A PC drive's cache belongs to the host folder the drive map gives its letter: after a
// remap the other folder's tree is not shown, and the first map's tree is still there.
TEST(TreeCacheFiles, EachDriveMapRootHasItsOwnPcCache) {
  TempDir dir, first, second;
  const DriveMap saved = PcDriveMap();
  const TreeCache cache(dir.path());
  DriveMap map;
  map.Set('C', first.path().string());
  SetPcDriveMap(map);
  const std::string firstPath = TreeCachePath(Side::Pc, 'C', dir.path());
  cache.Save(Side::Pc, 'C', DirTree{Node("FIRST", 1, 1)});
  cache.Save(Side::Palmtop, 'C', DirTree{Node("HP", 1, 1)});
  map.Set('C', second.path().string());
  SetPcDriveMap(map);
  const std::string secondPath = TreeCachePath(Side::Pc, 'C', dir.path());
  EXPECT_NE(firstPath, secondPath);
  EXPECT_FALSE(cache.Load(Side::Pc, 'C'));
  cache.Save(Side::Pc, 'C', DirTree{Node("SECOND", 1, 1)});
  EXPECT_EQ(cache.Load(Side::Pc, 'C')->at(0).name, "SECOND");
  EXPECT_EQ(cache.Load(Side::Palmtop, 'C')->at(0).name, "HP");  // the palmtop's is one per drive
  // The same file names and format, one folder per root.
  for (const std::string& path : {firstPath, secondPath}) {
    EXPECT_EQ(std::filesystem::path(path).filename(), "~PCC.VTD");
    EXPECT_EQ(std::filesystem::path(path).parent_path().parent_path(), dir.path());
  }
  EXPECT_EQ(ReadText(firstPath), *EncodeTreeCache(DirTree{Node("FIRST", 1, 1)}));
  SetPcDriveMap(saved);
}

TEST(TreeCacheFiles, ForeignOrUnreadableFileIsAbsent) {
  TempDir dir;
  const TreeCache cache(dir.path());
  std::string foreign = kPinned;
  foreign.replace(8, 8, "CFileEnt");
  WriteFile(TreeCachePath(Side::Pc, 'C', dir.path()), foreign);
  EXPECT_FALSE(cache.Load(Side::Pc, 'C'));
  std::filesystem::create_directories(TreeCachePath(Side::Pc, 'D', dir.path()));  // a folder where the file should be
  EXPECT_FALSE(cache.Load(Side::Pc, 'D'));
  cache.Save(Side::Pc, 'D', DirTree{Node("A", 1, 1)});  // the error is ignored
  EXPECT_FALSE(cache.Load(Side::Pc, 'D'));
}

TEST(TreeCacheFiles, DefaultFolderIsTheCacheFolder) {
  TempDir dir;
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
  const TreeCache cache;
  EXPECT_EQ(cache.Folder(), dir / "vardel");
  cache.Save(Side::Palmtop, 'A', DirTree{Node("X", 1, 1)});
  EXPECT_TRUE(std::filesystem::exists(dir / "vardel/~OGA.VTD"));
  if (old)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace vd
