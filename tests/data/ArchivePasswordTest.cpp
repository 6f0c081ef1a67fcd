// The archive password comes from the environment, else from the build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/ArchivePassword.h"

namespace {

// Saves PZE_ARCHIVE_PASSWORD before each test and afterwards restores it, or unsets it, so the
// tests can set and unset it freely. They check that GetArchivePassword prefers the variable and
// otherwise returns PZE_DEFAULT_ARCHIVE_PASSWORD.
class ArchivePassword : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("PZE_ARCHIVE_PASSWORD")) {
      saved_ = v;
      hadValue_ = true;
    }
  }
  void TearDown() override {
    if (hadValue_) {
      setenv("PZE_ARCHIVE_PASSWORD", saved_.c_str(), 1);
    } else {
      unsetenv("PZE_ARCHIVE_PASSWORD");
    }
  }
  std::string saved_;
  // Tells an unset variable apart from one set to an empty string, so TearDown restores whichever
  // it found.
  bool hadValue_ = false;
};

TEST_F(ArchivePassword, EnvironmentOverridesTheBuiltInValue) {
  setenv("PZE_ARCHIVE_PASSWORD", "from the environment", 1);
  EXPECT_EQ(GetArchivePassword(), "from the environment");
  // A variable that is set but empty still overrides the build's value.
  setenv("PZE_ARCHIVE_PASSWORD", "", 1);
  EXPECT_EQ(GetArchivePassword(), "");
}

TEST_F(ArchivePassword, WithoutTheVariableTheBuildsValueApplies) {
  unsetenv("PZE_ARCHIVE_PASSWORD");
  EXPECT_EQ(GetArchivePassword(), PZE_DEFAULT_ARCHIVE_PASSWORD);
}

}  // namespace
