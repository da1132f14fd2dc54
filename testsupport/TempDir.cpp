/*
 * Makes the folder in the constructor and decides in the destructor, from GoogleTest's state at
 * that moment, whether it goes; a failure recorded later cannot keep it.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir(const std::string& tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = tag;
  // A slash would name a parent folder that mkdtemp does not make.
  for (char& c : name)
    if (c == '/') c = '_';
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/drevanto-" +
                        name + "-XXXXXX";
  // mkdtemp puts the unique name into pattern in place, so pattern is the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  // Outside a test (a folder the whole test program shares): whether any test failed.
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  const bool failed = tests.current_test_info() != nullptr ? ::testing::Test::HasFailure() : tests.Failed();
  const char* keep = std::getenv("DREVANTO_KEEP_TEMP");
  if (keep != nullptr && *keep != '\0' && failed) {
    std::fprintf(stderr, "kept temporary folder %s\n", path_.c_str());
    return;
  }
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
