// Test support: a file list or a directory tree written as one line of names, so a
// whole listing is compared at once.
#pragma once

#include <string>
#include <vector>

#include "view/dirtree.h"
#include "view/fileentry.h"

namespace vd::test {

// "..\ DATA\ LETTER.TXT": file names in order, directories marked by a trailing "\".
inline std::string Names(const FileList& list) {
  std::string out;
  for (const FileEntry& e : list) out += (out.empty() ? "" : " ") + EntryFileName(e) + (e.IsDirectory() ? "\\" : "");
  return out;
}

// "DOS:1 SUB:2": node names with their levels, in array order.
inline std::string Names(const DirTree& tree) {
  std::string out;
  for (const CDirName& n : tree) out += (out.empty() ? "" : " ") + n.name + ":" + std::to_string(n.level);
  return out;
}

// The folders of the scan tests, relative to a drive's root.
inline const std::vector<std::string> kScanSample = {"A/X", "A/Y", "A/Z/DEEP", "B", "C/Q"};

// Names() of the tree a scan gives for kScanSample, when the root lists its folders in
// the order `root` and A lists its own in the order `a`: the root's as listed, A's in the
// reverse order.
inline std::string ScannedSample(const std::vector<std::string>& root, const std::vector<std::string>& a) {
  std::string expected;
  for (const std::string& r : root) {
    expected += (expected.empty() ? "" : " ") + r + ":1";
    if (r == "A") {
      for (auto it = a.rbegin(); it != a.rend(); ++it) {
        expected += " " + *it + ":2";
        if (*it == "Z") expected += " DEEP:3";
      }
    }
    if (r == "C") expected += " Q:2";
  }
  return expected;
}

}  // namespace vd::test
