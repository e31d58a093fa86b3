// Export and import between two save files: a game played on one store, exported, and imported on
// another store is the same game there, also after the second store's file is opened again; a code
// with one letter changed, one of another version and an empty one leave the second save as it was.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/script/script_runner.hpp"
#include "host/sim/sim_host.hpp"
#include "robustness/robustness_support.hpp"
#include "treasury/save_code.hpp"

namespace hz {
namespace {

using robustness::TempFolder;

// A host on its own store (in memory when the path is empty) and one runner for every script it runs.
class Session {
 public:
  explicit Session(const std::string& store = "") : host_(store), runner_(host_, out_, err_) {}
  // Runs a script; what it printed.
  std::string Run(const std::string& script) {
    out_.str("");
    std::istringstream lines(script);
    EXPECT_EQ(runner_.Run(lines), 0) << err_.str();
    return out_.str();
  }
  SimHost& host() { return host_; }

 private:
  SimHost host_;
  std::ostringstream out_, err_;
  ScriptRunner runner_;
};

// A game of a few minutes with a bit of everything: a name, taps, a level bought, a business, a
// currency held, Feysbok moves, a quieter music and some game minutes.
constexpr const char* kPlay = R"(culture tr-TR
seed 7
pref string isim "Ayşe Hanım"
load 1
tap free
tap free
tap free
call Tap.AddMoney 5000000 false false true
tap object SeviyeButonu
call UIManager.TabletUp
call UIManager.MarketMenuButton
wait 0.5
tap object KebapSatinAl
call Feysbok.AdamSec 2
call Feysbok.IliskiHandle 0
call Feysbok.IliskiHandle 1
set UIManager.AyarlarMuzik.value 0.4
wait 95
)";

// What the office shows of a game, read after it loads.
constexpr const char* kLook = R"(load 1
frames 1
get Tap.mainMoney
get Tap.name.text
get Tap.bakanLevel
get Saat.ClockText.text
get Saat.gunText.text
get MarketUrun#1.level
get Feysbok.hakSayisi
get Feysbok.sliders[2].value
get BorsaManager.dolarKuru
get UIManager.AyarlarMuzik.value
)";

std::string CodeIn(const std::string& exportLine) {
  const std::string start = "export = \"";
  EXPECT_EQ(exportLine.rfind(start, 0), 0u) << exportLine;
  return exportLine.substr(start.size(), exportLine.size() - start.size() - 2);
}

TEST(SaveCodeStores, AGameExportedAndImportedOnAnotherStoreIsTheSameGame) {
  TempFolder folder;
  std::string code, look;
  savecode::Entries played;
  {
    Session first(folder.File("first.db"));
    first.Run(kPlay);
    code = CodeIn(first.Run("export\n"));
    played = first.host().prefs().Entries();
    look = first.Run(kLook);
    ASSERT_TRUE(first.host().Finish());
  }
  ASSERT_GE(played.size(), 15u);
  {
    Session second(folder.File("second.db"));
    second.Run("pref string isim \"Başka Oyun\"\npref float para 3\nload 1\n");
    EXPECT_EQ(second.Run("import " + code + "\nimport yes\n"), "import = ready\nimport = done\n");
    EXPECT_EQ(second.host().prefs().Entries().size(), played.size());
    EXPECT_EQ(CodeIn(second.Run("export\n")), code);
    ASSERT_TRUE(second.host().Finish());
  }
  Session reopened(folder.File("second.db"));
  const savecode::Entries imported = reopened.host().prefs().Entries();
  ASSERT_EQ(imported.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(imported[i].first, played[i].first);
    EXPECT_EQ(imported[i].second.type, played[i].second.type) << played[i].first;
    EXPECT_EQ(imported[i].second.i, played[i].second.i) << played[i].first;
    EXPECT_EQ(imported[i].second.f, played[i].second.f) << played[i].first;
    EXPECT_EQ(imported[i].second.s, played[i].second.s) << played[i].first;
  }
  EXPECT_EQ(reopened.Run(kLook), look);
  EXPECT_NE(look.find("\"Ayşe Hanım\""), std::string::npos) << look;
}

TEST(SaveCodeStores, RefusedCodesLeaveTheSaveAsItWas) {
  TempFolder folder;
  std::string code;
  {
    Session first(folder.File("first.db"));
    first.Run(kPlay);
    code = CodeIn(first.Run("export\n"));
  }
  std::string changed = code;
  changed[code.size() / 2] = changed[code.size() / 2] == 'A' ? 'B' : 'A';
  const std::string otherVersion = "HZ3-" + code.substr(4);
  std::string before;
  {
    Session second(folder.File("second.db"));
    second.Run("pref string isim \"Kendi Oyunum\"\nload 1\ntap free\nwait 3\n");
    before = second.Run("export\n");
    EXPECT_EQ(second.Run("import " + changed + "\n"),
              "import = refused \"Kod bozuk: bir harfi eksik, fazla ya da yanlış. Kaydınız değişmedi.\"\n");
    EXPECT_EQ(second.Run("import " + otherVersion + "\n"),
              "import = refused \"Bu kod oyunun başka bir sürümünden; bu sürüm onu okuyamaz. Kaydınız "
              "değişmedi.\"\n");
    EXPECT_EQ(second.Run("import \"\"\n"),
              "import = refused \"Kod alanı boş: önce kayıt kodunu yapıştırın.\"\n");
    EXPECT_EQ(second.Run("export\n"), before);
    ASSERT_TRUE(second.host().Finish());
  }
  Session reopened(folder.File("second.db"));
  EXPECT_EQ(reopened.Run("export\n"), before);
  EXPECT_EQ(reopened.Run("pref get isim\n"), "isim = \"Kendi Oyunum\"\n");
}

TEST(SaveCodeStores, AnImportThatIsDeclinedChangesNothing) {
  Session host;
  const std::string code = CodeIn(host.Run("pref float para 42\nexport\n"));
  host.Run("pref float para 7\n");
  EXPECT_EQ(host.Run("import " + code + "\nimport no\npref get para\n"),
            "import = ready\nimport = dropped\npara = 7\n");
}

}  // namespace
}  // namespace hz
