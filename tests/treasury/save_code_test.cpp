// Save codes: every value the game can save comes back exactly; a code that is empty, foreign, of
// another version, damaged in any one letter or holding what the game cannot write is refused.
#include "treasury/save_code.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "daylife/feysbok.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/button.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "support/save_codes.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

using savecode::Entries;
using savecode::Refusal;

// I, F and S each set the type tag together with the one member that goes with it. Same reads no
// other member, so the rest can stay as the default constructor left them.
PrefValue I(std::int32_t v) {
  PrefValue value;
  value.type = PrefType::Int;
  value.i = v;
  return value;
}
PrefValue F(float v) {
  PrefValue value;
  value.type = PrefType::Float;
  value.f = v;
  return value;
}
PrefValue S(std::string v) {
  PrefValue value;
  value.type = PrefType::String;
  value.s = std::move(v);
  return value;
}

// The types must agree before the values are looked at, so an Int 3 and a Float 3 differ. The byte
// comparison of floats also tells 0 from -0, which == would call equal.
bool Same(const PrefValue& a, const PrefValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case PrefType::Int:
      return a.i == b.i;
    case PrefType::Float:
      // Bit for bit: -0 stays -0.
      return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
    case PrefType::String:
      return a.s == b.s;
  }
  return false;
}

// Entries are compared by position, so both lists need the same order; the tests bring their
// expected lists into key order with Sorted. The size is asserted first because the loop indexes
// want by the length of got. A failed ASSERT leaves only this helper, not the calling test.
void ExpectSame(const Entries& got, const Entries& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first);
    EXPECT_TRUE(Same(got[i].second, want[i].second)) << want[i].first;
  }
}

