// Breaking news: the random events that jump a rate, their announcement on the news button, and the
// button's close, by itself after 5 seconds or earlier by a tap.
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "advertising/test_ad_service.hpp"
#include "exchange/office_fixture.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_loader.hpp"
#include "scenes/game_scenes.hpp"

namespace hz::testing {
namespace {

// One row of the news table as the diagnostic line names it.
struct Row {
  const char* asset;
  bool rise;
  float least, most;
};
const Row kRows[8] = {{"Dolar", false, 0.2f, 0.6f}, {"Euro", false, 0.2f, 0.6f}, {"Pound", false, 0.2f, 0.6f},
                      {"Altın", false, 5, 60},      {"Dolar", true, 0.2f, 0.6f}, {"Euro", true, 0.2f, 0.6f},
                      {"Pound", true, 0.2f, 0.6f},  {"Altın", true, 5, 85}};

class NewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    o.Load();
    // Only the news may move the rates: no drift, no day change, rates far from the floor.
    o.borsa->artisMiktarlari = {0, 0, 0, 0};
    o.saat->SaatHızı = 1e9f;
    for (int i = 0; i < 4; ++i) *o.Rate(i) = i == 3 ? 100000.0f : 1000.0f;
    button = o.borsa->SonDakikaButton;
    news = button->gameObject->GetComponent<SonDakikaButton>();
    ASSERT_NE(news, nullptr);
  }

  // Runs frame by frame until the next news event; the number of frames it took, or -1.
  long NextEvent(long limit = 180 * 60) {
    auto isNews = [](const std::string& line) {
      auto ends = [&](const std::string& tail) {
        return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
      };
      return ends(" düştü!") || ends(" arttı!");
    };
    for (long frames = 1; frames <= limit; ++frames) {
      size_t seen = o.errorLog.size();
      o.Frames(1);
      for (size_t i = seen; i < o.errorLog.size(); ++i)
        if (isNews(o.errorLog[i])) {
          lastNews = o.errorLog[i];
          return frames;
        }
    }
    return -1;
  }
  std::string lastNews;

  std::vector<std::string>* List(int row) {
    BorsaManager* b = o.borsa;
    std::vector<std::string>* lists[8] = {&b->DolarDüsüsEvents, &b->EuroDüsüsEvents,  &b->PoundDüsüsEvents,
                                          &b->AltınDüsüsEvents, &b->DolarArtısEvents, &b->EuroArtısEvents,
                                          &b->PoundArtisEvents, &b->AltınArtısEvents};
    return lists[row];
  }

  float Y() const { return button->gameObject->localPosition.y; }

  Office o;
  Animator* button = nullptr;
  SonDakikaButton* news = nullptr;
};

// The exchange alone, with the news button and one short headline list per row, so a long run of
// events stays quick and every headline tells its row.
class LeanNews {
 public:
  LeanNews() : engine(prefs, ads, app, *Culture::Find("tr-TR")) {
    engine.SetSceneBuilder([](Engine& e, int index, std::string& error) -> std::unique_ptr<Scene> {
      auto scene = std::make_unique<Scene>(e, index, "haber");
      nlohmann::json borsa = {{"type", "BorsaManager"},
                              {"SonDakikaButton", "@Haber"},
                              {"SonDakikaText", "@Haber/Baslik"},
                              {"RandomEventText", "@Haber/Yazi"},
                              {"artisMiktarlari", {0, 0, 0, 0}}};
      for (int r = 0; r < 8; ++r)
        borsa[kListNames[r]] = {"row" + std::to_string(r) + "a", "row" + std::to_string(r) + "b"};
      nlohmann::json data = {
          {"objects",
           {{{"name", "Borsa"}, {"tag", "BorsaManager"}, {"components", {borsa}}},
            {{"name", "Haber"},
             {"components",
              {{{"type", "Animator"},
                {"states", {{{"name", "acilis"}, {"length", 0.4}}, {{"name", "kapanis"}, {"length", 0.3}}}}},
               {{"type", "SonDakikaButton"}}}},
             {"children",
              {{{"name", "Baslik"}, {"components", {{{"type", "Label"}}}}},
               {{"name", "Yazi"}, {"components", {{{"type", "Label"}}}}}}}}}}};
      if (!LoadSceneJson(*scene, data, "", GameRegistry(), error)) return nullptr;
      return scene;
    });
    engine.log.SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) lines.emplace_back(line);
    });
  }
  static constexpr const char* kListNames[8] = {"DolarDüsüsEvents", "EuroDüsüsEvents",  "PoundDüsüsEvents",
                                                "AltınDüsüsEvents", "DolarArtısEvents", "EuroArtısEvents",
                                                "PoundArtisEvents", "AltınArtısEvents"};
  Prefs prefs;
  TestAdService ads;
  AppServices app;
  Engine engine;
  std::vector<std::string> lines;
};

