/*
 * Loads small XML files through XmlJsonConfig and checks the resulting id-to-text map, both for
 * readable files and for ones that init must refuse. The fixture points the global file lookup at
 * a scratch folder and silences the log, then undoes both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "data/XmlJsonConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

class XmlJsonConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok());
    reef::Files::get().setAssetRoot(scratch.str());
    reef::Files::get().setSearchPaths({});
    reef::setLogSink([](reef::LogLevel, const std::string&, const std::string&) {});
  }
  void TearDown() override {
    reef::setLogSink({});
    reef::Files::get().setAssetRoot("");
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(scratch.path() / name, std::ios::binary | std::ios::trunc) << text;
  }
  gametest::ScratchDir scratch{"fish_xmlcfg"};
};

TEST_F(XmlJsonConfigTest, EntriesById) {
  // Four elements make three entries: the second id 2 replaces the first, and the element without
  // an id is stored under 0. Its different tag name does not matter.
  write("tips.xml", "<Datas><d id=\"2\">second</d><d id=\"1\">first</d><e>no id</e><d id=\"2\">again</d></Datas>");
  XmlJsonConfig config;
  ASSERT_TRUE(config.init("tips.xml"));
  EXPECT_EQ(config.getConfigMap().size(), 3u);
  EXPECT_EQ(config.getText(1), "first");
  EXPECT_EQ(config.getText(2), "again");
  EXPECT_EQ(config.getText(0), "no id");
  EXPECT_EQ(config.getText(9), "");
}

TEST_F(XmlJsonConfigTest, RefusesWhatItCannotRead) {
  write("broken.xml", "<Datas><d id=\"1\">x</Datas>");
  write("other.xml", "<Other><d id=\"1\">x</d></Other>");
  // A refused file must also leave the map empty, with no half-read entries.
  for (const char* name : {"broken.xml", "other.xml", "missing.xml"}) {
    XmlJsonConfig config;
    EXPECT_FALSE(config.init(name)) << name;
    EXPECT_TRUE(config.getConfigMap().empty()) << name;
  }
}

}  // namespace