// Works on its own copy, so the caller's list keeps its order.
Entries Sorted(Entries entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

// A save with every key of the game, each at a value the game can write.
Entries EveryKey() {
  Entries entries;
  float f = 0.37f;
  for (const keys::KnownKey& key : keys::KnownKeys()) {
    switch (key.type) {
      case PrefType::Int:
        entries.emplace_back(key.name, I(key.ints.highest));
        break;
      case PrefType::Float:
        f = f * 3.1f + 1;
        entries.emplace_back(key.name, F(key.floats.Holds(f) && !key.whole ? f : key.floats.highest));
        break;
      case PrefType::String:
        entries.emplace_back(key.name, S("Ayşe Hanım"));
        break;
    }
  }
  return Sorted(entries);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a refusal
// the caller still gets the entries, and its own comparison runs on them.
Entries RoundTrip(const Entries& entries) {
  savecode::Reading reading = savecode::Read(savecode::Make(entries));
  EXPECT_EQ(reading.refusal, Refusal::None);
  return reading.entries;
}

using testing::CodeOf;
using testing::HeadBytes;
using testing::HeadWith;

// A save without keys is still a full code with head and checksum. Refusal::Empty is about a text
// with nothing in it, not about such a save.
TEST(SaveCode, EmptySaveComesBackEmpty) {
  EXPECT_TRUE(RoundTrip({}).empty());
}

TEST(SaveCode, EveryKeyComesBackExactly) {
  const Entries all = EveryKey();
  ExpectSame(RoundTrip(all), all);
}

TEST(SaveCode, EdgeValuesComeBackBitForBit) {
  struct Case {
    const char* key;
    PrefValue value;
  };
  const float denormal = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {"para", F(0)},
      {"para", F(-0.0f)},
      {"para", F(16777216)},
      {"para", F(16777218)},
      {"para",
       F(std::nextafter(std::numeric_limits<float>::max(), 0.0f))},  // a credit stops short of the maximum
      {"para", F(denormal)},
      {"para", F(0.1f)},
      {"dolarKuru", F(-0.0007f)},  // a rate a business lowered below zero
      {"altınKuru", F(-1000)},
      {"saat", I(0)},
      {"saat", I(23)},
      {"dakika", I(59)},
      {"hakSayisi", I(0)},
      {"bakanLevel", F(1)},
      {"bakanLevel", F(16777216)},
      {"gun", F(16777216)},
      {"mood", F(0)},
      {"mood", F(100)},
      {"urun8", F(0)},
      {"urun1", F(450)},
      {"isim", S("")},
      {"isim", S("Çağrı Öztürk Işıl Ğüşİı")},
      {"isim", S(std::string(24, 'x'))},
      {"isim", S("ıııııııııııııııııııııııı")},  // 24 letters of two bytes each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Entries one = {{c.key, c.value}};
    ExpectSame(RoundTrip(one), one);
  }
}

TEST(SaveCode, SpacesAndLineBreaksOfAPastedCodeDoNotCount) {
  const Entries all = EveryKey();
  std::string code = savecode::Make(all);
  std::string spread;
  for (size_t i = 0; i < code.size(); ++i)
    spread += code[i] + std::string(i % 7 == 6 ? "\n" : i % 3 == 2 ? " " : "");
  savecode::Reading reading = savecode::Read("  " + spread + "\r\n");
  ASSERT_EQ(reading.refusal, Refusal::None);
  ExpectSame(reading.entries, all);
  // A whole backup file pasted: its comment line telling the backup's place does not count either.
  reading = savecode::Read(code + "\n# Hazine kayıt yedeği, sıra 12\n");
  ASSERT_EQ(reading.refusal, Refusal::None);
  ExpectSame(reading.entries, all);
}

// The layout is fixed for version 1: a store of these keys has always had this code (worked out by
// hand: head 02 03 00 00 00 04 ... 10 01 00 00 04, then 1234.5 as 00 50 9a 44, "Ayşe" in five bytes,
// urun3 2 as 04, saat 23 as 2e, gun 7 as 0e, music 40 as 50, then the CRC-32 fc 9f 81 e8). A change
// of the key table or of the layout needs a new version.
constexpr const char* kVersionOneCode = "HZ1-AgMAAAAEAAAAAAAQAQAABABQmkQFQXnFn2UELg5Q_J-B6A";
Entries VersionOneSave() {
  return Sorted({{"para", F(1234.5f)},
                 {"isim", S("Ayşe")},
                 {"saat", I(23)},
                 {"gun", F(7)},
                 {"urun3", F(2)},
                 {"music", F(40)}});
}

TEST(SaveCode, TheLayoutOfVersionOneStaysAsItIs) {
  EXPECT_EQ(savecode::Make(VersionOneSave()), kVersionOneCode);
}

// A code an older copy of the game gave reads as it always did, and gives the same code again.
TEST(SaveCode, AVersionOneCodeImportsUnchanged) {
  const savecode::Reading reading = savecode::Read(kVersionOneCode);
  ASSERT_EQ(reading.refusal, Refusal::None);
  ExpectSame(reading.entries, VersionOneSave());
  EXPECT_EQ(savecode::Make(reading.entries), kVersionOneCode);
}

// Version 2 holds one key more at the end of the table, less motion (worked out by hand: a head of 17
// bytes, 02 for para and 01 in its last byte for hareketiAzalt, then 1234.5 as 00 50 9a 44 and 1 as
// 02, then the CRC-32 of "HZ2-" and those bytes, 04 23 77 ed).
TEST(SaveCode, VersionTwoAddsLessMotionAtTheEnd) {
  ASSERT_EQ(keys::KnownKeys().back().name, keys::kHareketiAzalt);
  const Entries save = Sorted({{"para", F(1234.5f)}, {"hareketiAzalt", I(1)}});
  const std::string code = savecode::Make(save);
  EXPECT_EQ(code, "HZ2-AgAAAAAAAAAAAAAAAAAAAAEAUJpEAgQjd-0");
  ExpectSame(RoundTrip(save), save);
  for (int off : {0, 1}) {
    const Entries alone = {{"hareketiAzalt", I(off)}};
    EXPECT_EQ(savecode::Make(alone).substr(0, 4), "HZ2-");
    ExpectSame(RoundTrip(alone), alone);
  }
}

// Each version has its own number of keys: the newest holds the whole table, the older ones the start
// of it, and a save is written in the oldest that holds it.
TEST(SaveCode, TheNewestVersionHoldsEveryKeyAndTheOldestThatFitsIsWritten) {
  EXPECT_EQ(savecode::kKeysOfVersion[savecode::kNewestVersion - 1], keys::KnownKeys().size());
  EXPECT_EQ(savecode::kPrefix, savecode::Prefix(savecode::kNewestVersion));
  EXPECT_EQ(savecode::kKeysOfVersion[0], static_cast<size_t>(keys::KnownKeyIndex(keys::kHareketiAzalt)));
  EXPECT_EQ(savecode::Make(Entries{}).substr(0, 4), "HZ1-");
  EXPECT_EQ(savecode::Make(Entries{{"rehber", I(3)}}).substr(0, 4), "HZ1-");
  EXPECT_EQ(savecode::Make(EveryKey()).substr(0, 4), "HZ2-");
}

// The checksum covers the prefix: a code's body under the other version's prefix is refused.
TEST(SaveCode, ABodyUnderAnotherVersionsPrefixIsRefused) {
  const std::string one = kVersionOneCode;
  const std::string two = savecode::Make(EveryKey());
  EXPECT_EQ(savecode::Read("HZ2-" + one.substr(4)).refusal, Refusal::Damaged);
  EXPECT_EQ(savecode::Read("HZ1-" + two.substr(4)).refusal, Refusal::Damaged);
  // Even with a right checksum, the newer key does not fit the older head: its bytes are left over.
  std::string head(savecode::kKeysOfVersion[0] / 4, '\0');
  EXPECT_EQ(savecode::Read(CodeOf(head + "\x01\x02", "HZ1-")).refusal, Refusal::Damaged);
  EXPECT_EQ(savecode::Read(CodeOf(head, "HZ1-")).refusal, Refusal::None);
}

// Make drops an unusable entry silently and keeps the rest, whereas Read refuses a whole code that
// holds such a value.
TEST(SaveCode, LeavesOutWhatTheGameWouldReadAsTheDefault) {
  const Entries kept = Sorted({{"para", F(5)}, {"isim", S("Deneme")}});
  Entries stored = kept;
  stored.emplace_back("baslangicPara", F(1201));  // a key the game no longer reads
  stored.emplace_back("yabanci", S("x"));
  stored.emplace_back("saat", F(3));  // an int key holding a float
  stored.emplace_back("dakika", I(60));
  stored.emplace_back("gun", F(0));
  stored.emplace_back("dolarKuru", F(std::nanf("")));
  stored.emplace_back("euroKuru", F(std::numeric_limits<float>::infinity()));
  stored.emplace_back("urun0", F(-1));
  stored.emplace_back("mood", F(100.5f));
  stored.emplace_back("hakSayisi", I(6));
  ExpectSame(RoundTrip(Sorted(stored)), kept);
  // One letter over the limit of 24 drops the name altogether; it is not shortened.
  Entries longName = {{"isim", S(std::string(25, 'a'))}};
  EXPECT_TRUE(RoundTrip(longName).empty());
}

struct RefusedCase {
  const char* name;
  std::string code;
  Refusal refusal;
};

std::vector<RefusedCase> RefusedCases() {
  const std::string good = savecode::Make(EveryKey());
  const std::string body = good.substr(savecode::kPrefix.size());
  return {
      {"Empty", "", Refusal::Empty},
      {"OnlySpaces", " \n\t ", Refusal::Empty},
      {"Prose", "Merhaba Bakan", Refusal::Foreign},
      {"NoVersion", "HZ-" + body, Refusal::Foreign},
      {"NoDash", "HZ1" + body, Refusal::Foreign},
      {"LowerCase", "hz1-" + body, Refusal::Foreign},
      {"PrefixOnly", "HZ1", Refusal::Foreign},
      {"NextVersion", "HZ3-" + body, Refusal::OtherVersion},
      {"NextVersionWithItsOwnChecksum", CodeOf("\x01", "HZ3-"), Refusal::OtherVersion},
      {"VersionZero", "HZ0-" + body, Refusal::OtherVersion},
      {"VersionTen", "HZ10-" + body, Refusal::OtherVersion},
      {"VersionZeroOne", "HZ01-" + body, Refusal::OtherVersion},
      {"PrefixAlone", "HZ1-", Refusal::Damaged},
      {"NewestPrefixAlone", "HZ2-", Refusal::Damaged},
      {"LastLetterGone", good.substr(0, good.size() - 1), Refusal::Damaged},
      {"HalfTheCode", good.substr(0, good.size() / 2), Refusal::Damaged},
      {"LetterAdded", good + "A", Refusal::Damaged},
      {"NotOfTheAlphabet", good.substr(0, 10) + "+" + good.substr(11), Refusal::Damaged},
      {"Padding", good + "==", Refusal::Damaged},
      {"ZeroByte", good.substr(0, 10) + std::string(1, '\0') + good.substr(11), Refusal::Damaged},
      {"ValueCutShort", CodeOf(HeadWith("para", 2) + "\x01\x02"), Refusal::Damaged},
      {"BytesAfterTheValues", CodeOf(HeadWith("saat", 1) + std::string("\x02\x00", 2)), Refusal::Damaged},
      {"EndlessVarint", CodeOf(HeadWith("saat", 1) + "\xff\xff\xff\xff\xff\x01"), Refusal::Damaged},
      {"WholeFloatBeyondTwoToThe24", CodeOf(HeadWith("para", 1) + "\x82\x80\x80\x10"), Refusal::Damaged},
      {"NameLongerThanItsBytesCanBe", CodeOf(HeadWith("isim", 3) + "\x61" + std::string(97, 'a')),
       Refusal::Damaged},
      {"HourTwentyFour", CodeOf(HeadWith("saat", 1) + "\x30"), Refusal::Impossible},
      {"NegativeMinute", CodeOf(HeadWith("dakika", 1) + "\x01"), Refusal::Impossible},
      {"DayZero", CodeOf(HeadWith("gun", 1) + std::string(1, '\0')), Refusal::Impossible},
      {"SixMoves", CodeOf(HeadWith("hakSayisi", 1) + "\x0c"), Refusal::Impossible},
      {"NotANumber", CodeOf(HeadWith("para", 2) + std::string("\x00\x00\xc0\x7f", 4)), Refusal::Impossible},
      {"Infinity", CodeOf(HeadWith("para", 2) + std::string("\x00\x00\x80\x7f", 4)), Refusal::Impossible},
      {"MoodAboveAHundred", CodeOf(HeadWith("mood", 1) + "\xca\x01"), Refusal::Impossible},
      {"TextUnderAFloatKey", CodeOf(HeadWith("para", 3) + "\x01" + "a"), Refusal::Impossible},
      {"FloatUnderAnIntKey", CodeOf(HeadWith("saat", 2) + std::string("\x00\x00\x80\x3f", 4)),
       Refusal::Impossible},
      {"NumberUnderTheName", CodeOf(HeadWith("isim", 1) + "\x02"), Refusal::Impossible},
      {"NameOfTwentyFiveLetters", CodeOf(HeadWith("isim", 3) + "\x19" + std::string(25, 'a')),
       Refusal::Impossible},
      {"NameWithAControlCharacter", CodeOf(HeadWith("isim", 3) + "\x03" + "a\nb"), Refusal::Impossible},
      {"NameNotUtf8", CodeOf(HeadWith("isim", 3) + "\x02" + "\xc3\x28"), Refusal::Impossible},
  };
}

TEST(SaveCode, RefusesEveryCodeThatIsNotAGoodOne) {
  std::vector<RefusedCase> cases = RefusedCases();
  // The last byte of the head has slots beyond the table unless the table fills it.
  if (keys::KnownKeys().size() % 4 != 0)
    cases.push_back({"KeyBeyondTheTable",
                     CodeOf(std::string(HeadBytes() - 1, '\0') + std::string(1, static_cast<char>(0xC0))),
                     Refusal::Damaged});
  // The entries must be empty even when the fault lies in the last value, so that no part of a
  // refused code can be loaded.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    savecode::Reading reading = savecode::Read(c.code);
    EXPECT_EQ(reading.refusal, c.refusal);
    EXPECT_TRUE(reading.entries.empty());
    EXPECT_FALSE(savecode::RefusalText(c.refusal).empty());
  }
}