// Every event names its row in the diagnostic line, moves that asset's rate by the amount in the row's
// range, and announces a headline of the row's list with the same amount, colour and sign. Events come
// 30 to 179 whole seconds apart, and over a long run every row turns up.
TEST(LeanNewsTest, EveryEventMovesItsRateAndAnnouncesItsOwnHeadline) {
  LeanNews lean;
  lean.engine.random.Seed(11);
  ASSERT_TRUE(lean.engine.LoadScene(1));
  auto* borsa = lean.engine.scene()->FindWithTag("BorsaManager")->GetComponent<BorsaManager>();
  ASSERT_NE(borsa, nullptr);
  Animator* button = borsa->SonDakikaButton;
  auto* news = button->gameObject->GetComponent<SonDakikaButton>();
  float* rates[4] = {&borsa->dolarKuru, &borsa->euroKuru, &borsa->poundKuru, &borsa->altınKuru};
  for (int i = 0; i < 4; ++i) *rates[i] = i == 3 ? 100000.0f : 1000.0f;
  int count[8] = {};
  for (int event = 0; event < 240; ++event) {
    SCOPED_TRACE(event);
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = *rates[i];
    size_t seen = lean.lines.size();
    long frames = 0;
    while (lean.lines.size() == seen && frames <= 180 * 60) {
      lean.engine.Frame(1.0 / 60);
      ++frames;
    }
    ASSERT_EQ(lean.lines.size(), seen + 1) << "no event within 180 seconds";
    EXPECT_EQ(frames % 60, 0);
    EXPECT_GE(frames / 60, 30);
    EXPECT_LE(frames / 60, 179);

    const std::string line = lean.lines.back();
    int row = -1;
    std::string amount;
    for (int r = 0; r < 8; ++r) {
      std::string head = std::string(kRows[r].asset) + " ";
      std::string tail = kRows[r].rise ? " arttı!" : " düştü!";
      if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        row = r;
        amount = line.substr(head.size(), line.size() - head.size() - tail.size());
      }
    }
    ASSERT_NE(row, -1) << line;
    ++count[row];
    auto x = numtext::ParseFloat(amount, *lean.engine.culture);
    ASSERT_TRUE(x.has_value()) << amount;
    EXPECT_GE(*x, kRows[row].least);
    EXPECT_LE(*x, kRows[row].most);

    int asset = row % 4;
    for (int i = 0; i < 4; ++i) {
      float moved = *rates[i] - before[i];
      if (i != asset) {
        EXPECT_EQ(moved, 0) << i;
      } else {
        EXPECT_NEAR(moved, kRows[row].rise ? *x : -*x, 1e-3f * (i == 3 ? 100 : 1));
      }
    }

    EXPECT_EQ(borsa->SonDakikaText->text, "#SonDakika");
    const std::string& body = borsa->RandomEventText->text;
    std::string degisim = std::string("\nDegisim: <color=") + (kRows[row].rise ? "green" : "red") + "><b>" +
                          (kRows[row].rise ? "+" : "-") + amount + " ₺</b></color>";
    auto cut = body.find('\n');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(body.substr(cut), degisim);
    std::string headline = body.substr(0, cut);
    EXPECT_TRUE(headline == "row" + std::to_string(row) + "a" ||
                headline == "row" + std::to_string(row) + "b")
        << headline;
    EXPECT_EQ(button->state(), "acilis");
    EXPECT_TRUE(news->isOpen);
  }
  for (int r = 0; r < 8; ++r) {
    EXPECT_GE(count[r], 15) << r;
    EXPECT_LE(count[r], 45) << r;
  }
}

