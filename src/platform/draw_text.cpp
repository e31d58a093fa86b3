// Rich-text runs and text layout.
#include "platform/draw_text.hpp"

#include <algorithm>

namespace hz {
namespace {

bool SameStyle(const StyledRun& a, const StyledRun& b) {
  return a.color == b.color && a.bold == b.bold;
}

// Text in the style of the last run is joined to it, so tags that change nothing leave no seam:
// "a<b></b>b" ends as the single run "ab". Empty text adds nothing, which lets ParseRichText flush
// at every tag without checking.
void Append(std::vector<StyledRun>& runs, std::string_view text, Color color, bool bold) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().color == color && runs.back().bold == bold) {
    runs.back().text += text;
    return;
  }
  runs.push_back({std::string(text), color, bold});
}

// Only a matching pair is taken off. The size check keeps a lone quote from counting as both its
// opening and its closing one.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The high bits of a UTF-8 lead byte give the length. A byte that can't lead counts as 1, so a
// caller stepping through broken text still moves forward.
size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

enum class PieceKind { Word, Space, Break };

// The width stays 0 until a Breaker measures it, because it depends on the font size; run is the
// index of the style in the runs.
struct Piece {
  PieceKind kind;
  std::string text;
  size_t run;
  float width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;      // without trailing spaces
  float fullWidth = 0;  // with them (the caret's place)
};

// A piece ends at a style change too, so each one is measured in a single weight. Only ' ' and
// '\n' separate; a tab stays inside its word.
std::vector<Piece> Split(const std::vector<StyledRun>& runs) {
  std::vector<Piece> pieces;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        pieces.push_back({PieceKind::Break, "", r});
        ++i;
        continue;
      }
      bool space = t[i] == ' ';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
      pieces.push_back({space ? PieceKind::Space : PieceKind::Word, t.substr(i, j - i), r});
      i = j;
    }
  }
  return pieces;
}

// Breaks the pieces into lines for one font size. It refers to the caller's runs and box, and
// hands its lines away at the end, so each size tried gets a new Breaker.
class Breaker {
 public:
  Breaker(const std::vector<StyledRun>& runs, const TextBox& box, int px, TextMeasurer& m)
      : runs_(runs), box_(box), px_(px), m_(m) {}

  // The pieces are taken by value: widths are written into them and their texts moved out, while
  // LayOutText needs its list again for the next size.
  std::vector<Line> Break(std::vector<Piece> pieces) {
    // There is one line from the start, so Current() is valid and empty text still has the height
    // of a line.
    lines_.assign(1, Line{});
    for (auto& p : pieces) {
      if (p.kind == PieceKind::Break) {
        lines_.emplace_back();
        // After a written line break leading spaces are kept as an indent; only wrapping drops
        // them.
        wrapped_ = false;
        continue;
      }
      p.width = Measure(p.text, p.run);
      if (p.kind == PieceKind::Space) {
        // Spaces where a wrapped line starts are dropped.
        if (Current().pieces.empty() && wrapped_) continue;
        Add(std::move(p));
        continue;
      }
      bool canWrap = box_.wrap && box_.width > 0;
      // In a box 100 wide, "hello " taking 60 and a word of 50 make 110, so the word moves down.
      // The space stays behind, where Finish leaves it out of the width.
      if (canWrap && HasWord(Current()) && CurrentFullWidth() + p.width > box_.width) NewWrappedLine();
      if (canWrap && p.width > box_.width && Current().pieces.empty()) {
        SplitLongWord(std::move(p));
        continue;
      }
      Add(std::move(p));
    }
    for (auto& line : lines_) Finish(line);
    return std::move(lines_);
  }

 private:
  float Measure(std::string_view text, size_t run) { return m_.Width(text, px_, runs_[run].bold); }
  Line& Current() { return lines_.back(); }
  static bool HasWord(const Line& line) {
    return std::any_of(line.pieces.begin(), line.pieces.end(),
                       [](const Piece& p) { return p.kind == PieceKind::Word; });
  }
  float CurrentFullWidth() {
    float w = 0;
    for (const auto& p : Current().pieces) w += p.width;
    return w;
  }
  void Add(Piece p) { Current().pieces.push_back(std::move(p)); }
  void NewWrappedLine() {
    lines_.emplace_back();
    wrapped_ = true;
  }
  // A word wider than the whole box is cut between characters.
  void SplitLongWord(Piece p) {
    std::string rest = std::move(p.text);
    while (!rest.empty()) {
      size_t cut = CodePointLength(static_cast<unsigned char>(rest[0]));
      // One character is taken even when it is wider than the box, or the loop would never end.
      // With characters 10 wide and a box of 35, eight of them are cut 3, 3 and 2.
      size_t best = cut;
      while (cut < rest.size()) {
        size_t next = cut + CodePointLength(static_cast<unsigned char>(rest[cut]));
        if (Measure(std::string_view(rest).substr(0, next), p.run) > box_.width) break;
        best = cut = next;
      }
      best = std::min(best, rest.size());
      Piece part{PieceKind::Word, rest.substr(0, best), p.run};
      part.width = Measure(part.text, p.run);
      rest.erase(0, best);
      Add(std::move(part));
      // The last part leaves its line open, so the words after it carry on there.
      if (!rest.empty()) NewWrappedLine();
    }
  }
  static void Finish(Line& line) {
    float w = 0, full = 0;
    for (const auto& p : line.pieces) {
      full += p.width;
      // Word 30, space 5, word 20, space 5 give a width of 55 and a full width of 60.
      if (p.kind == PieceKind::Word) w = full;
    }
    line.width = w;
    line.fullWidth = full;
  }

