// Save codes: the compact binary of the known keys, its checksum, the base64url text and the checks
// that a code must pass before it may replace the save.
#include "treasury/save_code.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "treasury/prefs_keys.hpp"

namespace hz::savecode {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A whole float up to 2^24 is written as its number: a price of 10 or a level of 7 takes one byte
// instead of five. Every integer of that size is exact in a float.
constexpr float kWholeLimit = 16777216.0f;

// How a key's value is written, two bits a key in the code's head.
enum Kind : std::uint8_t { kAbsent = 0, kVarint = 1, kRawFloat = 2, kText = 3 };

size_t KeysOf(int version) {
  return kKeysOfVersion[version - 1];
}

size_t HeadBytes(int version) {
  return (KeysOf(version) + 3) / 4;
}

// The oldest version whose keys hold every value written.
int VersionFor(const std::vector<const PrefValue*>& values) {
  size_t used = 0;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i]) used = i + 1;
  int version = 1;
  while (version < kNewestVersion && KeysOf(version) < used) ++version;
  return version;
}

bool WrittenWhole(float value) {
  // -0 keeps its sign in the raw form.
  return value == std::trunc(value) && std::fabs(value) <= kWholeLimit &&
         !(value == 0 && std::signbit(value));
}

Kind KindOf(const PrefValue& value) {
  switch (value.type) {
    case PrefType::Int:
      return kVarint;
    case PrefType::Float:
      return WrittenWhole(value.f) ? kVarint : kRawFloat;
    case PrefType::String:
      return kText;
  }
  return kAbsent;
}

// The kinds a key of each type may be written in; anything else is a value of the wrong type.
bool KindFits(Kind kind, PrefType type) {
  switch (type) {
    case PrefType::Int:
      return kind == kVarint;
    case PrefType::Float:
      return kind == kVarint || kind == kRawFloat;
    case PrefType::String:
      return kind == kText;
  }
  return false;
}

void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::uint64_t Zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t Unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void PutValue(std::string& out, const PrefValue& value) {
  switch (KindOf(value)) {
    case kVarint:
      PutVarint(out, Zigzag(value.type == PrefType::Int ? value.i : static_cast<std::int64_t>(value.f)));
      break;
    case kRawFloat: {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value.f, sizeof bits);
      for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
      break;
    }
    case kText:
      PutVarint(out, value.s.size());
      out += value.s;
      break;
    case kAbsent:
      break;
  }
}

// Reads the binary from its front; every step fails on bytes that end too soon or hold too much.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ == bytes_.size(); }

  std::optional<std::uint8_t> Byte() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  // At most `maxBytes` bytes, the last of them without its continuation bit.
  std::optional<std::uint64_t> Varint(int maxBytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < maxBytes; ++i) {
      auto byte = Byte();
      if (!byte) return std::nullopt;
      value |= static_cast<std::uint64_t>(*byte & 0x7F) << (7 * i);
      if (!(*byte & 0x80)) return value;
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Take(size_t count) {
    if (bytes_.size() - pos_ < count) return std::nullopt;
    std::string_view part = bytes_.substr(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::optional<PrefValue> ReadValue(Reader& in, Kind kind, const keys::KnownKey& key) {
  PrefValue value;
  value.type = key.type;
  switch (kind) {
    case kVarint: {
      auto v = in.Varint(5);
      if (!v || *v > 0xFFFFFFFFu) return std::nullopt;
      const std::int64_t number = Unzigzag(*v);
      if (key.type == PrefType::Int) {
        value.i = static_cast<std::int32_t>(number);
      } else {
        if (number > static_cast<std::int64_t>(kWholeLimit) ||
            number < -static_cast<std::int64_t>(kWholeLimit))
          return std::nullopt;
        value.f = static_cast<float>(number);
      }
      return value;
    }
    case kRawFloat: {
      auto raw = in.Take(4);
      if (!raw) return std::nullopt;
      std::uint32_t bits = 0;
      for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>((*raw)[i])) << (8 * i);
      std::memcpy(&value.f, &bits, sizeof bits);
      return value;
    }
    case kText: {
      // A character takes at most four bytes.
      auto size = in.Varint(2);
      if (!size || *size > key.textLimit * 4) return std::nullopt;
      auto text = in.Take(*size);
      if (!text) return std::nullopt;
      value.s = std::string(*text);
      return value;
    }
    case kAbsent:
      break;
  }
  return std::nullopt;
}

// The letters of a pasted code: spaces and line breaks are dropped, and so is a comment from "#" to the
// end of its line (a backup file's own line telling its place), so a whole backup file reads too.
std::string StripSpaces(std::string_view code) {
  std::string kept;
  bool comment = false;
  for (char c : code) {
    if (c == '\n' || c == '\r')
      comment = false;
    else if (c == '#')
      comment = true;
    if (!comment && c != ' ' && c != '\t' && c != '\n' && c != '\r') kept += c;
  }
  return kept;
}

// "HZ", one or more digits, "-": the version's digits, or nullopt when the text does not start like a
// code.
std::optional<std::string_view> VersionDigits(std::string_view code) {
  if (code.substr(0, 2) != "HZ") return std::nullopt;
  size_t end = 2;
  while (end < code.size() && code[end] >= '0' && code[end] <= '9') ++end;
  if (end == 2 || end >= code.size() || code[end] != '-') return std::nullopt;
  return code.substr(2, end - 2);
}

// The version whose prefix the code has exactly ("HZ01-" is none), or 0.
int KnownVersion(std::string_view prefix) {
  for (int version = 1; version <= kNewestVersion; ++version)
    if (prefix == Prefix(version)) return version;
  return 0;
}

}  // namespace

std::string Prefix(int version) {
  return "HZ" + std::to_string(version) + "-";
}

std::uint32_t Crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Base64Url(std::string_view bytes) {
  std::string text;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char ch : bytes) {
    buffer = (buffer << 8) | static_cast<std::uint8_t>(ch);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text += kAlphabet[(buffer >> bits) & 0x3F];
    }
  }
  if (bits > 0) text += kAlphabet[(buffer << (6 - bits)) & 0x3F];
  return text;
}