// Any one letter of a code changed into any other letter of the alphabet, anywhere, is refused.
TEST(SaveCode, EveryOneLetterChangeIsRefused) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // A changed letter alters at most six neighbouring bits, which CRC-32 detects within the body.
  // The prefix is covered by the form and version checks, and unused bits in the last letter by
  // the strict Base64 reader. The empty save tests the shortest code, EveryKey a long one.
  for (const Entries& save : {Entries{}, EveryKey()}) {
    const std::string good = savecode::Make(save);
    for (size_t at = 0; at < good.size(); ++at) {
      for (char letter : alphabet) {
        if (letter == good[at]) continue;
        std::string changed = good;
        changed[at] = letter;
        const savecode::Reading reading = savecode::Read(changed);
        // Only ok() is checked, because the reason depends on the place: HZ2- is another version,
        // while a changed H is foreign. ASSERT stops at the first accepted code instead of
        // reporting each one.
        ASSERT_FALSE(reading.ok()) << "letter " << at << " as " << letter << ": " << changed;
      }
    }
  }
}

TEST(SaveCode, RefusalsAreToldInTheGamesWords) {
  EXPECT_EQ(savecode::RefusalText(Refusal::Empty), "Kod alanı boş: önce kayıt kodunu yapıştırın.");
  EXPECT_EQ(savecode::RefusalText(Refusal::Damaged),
            "Kod bozuk: bir harfi eksik, fazla ya da yanlış. Kaydınız değişmedi.");
  EXPECT_EQ(savecode::RefusalText(Refusal::None), "");
}

