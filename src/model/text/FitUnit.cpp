/*
 * Condenses a place to a character and a pixel budget. The nonempty parts become fit units
 * measured once; the unit the shared options rank first is placed and, if need be, cut, then the
 * others are tried in the order of the options. A running account of the room left is charged for
 * every text taken in full or as initials and for its separators. The result is joined only at the
 * end, by level, whatever order the units were taken in.
 */
#include "FitUnit.h"

#include <algorithm>
#include <vector>

#include "CodePage.h"

namespace {

PlaceFitOptions& Options() {
  static PlaceFitOptions options;
  return options;
}

bool IsWordSeparator(char c) {
  switch (c) {
    case ' ':
    case '"':
    case '\'':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

int Width(const plat::TextMeasure* dc, std::string_view text) {
  return dc != nullptr ? dc->TextWidth(text) : 0;
}

// Characters, a letter held as a private pair counting one.
int Chars(std::string_view text) { return static_cast<int>(plat::CharacterCount(text)); }

std::string FirstCharacter(std::string_view text) {
  return std::string(plat::FirstCharacters(text, 1));
}

constexpr int kMaxPlaceChars = 81;

// How much of a unit is shown.
enum class Form { kHidden, kInitial, kInitials, kFull };

struct Shown {
  CFitUnit* unit;
  Form form = Form::kHidden;
  // A unit that was cut also has form kFull: Truncate overwrites its text, which is read only
  // here.
  std::string Text() const {
    switch (form) {
      case Form::kInitial:
        return FirstCharacter(unit->initials);
      case Form::kInitials:
        return unit->initials;
      case Form::kFull:
        return unit->text;
      case Form::kHidden:
        break;
    }
    return {};
  }
  int TextWidth() const {
    switch (form) {
      case Form::kInitial:
        return unit->initialWidth;
      case Form::kInitials:
        return unit->initialsWidth;
      case Form::kFull:
        return unit->width;
      case Form::kHidden:
        break;
    }
    return 0;
  }
};

// The room left while units are added. Separators are paid for up to the
// highest level shown, since every level below it keeps its slot.
class Room {
 public:
  Room(int chars, int pixels, int separatorChars, int separatorPixels)
      : chars_(chars),
        pixels_(pixels),
        separatorChars_(separatorChars),
        separatorPixels_(separatorPixels) {}

  // Charges the separators below the key's level before anything is placed. With a two-character
  // separator and level 4, 3 * 2 = 6 characters go at once, which can leave the room below 0.
  void Open(int level) {
    chars_ -= (level - 1) * separatorChars_;
    pixels_ -= (level - 1) * separatorPixels_;
    highest_ = level;
  }
  // The separators a unit of level would add.
  int ExtraChars(int level) const { return std::max(0, level - highest_) * separatorChars_; }
  int ExtraPixels(int level) const { return std::max(0, level - highest_) * separatorPixels_; }
  // Both budgets must hold, new separators included. If level 2 is the highest so far, a unit of
  // level 4 pays for two more separators and one of level 1 for none.
  bool Fits(int level, int chars, int pixels) const {
    return chars + ExtraChars(level) <= chars_ && pixels + ExtraPixels(level) <= pixels_;
  }
  void Take(int level, int chars, int pixels) {
    chars_ -= chars + ExtraChars(level);
    pixels_ -= pixels + ExtraPixels(level);
    // Raised last, because the Extra functions count from the old value; raised first, the new
    // separators would cost nothing.
    highest_ = std::max(highest_, level);
  }
  int CharsFor(int level) const { return chars_ - ExtraChars(level); }
  int PixelsFor(int level) const { return pixels_ - ExtraPixels(level); }

 private:
  int chars_;
  int pixels_;
  int separatorChars_;
  int separatorPixels_;
  int highest_ = 1;
};

// The other units in the order the place option takes them.
std::vector<int> TakingOrder(int option, int count) {
  // Needs at least two units. The key, first for options 0 to 2 and last for 3 to 5, is left out.
  // For four units option 1 gives 3, 1, 2 and option 4 gives 0, 2, 1.
  std::vector<int> order;
  const int last = count - 1;
  switch (option) {
    case 1:  // the last, then upward from the second
      order.push_back(last);
      for (int i = 1; i < last; ++i) order.push_back(i);
      break;
    case 2:  // the last, then downward
      for (int i = last; i >= 1; --i) order.push_back(i);
      break;
    case 3:  // downward from the next to last
      for (int i = last - 1; i >= 0; --i) order.push_back(i);
      break;
    case 4:  // the first, then downward
      order.push_back(0);
      for (int i = last - 1; i >= 1; --i) order.push_back(i);
      break;
    case 5:  // the first, then upward
      for (int i = 0; i < last; ++i) order.push_back(i);
      break;
    default:  // the next levels upward
      for (int i = 1; i <= last; ++i) order.push_back(i);
      break;
  }
  return order;
}

}  // namespace

void SetPlaceFitOptions(const PlaceFitOptions& options) { Options() = options; }
const PlaceFitOptions& GetPlaceFitOptions() { return Options(); }

// "Salt Lake City" gives "SLC"; a text of separators alone gives "", which the CFitUnit
// constructor replaces by the first character.
std::string MakeInitials(std::string_view text) {
  std::string initials;
  bool atWordStart = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = plat::CharacterEnd(text, pos);
    if (IsWordSeparator(text[pos])) {
      atWordStart = true;
    } else if (atWordStart) {
      initials += text.substr(pos, end - pos);  // a letter held as a pair stays whole
      atWordStart = false;
    }
    pos = end;
  }
  return initials;
}

CFitUnit::CFitUnit(int level, std::string_view text, const plat::TextMeasure* dc)
    : level(level), text(text), width(Width(dc, text)), initials(MakeInitials(text)) {
  if (initials.empty() && !this->text.empty()) initials = FirstCharacter(this->text);
  initialsWidth = Width(dc, initials);
  initialWidth = Width(dc, FirstCharacter(initials));
}

void CFitUnit::Truncate(int chars, const plat::TextMeasure* dc, int maxWidth) {
  const bool keepsBlank = level >= 101 && level <= 199;
  auto cutTo = [&](std::size_t n) {
    text.resize(n);
    // The blank comes on top of the cut, so a name part can end one character over chars: "John "
    // cut to 3 becomes "Joh ".
    if (keepsBlank && !text.empty() && text.back() != ' ') text += ' ';
  };
  const std::size_t count = static_cast<std::size_t>(std::max(chars, 0));
  if (plat::CharacterCount(text) > count) cutTo(plat::FirstCharacters(text, count).size());
  if (dc != nullptr) {
    const int limit = std::max(maxWidth, 0);
    while (!text.empty() && dc->TextWidth(text) > limit) {
      std::string shorter = text;
      // Dropping the blank alone would let cutTo put it straight back and the loop would never
      // end, so the letter before it goes too: "Joh " becomes "Jo ".
      if (keepsBlank && shorter.size() > 1 && shorter.back() == ' ')
        shorter.pop_back();  // the blank comes back
      plat::DropLastCharacter(shorter);
      cutTo(shorter.size());
    }
  }
  width = Width(dc, text);
}

std::string FitPlaceParts(const std::string (&parts)[4], int charLimit, std::string_view separator,
                          const plat::TextMeasure* dc, int pixelWidth) {
  charLimit = std::min(charLimit, kMaxPlaceChars);
  if (pixelWidth > 10) pixelWidth -= 2;

  std::vector<CFitUnit> units;
  // Empty parts get no unit, but the others keep their level, so index 0 can have level 2.
  for (int i = 0; i < 4; ++i)
    if (!parts[i].empty()) units.emplace_back(i + 1, parts[i], dc);
  if (units.empty()) return {};
  const int count = static_cast<int>(units.size());

  std::vector<Shown> shown;
  for (CFitUnit& unit : units) shown.push_back(Shown{&unit});

  const PlaceFitOptions& options = Options();
  const int option = std::clamp(options.placeLevelImportance, 0, 5);
  const int keyIndex = option <= 2 ? 0 : count - 1;
  CFitUnit& key = units[keyIndex];

  // The text is kept below the character limit.
  Room room(charLimit - 1, pixelWidth, static_cast<int>(separator.size()),
            Width(dc, separator) + 1);
  room.Open(key.level);

  const int keyChars = Chars(key.text);
  // A lone unit comes this way even when it fits, since Truncate then leaves it unchanged. A key
  // that does not fit is cut, and no other unit is tried.
  if (count == 1 || !room.Fits(key.level, keyChars, key.width)) {
    key.Truncate(room.CharsFor(key.level), dc, room.PixelsFor(key.level));
    if (!key.text.empty()) shown[keyIndex].form = Form::kFull;
  } else {
    room.Take(key.level, keyChars, key.width);
    shown[keyIndex].form = Form::kFull;
    const std::vector<int> order = TakingOrder(option, count);

    if (options.clipping == 0) {
      for (int index : order) {
        CFitUnit& unit = units[index];
        const int chars = Chars(unit.text);
        if (room.Fits(unit.level, chars, unit.width)) {
          room.Take(unit.level, chars, unit.width);
          shown[index].form = Form::kFull;
          continue;
        }
        // The first unit that does not fit gets what is left and ends the search, even if a later
        // one is shorter.
        unit.Truncate(room.CharsFor(unit.level), dc, room.PixelsFor(unit.level));
        if (!unit.text.empty()) shown[index].form = Form::kFull;
        break;
      }
    } else {
      std::vector<int> initialled;
      // Each unit gets one initial before any gets more, so that a long early part does not push
      // out later ones. The first that does not fit ends the pass, and the rest stay hidden.
      for (int index : order) {
        CFitUnit& unit = units[index];
        if (!room.Fits(unit.level, 1, unit.initialWidth)) break;
        room.Take(unit.level, 1, unit.initialWidth);
        shown[index].form = Form::kInitial;
        initialled.push_back(index);
      }
      for (int index : initialled) {
        CFitUnit& unit = units[index];
        Shown& s = shown[index];
        if (Chars(unit.initials) > 1) {
          // Only the difference to the form already shown is charged. For "Salt Lake City" the
          // initial cost 1, the initials cost 2 more and the full text 14 - 3 = 11 more.
          const int moreChars = Chars(unit.initials) - 1;
          const int morePixels = unit.initialsWidth - unit.initialWidth;
          if (room.Fits(unit.level, moreChars, morePixels)) {
            room.Take(unit.level, moreChars, morePixels);
            s.form = Form::kInitials;
          }
        }
        const int moreChars = Chars(unit.text) - Chars(s.Text());
        const int morePixels = unit.width - s.TextWidth();
        if (room.Fits(unit.level, moreChars, morePixels)) {
          room.Take(unit.level, moreChars, morePixels);
          s.form = Form::kFull;
        }
      }
    }
  }

  std::string out;
  int previousLevel = 1;
  for (const Shown& s : shown) {
    if (s.form == Form::kHidden) continue;
    // Hidden levels still get their separators: with levels 1 and 4 shown, three stand between
    // them. If level 3 is the first shown, two come before it.
    for (int level = previousLevel; level < s.unit->level; ++level) out += separator;
    out += s.Text();
    previousLevel = s.unit->level;
  }
  return out;
}
