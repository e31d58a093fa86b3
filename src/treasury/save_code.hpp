// A saved game as one short text that the player keeps outside the game and brings back: every key of
// the store in a compact binary, with a checksum, written in URL-safe base64 after a version prefix.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs.hpp"

namespace hz::savecode {

// "HZ", the version of the layout, then a dash. A key is only ever added at the end of
// keys::KnownKeys(), together with a new version, so the versions differ only in how many keys of the
// table their head has (kKeysOfVersion). The layout:
//   a head of two bits for every key of the version, four keys to a byte, lowest bits first:
//     0 the key is not saved; 1 an int, or a whole float up to 2^24, zigzagged as a base-128 varint;
//     2 a float in its four bytes (little-endian); 3 a text: a varint byte count, then its UTF-8;
//   then the value of every saved key, in the table's order, as its two bits say;
//   then the CRC-32 of the prefix and every byte before it, four bytes, most significant first.
// The whole is base64url without padding; spaces, line breaks and comment lines (from "#" to the end
// of the line, as a backup file has one) in a pasted code are ignored.
// A code is written in the oldest version that holds every key of the save: a save without the newer
// keys gives the very code it gave before they came, and an older copy of the game still reads it.
inline constexpr int kNewestVersion = 2;
// Version 1: the table up to the first-run hints; version 2 adds less motion.
inline constexpr size_t kKeysOfVersion[kNewestVersion] = {64, 65};
// The newest version's prefix; Prefix(v) gives any version's.
inline constexpr std::string_view kPrefix = "HZ2-";
std::string Prefix(int version);

using Entries = std::vector<std::pair<std::string, PrefValue>>;

// The code of everything the game would read from the store. Keys the game does not have, and values
// it would read as the default (another type, not finite, out of range), are left out: the code then
// brings back the same game.
std::string Make(const Prefs& prefs);
std::string Make(const Entries& entries);

enum class Refusal {
  None,
  Empty,         // nothing was pasted
  Foreign,       // not a code of this game
  OtherVersion,  // a code of another version of the game
  Damaged,       // a letter missing, added or changed: the checksum or the layout does not hold
  Impossible,    // whole, but with a value of the wrong type or one the game can never write
};

struct Reading {
  Refusal refusal = Refusal::None;
  Entries entries;  // sorted by key, as Prefs::Entries gives them
  bool ok() const { return refusal == Refusal::None; }
};

// Checks the code completely; entries only when nothing is wrong with it.
Reading Read(std::string_view code);

// What the player is told about a refused code.
std::string RefusalText(Refusal refusal);

// Exposed for tests: the checksum of the code (the IEEE CRC-32) and the base64url forms.
std::uint32_t Crc32(std::string_view bytes);
std::string Base64Url(std::string_view bytes);
// False for a character outside the alphabet, an impossible length or stray bits in the last letter.
bool FromBase64Url(std::string_view text, std::string& bytes);

}  // namespace hz::savecode