TEST_F(NewsTest, TheButtonSlidesInAndClosesItselfFiveSecondsLater) {
  ASSERT_GT(NextEvent(), 0);
  EXPECT_EQ(button->state(), "acilis");
  EXPECT_TRUE(news->isOpen);
  EXPECT_EQ(o.ui->SonDakikaSound->plays(), 1);
  // One of the scene's own headlines, then the change on a line of its own.
  const std::string& body = o.borsa->RandomEventText->text;
  std::string headline = body.substr(0, body.find('\n'));
  bool known = false;
  for (int r = 0; r < 8; ++r) known = known || std::count(List(r)->begin(), List(r)->end(), headline) > 0;
  EXPECT_TRUE(known) << body;
  EXPECT_EQ(body.find("\nDegisim: <color="), headline.size());
  o.Frames(24);  // the 0.4 s slide
  EXPECT_FLOAT_EQ(Y(), 124);
  o.Frames(300 - 24 - 1);
  EXPECT_TRUE(news->isOpen);
  EXPECT_EQ(button->state(), "acilis");
  o.Frames(1);
  EXPECT_FALSE(news->isOpen);
  EXPECT_EQ(button->state(), "kapanis");
  o.Frames(18);
  EXPECT_FLOAT_EQ(Y(), -130);
  // The texts stay until the next announcement.
  EXPECT_EQ(o.borsa->SonDakikaText->text, "#SonDakika");
  EXPECT_FALSE(o.borsa->RandomEventText->text.empty());
}

// A tap on the open button closes it at once; the armed auto-close later finds it closed and leaves
// it alone (a second "kapanis" would snap the button back down first).
TEST_F(NewsTest, ATapClosesTheButtonAndTheAutoCloseThenDoesNothing) {
  ASSERT_GT(NextEvent(), 0);
  o.Frames(120);
  float money = o.tap->mainMoney;
  Rect r;
  ASSERT_TRUE(o.host.engine().ui.ScreenRect(button->gameObject, r));
  o.host.engine().input.QueuePointerDown(r.Center());
  o.Frames(1);
  o.host.engine().input.QueuePointerUp();
  o.Frames(1);
  EXPECT_FALSE(news->isOpen);
  EXPECT_EQ(button->state(), "kapanis");
  EXPECT_EQ(o.tap->mainMoney, money);  // a tap on the button earns nothing
  o.Frames(300 - 122);
  EXPECT_EQ(button->state(), "kapanis");
  EXPECT_FLOAT_EQ(Y(), -130);
  EXPECT_FALSE(news->isOpen);
  // Closing a closed button plays the close again and keeps it closed.
  Office::Call(o.ui, "SonDakika");
  EXPECT_EQ(button->state(), "kapanis");
  EXPECT_FALSE(news->isOpen);
}

// The auto-close is the button's own task: it goes on when the exchange that announced the news is gone,
// and it ends with the button.
TEST_F(NewsTest, TheAutoCloseBelongsToTheButton) {
  ASSERT_GT(NextEvent(), 0);
  Scene& scene = *o.host.engine().scene();
  scene.Destroy(o.borsa->gameObject);
  o.Frames(299);
  EXPECT_TRUE(news->isOpen);
  o.Frames(1);
  EXPECT_FALSE(news->isOpen);
  EXPECT_EQ(button->state(), "kapanis");
}

// A row without headlines still moves its rate, but announces nothing; the next event comes as usual.
TEST_F(NewsTest, AnEmptyListAnnouncesNothing) {
  for (int r = 0; r < 8; ++r) List(r)->clear();
  for (int event = 0; event < 2; ++event) {
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = *o.Rate(i);
    ASSERT_GT(NextEvent(), 0) << event;
    int moved = 0;
    for (int i = 0; i < 4; ++i) moved += *o.Rate(i) != before[i];
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(o.borsa->SonDakikaText->text, "");
    EXPECT_EQ(o.borsa->RandomEventText->text, "");
    EXPECT_EQ(o.ui->SonDakikaSound->plays(), 0);
    EXPECT_EQ(button->state(), "Kapali");
    EXPECT_FALSE(news->isOpen);
  }
}

// A fall below zero stands until the frame tick; the announcement shows the whole jump.
TEST_F(NewsTest, AFallBelowZeroIsAnnouncedWholeAndFlooredByTheNextFrame) {
  o.host.engine().random.Seed(11);
  for (int event = 0; event < 40; ++event) {
    for (int i = 0; i < 3; ++i) *o.Rate(i) = 0.1f;
    o.borsa->altınKuru = 1;
    ASSERT_GT(NextEvent(), 0);
    int low = -1;
    for (int i = 0; i < 4; ++i)
      if (*o.Rate(i) < 0) low = i;
    if (low < 0) continue;  // a rise
    const std::string& line = lastNews;
    std::string amount = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
    EXPECT_NE(o.borsa->RandomEventText->text.find("<color=red><b>-" + amount + " ₺</b></color>"),
              std::string::npos);
    o.Frames(1);
    EXPECT_EQ(*o.Rate(low), 0);
    return;
  }
  FAIL() << "no fall in 40 events";
}

}  // namespace
}  // namespace hz::testing
