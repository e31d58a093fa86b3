// What the window hands the browser for a link: web links as they are, the game's own pages as files
// inside its assets, and nothing for any link that would lead elsewhere.
#include "host/common/browser_link.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace hz {
namespace {

namespace fs = std::filesystem;

class BrowserLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("hazine_links_" + std::to_string(::getpid()));
    fs::remove_all(base);
    assets = base / "assets";
    fs::create_directories(assets / "help");
    std::ofstream(assets / "help" / "yardim.html") << "<html></html>";
    std::ofstream(base / "secret.txt") << "not a page of the game";
    fs::create_symlink(base / "secret.txt", assets / "help" / "out.html");
  }
  void TearDown() override { fs::remove_all(base); }
  std::optional<std::string> Target(const std::string& link) { return BrowserTarget(link, assets.string()); }

  fs::path base, assets;
};

TEST_F(BrowserLinkTest, WebLinksPassAsTheyAre) {
  EXPECT_EQ(Target("https://example.org/hazine?a=1&b=2"), "https://example.org/hazine?a=1&b=2");
  EXPECT_EQ(Target("http://example.org"), "http://example.org");
}

TEST_F(BrowserLinkTest, AGamePageOpensAsItsFileAmongTheAssets) {
  EXPECT_EQ(Target("help/yardim.html"), fs::canonical(assets / "help" / "yardim.html").string());
  EXPECT_EQ(Target("help/./yardim.html"), fs::canonical(assets / "help" / "yardim.html").string());
}

TEST_F(BrowserLinkTest, LinksThatLeadElsewhereOpenNothing) {
  const char* refused[] = {
      "",
      "help/missing.html",  // no such page
      "help",               // a folder, not a page
      "../secret.txt",      // out of the assets
      "help/../../secret.txt",
      "help/out.html",       // a symbolic link out of the assets
      "/etc/passwd",         // absolute
      "file:///etc/passwd",  // other schemes
      "javascript:alert(1)",
      "ftp://example.org",
      "-h",  // never an option of the opener: no such page
      "help\\yardim.html",
  };
  for (const char* link : refused) EXPECT_EQ(Target(link), std::nullopt) << link;
  EXPECT_EQ(BrowserTarget("help/yardim.html", ""), std::nullopt);
  EXPECT_EQ(BrowserTarget("help/yardim.html", (base / "nowhere").string()), std::nullopt);
}

}  // namespace
}  // namespace hz
