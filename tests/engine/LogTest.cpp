/*
 * Checks the logger's formatting, level filter, handling of long lines and fallback output. The
 * fixture installs a sink that stores the lines that get through in a vector, so most assertions
 * read that instead of real output. Sink and level outlive a test, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

struct Captured {
  reef::LogLevel level;
  std::string tag;
  std::string line;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reef::setLogSink([this](reef::LogLevel level, const std::string& tag, const std::string& line) {
      lines.push_back({level, tag, line});
    });
  }
  void TearDown() override {
    // The sink captured this, so it has to go before the fixture is destroyed; a later log line
    // would otherwise write into a dead vector.
    reef::setLogSink({});
    reef::setLogLevel(reef::LogLevel::Info);
  }
  std::vector<Captured> lines;
};

TEST_F(LogTest, FormatsArgumentsAndKeepsTag) {
  reef::setLogLevel(reef::LogLevel::Debug);
  reef::logWarn("files", "cannot open %s (%d)", "a.txt", 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, reef::LogLevel::Warn);
  EXPECT_EQ(lines[0].tag, "files");
  EXPECT_EQ(lines[0].line, "cannot open a.txt (7)");
}

TEST_F(LogTest, LevelFiltersLowerLines) {
  reef::setLogLevel(reef::LogLevel::Warn);
  reef::logDebug("t", "debug");
  reef::logInfo("t", "info");
  reef::logWarn("t", "warn");
  reef::logError("t", "error");
  reef::logMessage(reef::LogLevel::Info, "t", "info again");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, "warn");
  EXPECT_EQ(lines[1].line, "error");
}

TEST_F(LogTest, LongLinesAreNotCut) {
  const std::string big(10000, 'x');
  // The closing bar comes after the 10000 characters, so a line cut short would lose it.
  reef::logError("t", "%s|", big.c_str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line, big + "|");
}

TEST_F(LogTest, EmptySinkGoesBackToStderr) {
  reef::setLogSink({});
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  reef::logError("store", "broken %d", 3);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");  // stdout carries machine-readable dumps only
  EXPECT_NE(err.find("store"), std::string::npos);
  EXPECT_NE(err.find("broken 3"), std::string::npos);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