TEST(SaveCode, ChecksumAndBase64AreTheStandardOnes) {
  // This is the published check value of CRC-32 for these nine digits.
  EXPECT_EQ(savecode::Crc32("123456789"), 0xCBF43926u);
  // The bits of fb ff split into 62, 63 and 60, the last padded with two zero bits, giving - _ and
  // 8.
  EXPECT_EQ(savecode::Base64Url("\xfb\xff"), "-_8");
  std::string bytes;
  EXPECT_TRUE(savecode::FromBase64Url("-_8", bytes));
  EXPECT_EQ(bytes, "\xfb\xff");
  // 9 stands for 61, which sets one of the two padding bits. Accepting it would give the same
  // bytes two spellings, and a changed last letter could pass unnoticed. A single letter, as in
  // the next check, holds six bits and cannot fill a byte.
  EXPECT_FALSE(savecode::FromBase64Url("-_9", bytes));  // stray bits in the last letter
  EXPECT_FALSE(savecode::FromBase64Url("A", bytes));
}

// The table knows the people of the office's Feysbok and the length of the menu's name field.
TEST(SaveCode, TheKeyTableMatchesTheScenes) {
  SimHost host;
  ASSERT_TRUE(host.engine().LoadScene(1));
  Feysbok* component = nullptr;
  // The loop keeps the last Feysbok it meets. The pointer belongs to scene 1 and is not used after
  // scene 0 is loaded.
  for (auto* o : host.engine().scene()->objects())
    if (auto* f = o->GetComponent<Feysbok>()) component = f;
  ASSERT_NE(component, nullptr);
  // A person added to the scene without a change of the key table would have a value that the
  // codes do not carry.
  EXPECT_EQ(component->sliders.size(), static_cast<size_t>(keys::kKisiSayisi));
  ASSERT_TRUE(host.engine().LoadScene(0));
  InputField* nameField = nullptr;
  for (auto* o : host.engine().scene()->objects())
    if (auto* field = o->GetComponent<InputField>()) nameField = field;
  ASSERT_NE(nameField, nullptr);
  // If the field allowed longer names than the table, a player could type one that Make leaves out
  // of the code.
  EXPECT_EQ(nameField->characterLimit, static_cast<int>(keys::kIsimUzunlugu));
}

}  // namespace
}  // namespace hz
