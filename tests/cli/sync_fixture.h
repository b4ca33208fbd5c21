// Test support for vardel-cli sync: folders of files with set times, a folder's files as
// text, and the files a stopped run may leave.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace vd::test::sync {

namespace fs = std::filesystem;

// A file of a folder: its path below the folder ("SUB/A.TXT"), contents and the minute and
// second of its time on 1 June 2026 at 10 o'clock.
struct File {
  std::string path;
  std::string bytes;
  int minute = 0, second = 0;
};

inline void MakeFiles(const fs::path& root, const std::vector<File>& files) {
  for (const File& f : files) {
    test::WriteFile(root / f.path, f.bytes);
    test::SetLocalTime(root / f.path, 2026, 6, 1, 10, f.minute, f.second);
  }
}

// Every file below `root` as "PATH=CONTENTS", sorted; folders as "PATH/".
inline std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    out.push_back(e.is_directory() ? rel + "/" : rel + "=" + vdtest::ReadText(e.path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Six files of about 3000 bytes and one in a folder: several blocks each.
inline std::vector<File> SeveralFiles() {
  std::vector<File> files;
  for (int i = 0; i < 6; ++i) files.push_back({"f" + std::to_string(i) + ".bin", test::BinaryBytes(3000 + i)});
  files.push_back({"sub/g.bin", test::BinaryBytes(2500)});
  return files;
}

// Tree of the palmtop folder that a sync of `files` made: names in capitals.
inline std::vector<std::string> UpperTree(const std::vector<File>& files) {
  std::vector<std::string> want;
  for (const File& f : files) {
    std::string upper = f.path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    want.push_back(upper + "=" + f.bytes);
    if (upper.find('/') != std::string::npos) want.push_back(upper.substr(0, upper.find('/') + 1));
  }
  std::sort(want.begin(), want.end());
  want.erase(std::unique(want.begin(), want.end()), want.end());
  return want;
}

// Every file of palmtop folder `dest` holds either "old one" or the whole file of `source`.
inline void ExpectOldOrWhole(const fs::path& dest, const fs::path& source) {
  for (const std::string& entry : Tree(dest)) {
    if (entry.back() == '/') continue;
    std::string name = entry.substr(0, entry.find('='));
    if (name == "~VDSEND.$$$") continue;  // the stopped send's own file, removed by the next run
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string bytes = entry.substr(entry.find('=') + 1);
    EXPECT_TRUE(bytes == "old one" || bytes == vdtest::ReadText(source / name)) << name;
  }
}

}  // namespace vd::test::sync
