// A private temporary folder for a test: made with mkdtemp under $TMPDIR (or
// /tmp), removed with everything in it at the end, except when the test failed
// and DREVANTO_KEEP_TEMP is set: then it stays and its path is printed.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
 public:
  explicit TempDir(const std::string& tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