  const std::vector<StyledRun>& runs_;
  const TextBox& box_;
  int px_;
  TextMeasurer& m_;
  std::vector<Line> lines_;
  bool wrapped_ = false;
};

TextLayout Place(const std::vector<StyledRun>& runs, const std::vector<Line>& lines, const TextBox& box,
                 int px, TextMeasurer& m) {
  TextLayout out;
  out.px = px;
  float lineHeight = m.LineHeight(px);
  out.lineHeight = lineHeight * box.lineSpacing;
  float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.width);
  // Spacing applies only between lines: three lines of 20 at spacing 1.5 take 20 + 2 * 30 = 80.
  // Break returns at least one line, so the subtraction can't wrap round.
  float contentHeight = lineHeight + out.lineHeight * static_cast<float>(lines.size() - 1);
  out.width = box.width > 0 ? box.width : widest;
  out.height = box.height > 0 ? box.height : contentHeight;
  // Alignment counts row by row from the top left: 5 gives h = 2 and v = 1, right and middle. Half
  // of h or v is the share of free space put before the text.
  int h = box.alignment % 3, v = box.alignment / 3;
  float top = (out.height - contentHeight) * static_cast<float>(v) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    float y = top + out.lineHeight * static_cast<float>(i);
    float x = (out.width - line.width) * static_cast<float>(h) / 2;
    float cursor = x;
    for (size_t k = 0; k < line.pieces.size();) {
      // Neighbouring pieces of one style make one run, so a line of one style is drawn in one go.
      size_t run = line.pieces[k].run;
      PlacedRun placed{"", cursor, y, 0, runs[run].color, runs[run].bold};
      while (k < line.pieces.size() &&
             (line.pieces[k].run == run || SameStyle(runs[line.pieces[k].run], runs[run]))) {
        placed.text += line.pieces[k].text;
        cursor += line.pieces[k].width;
        ++k;
      }
      // Trailing spaces draw nothing.
      size_t last = placed.text.find_last_not_of(' ');
      // The cursor has already passed these spaces, so the next run still lands in its place.
      if (last == std::string::npos) continue;
      placed.text.erase(last + 1);
      placed.width = m.Width(placed.text, px, placed.bold);
      out.runs.push_back(std::move(placed));
    }
    if (i + 1 == lines.size()) out.end = {x + line.fullWidth, y};
  }
  return out;
}

// A side of 0 or less sets no limit. The small allowance absorbs float rounding, and the height is
// worked out as in Place.
bool Fits(const std::vector<Line>& lines, const TextBox& box, int px, TextMeasurer& m) {
  if (box.width > 0)
    for (const auto& line : lines)
      if (line.width > box.width + 0.01f) return false;
  if (box.height > 0) {
    float h = m.LineHeight(px) * (1 + box.lineSpacing * static_cast<float>(lines.size() - 1));
    if (h > box.height + 0.01f) return false;
  }
  return true;
}

}  // namespace

// Letters gather in pending and are flushed before a tag changes the style, so they keep the old
// one. Unknown tags, and closing tags with nothing open, stay in the text as written.
std::vector<StyledRun> ParseRichText(std::string_view text, Color base, bool bold) {
  std::vector<StyledRun> runs;
  std::vector<Color> colors;
  int boldDepth = 0;
  std::string pending;
  auto style = [&] { return colors.empty() ? base : colors.back(); };
  auto flush = [&] {
    Append(runs, pending, style(), bold || boldDepth > 0);
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        Color c;
        bool handled = true;
        if (tag == "b") {
          flush();
          ++boldDepth;
        } else if (tag == "/b" && boldDepth > 0) {
          flush();
          --boldDepth;
        } else if (tag.substr(0, 6) == "color=" && Color::Parse(Unquote(tag.substr(6)), c)) {
          flush();
          // Fading the base fades coloured parts too: 0.5 in the tag over a base of 0.5 gives
          // 0.25.
          c.a *= base.a;
          colors.push_back(c);
        } else if (tag == "/color" && !colors.empty()) {
          flush();
          colors.pop_back();
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::vector<StyledRun> PlainText(std::string_view text, Color base, bool bold) {
  std::vector<StyledRun> runs;
  Append(runs, text, base, bold);
  return runs;
}

TextLayout LayOutText(const std::vector<StyledRun>& runs, const TextBox& box, TextMeasurer& measurer) {
  auto pieces = Split(runs);
  const int floor = std::max(1, box.minPx);
  int px = std::max(floor, box.px);
  auto lines = Breaker(runs, box, px, measurer).Break(pieces);
  // Halving relies on smaller sizes fitting whenever a larger one does. For 30 px with a minimum
  // of 8 it searches 10 to 29, trying 19 first. If nothing fits, the lowest size is used and the
  // text overflows.
  if (box.shrinkToFit && !Fits(lines, box, px, measurer)) {
    // The largest size that fits, found by halving the range of sizes.
    int lo = std::max(floor, box.px / 3), hi = px - 1, best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      auto trial = Breaker(runs, box, mid, measurer).Break(pieces);
      if (Fits(trial, box, mid, measurer)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    px = best;
    lines = Breaker(runs, box, px, measurer).Break(pieces);
  }
  return Place(runs, lines, box, px, measurer);
}

}  // namespace hz
