// Helpers of the backup tests: a temporary folder, whole-file reads and writes, and
// test data of the kinds the tests run over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vdbackup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& p, const Bytes& data) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  ASSERT_TRUE(out.good()) << p;
}

inline Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  static const char* kWords[] = {"the ", "palmtop ", "backup ", "file ", "of ", "drive ", "C: ",
                                 "is ", "written ", "compressed ", "and ", "restored ", "\r\n"};
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < n) s += kWords[gen() % std::size(kWords)];
  s.resize(n);
  return FromText(s);
}

}  // namespace vd::test
