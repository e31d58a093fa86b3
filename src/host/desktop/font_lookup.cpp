// Font lookup with fontconfig.
#include "host/desktop/font_lookup.hpp"

#include <fontconfig/fontconfig.h>

namespace hz {
namespace {

// ı ş ğ İ Ş Ğ ü ö ç and the lira sign: a font without them would show boxes in the game's texts.
constexpr FcChar32 kNeeded[] = {0x131, 0x15F, 0x11F, 0x130, 0x15E, 0x11E, 0xFC, 0xF6, 0xE7, 0x20BA};

// fontconfig hands back its nearest font even when the family is not installed, so a match counts
// only after its family, letters and weight are checked against the request. If one of them fails
// the path stays empty, which FindGameFonts takes as "try the next family".
std::string Match(FcConfig* config, const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcCharSet* needed = FcCharSetCreate();
  for (FcChar32 c : kNeeded) FcCharSetAddChar(needed, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, needed);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  if (match) {
    // The file name and the letter set belong to match, so the path is copied into a std::string
    // before the pattern is destroyed.
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    FcChar8* got = nullptr;
    int weight = 0;
    bool sameFamily = FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
                      FcStrCmpIgnoreCase(got, reinterpret_cast<const FcChar8*>(family)) == 0;
    bool allLetters =
        FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetIsSubset(needed, has);
    // Demibold divides the two: a semibold face passes as bold, a medium one as regular.
    bool weightOk = FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                    (bold ? weight >= FC_WEIGHT_DEMIBOLD : weight < FC_WEIGHT_DEMIBOLD);
    if (sameFamily && allLetters && weightOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcCharSetDestroy(needed);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace

// The first family with a usable regular face wins, even without a bold one. The regular path then
// fills both fields, and TextCache::Open reads equal paths as the sign to embolden the letters
// itself.
FontFiles FindGameFonts() {
  FontFiles files;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return files;
  for (const char* family : {"DejaVu Sans", "Noto Sans"}) {
    std::string regular = Match(config, family, false);
    if (regular.empty()) continue;
    files.regular = regular;
    files.bold = Match(config, family, true);
    if (files.bold.empty()) files.bold = regular;
    break;
  }
  FcConfigDestroy(config);
  return files;
}

}  // namespace hz