bool FromBase64Url(std::string_view text, std::string& bytes) {
  // Four letters carry three bytes; a single letter left over carries none.
  if (text.size() % 4 == 1) return false;
  bytes.clear();
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char ch : text) {
    const char* at = std::strchr(kAlphabet, ch);
    if (ch == '\0' || at == nullptr) return false;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // The last letter's unused bits are zero in every code the game writes; a letter changed there would
  // otherwise leave the bytes and the checksum as they were.
  return (buffer & ((1u << bits) - 1)) == 0;
}

std::string Make(const Entries& entries) {
  const auto& table = keys::KnownKeys();
  std::vector<const PrefValue*> values(table.size(), nullptr);
  for (const auto& [key, value] : entries) {
    const int index = keys::KnownKeyIndex(key);
    if (index >= 0 && table[static_cast<size_t>(index)].Holds(value))
      values[static_cast<size_t>(index)] = &value;
  }
  const int version = VersionFor(values);
  const std::string prefix = Prefix(version);
  std::string binary(HeadBytes(version), '\0');
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i]) binary[i / 4] = static_cast<char>(binary[i / 4] | (KindOf(*values[i]) << (2 * (i % 4))));
  for (const PrefValue* value : values)
    if (value) PutValue(binary, *value);
  const std::uint32_t crc = Crc32(prefix + binary);
  for (int shift = 24; shift >= 0; shift -= 8) binary += static_cast<char>((crc >> shift) & 0xFF);
  return prefix + Base64Url(binary);
}

std::string Make(const Prefs& prefs) {
  return Make(prefs.Entries());
}

Reading Read(std::string_view pasted) {
  Reading reading;
  const std::string code = StripSpaces(pasted);
  if (code.empty()) {
    reading.refusal = Refusal::Empty;
    return reading;
  }
  const auto digits = VersionDigits(code);
  if (!digits) {
    reading.refusal = Refusal::Foreign;
    return reading;
  }
  const std::string_view prefix = std::string_view(code).substr(0, digits->size() + 3);
  const int version = KnownVersion(prefix);
  if (version == 0) {
    reading.refusal = Refusal::OtherVersion;
    return reading;
  }
  std::string binary;
  reading.refusal = Refusal::Damaged;
  if (!FromBase64Url(std::string_view(code).substr(prefix.size()), binary)) return reading;
  if (binary.size() < HeadBytes(version) + 4) return reading;
  const std::string_view body = std::string_view(binary).substr(0, binary.size() - 4);
  std::uint32_t crc = 0;
  for (size_t i = binary.size() - 4; i < binary.size(); ++i)
    crc = (crc << 8) | static_cast<std::uint8_t>(binary[i]);
  if (Crc32(std::string(prefix) + std::string(body)) != crc) return reading;

  // The checksum holds: what follows can only fail for a code made on purpose.
  const auto& table = keys::KnownKeys();
  Reader in(body);
  // The keys a later version added are not in the head of an earlier one: they stay absent.
  std::vector<Kind> kinds(table.size(), kAbsent);
  for (size_t byte = 0; byte < HeadBytes(version); ++byte) {
    const std::uint8_t bits = *in.Byte();
    for (size_t slot = 0; slot < 4; ++slot) {
      const auto kind = static_cast<Kind>((bits >> (2 * slot)) & 3);
      if (kind == kAbsent) continue;
      if (byte * 4 + slot >= KeysOf(version)) return reading;
      kinds[byte * 4 + slot] = kind;
    }
  }
  Entries entries;
  bool impossible = false;
  for (size_t i = 0; i < table.size(); ++i) {
    if (kinds[i] == kAbsent) continue;
    if (!KindFits(kinds[i], table[i].type)) {
      reading.refusal = Refusal::Impossible;
      return reading;
    }
    auto value = ReadValue(in, kinds[i], table[i]);
    if (!value) return reading;
    if (!table[i].Holds(*value)) impossible = true;
    entries.emplace_back(table[i].name, std::move(*value));
  }
  if (!in.AtEnd()) return reading;
  if (impossible) {
    reading.refusal = Refusal::Impossible;
    return reading;
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  reading.refusal = Refusal::None;
  reading.entries = std::move(entries);
  return reading;
}

std::string RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "";
    case Refusal::Empty:
      return "Kod alanı boş: önce kayıt kodunu yapıştırın.";
    case Refusal::Foreign:
      return "Bu bir Hazine kayıt kodu değil. Kaydınız değişmedi.";
    case Refusal::OtherVersion:
      return "Bu kod oyunun başka bir sürümünden; bu sürüm onu okuyamaz. Kaydınız değişmedi.";
    case Refusal::Damaged:
      return "Kod bozuk: bir harfi eksik, fazla ya da yanlış. Kaydınız değişmedi.";
    case Refusal::Impossible:
      return "Bu koddaki değerler oyundan çıkmış olamaz. Kaydınız değişmedi.";
  }
  return "";
}

}  // namespace hz::savecode
