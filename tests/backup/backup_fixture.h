// Helpers of the backup tests: whole-file writes that fail the test, and test data of the
// kinds the tests run over (temporary folders and whole files: support/files.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

using vdtest::ReadFile;
using vdtest::TempDir;

// Writes `data` as the whole of `p` (folders made as needed); a failed write fails the test.
inline void WriteFile(const std::filesystem::path& p, const Bytes& data) {
  ASSERT_TRUE(vdtest::WriteFile(p, data)) << p;
}

inline Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(gen());
  return b;
}

// English-like text with repeats: sentences picked from a small set.
inline Bytes TextBytes(std::size_t n, std::uint32_t seed = 7) {
  static const char* kWords[] = {"the ", "palmtop ", "backup ",     "file ", "of ",       "drive ", "C: ",
                                 "is ",  "written ", "compressed ", "and ",  "restored ", "\r\n"};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < n) s += kWords[gen() % std::size(kWords)];
  s.resize(n);
  return FromText(s);
}

}  // namespace vd::test
