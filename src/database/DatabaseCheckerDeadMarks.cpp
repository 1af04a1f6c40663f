// Records whose mark alone reads as their kind's deleted value. A delete
// writes the whole record as zeros but its mark and its delete-chain link
// and puts it on its kind's delete chain, in one edit: a record off the
// chain that holds more than that is a live record whose mark was damaged.
// Cleared as a deleted one it would take its names, notes and every link
// to it along; it gets a live mark back instead.

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "AnselCompare.h"
#include "CustomEventTable.h"
#include "DatabaseChecker.h"
#include "DatabaseCheckerParts.h"
#include "EventTypeRecord.h"
#include "ORV3.h"
#include "RecordDescriptions.h"
#include "RecordMaps.h"
#include "Records.h"

using namespace orv;
using namespace checkrepair;

namespace {

// The kinds whose deleted mark is the byte of their own mark (the record
// table's MarkOf), and the event type, whose empty title is its mark. A user
// event's owner, a contact's individual and a multimedia item's kind are
// given back from the chains that hold them by stages of their own.
constexpr RecordKind kMarkedKinds[] = {RecordKind::Individual, RecordKind::Marriage,
                                       RecordKind::FamilyLink, RecordKind::Citation,
                                       RecordKind::Source,     RecordKind::Repository,
                                       RecordKind::EventType};

std::string Capitalised(std::string name) {
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string MarkText(std::uint8_t value) {
  return value == 0 ? std::string("none") : Format("'%c'", static_cast<char>(value));
}

}  // namespace

std::unordered_set<std::int32_t> CDatabaseChecker::DeleteChainOf(RecordKind kind) {
  // The chain as far as it holds deleted records; one whose mark alone was
  // damaged (FindDamagedMarks) is on it.
  auto& records = engine_.Records();
  const RecordLayout& layout = LayoutOf(kind);
  const std::int32_t highest = Highest(kind);
  std::unordered_set<std::int32_t> chain;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
  for (std::int32_t r = head_.I32(layout.chainHeadField);
       r > 0 && r <= highest && !chain.count(r) && records.ReadRaw(kind, r, bytes.data()) &&
       (IsDeletedRecord(kind, bytes.data()) || records.TakenAsDeleted(kind, r));
       r = GetI32(bytes.data() + layout.linkOffset))
    chain.insert(r);
  return chain;
}

CDatabaseChecker::LiveMark CDatabaseChecker::LiveMarkOf(RecordKind kind, std::int32_t r) {
  const MarkField& mark = MarkOf(kind);
  std::string live(mark.live);
  live.erase(std::remove(live.begin(), live.end(), '\0'), live.end());
  // A kind with one live value: it is that one.
  if (live.size() == 1 && live.size() == mark.live.size())
    return {static_cast<std::uint8_t>(live.front()), true, "the only mark a live one holds"};
  if (kind == RecordKind::Individual) {
    // A spouse's role gives the sex, as the judge weighs the marriages that
    // name him; a spouse of either sex may stand in either role, so the
    // role is what the repair chose by, not what the file tells.
    if (const SpouseChainJudge::Role role = SpouseJudge().RoleOf(r); role.sex != 0)
      return {static_cast<std::uint8_t>(role.sex), true, RoleChoiceText(role)};
  }
  return {static_cast<std::uint8_t>(mark.mend), false, ""};
}

int CDatabaseChecker::RestoreDeadMarks() {
  auto& records = engine_.Records();
  deadMarks_.clear();
  // The same reading keeps what later stages ask of the live records
  // (FirstReading), which they take while nothing was written since.
  FirstReading& first = firstReading_.emplace();
  first.stamp = StampNow();
  first.kindsAsked = !kindsAskedRead_;
  if (first.kindsAsked) PrepareKindsAsked();
  for (const RecordKind kind : kMarkedKinds) {
    const RecordLayout& layout = LayoutOf(kind);
    const std::int32_t highest = Highest(kind);
    if (highest <= 0 || blocks_[layout.blockType].empty()) continue;
    first.kinds.push_back(kind);
    const std::unordered_set<std::int32_t> chain = DeleteChainOf(kind);
    const bool asks = first.kindsAsked && AsksKinds(kind);
    const std::string name = Capitalised(layout.name);
    // The records read deleted that hold more than a deleted record. One
    // byte more is a stray byte, which the record's pass clears, unless it
    // is a link that tells the kind and the record it names names this one
    // back (a family of children only, its first child's link), or the
    // kind's blank mark, which only a live record that holds nothing else
    // is written with (an empty family).
    std::vector<std::int32_t> found, oneByte;
    records.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* stored) {
      if (!stored || r < 1 || r > highest || records.TakenAsDeleted(kind, r)) return;
      if (!IsDeletedRecord(kind, stored)) {
        if (asks) AskKindsOf(kind, r, stored);
        KeepNoteHeads(kind, r, stored);
        return;
      }
      if (chain.count(r)) return;
      const std::vector<std::uint8_t> form = DeletedForm(kind, stored);
      int extra = 0;
      for (std::size_t i = 0; i < form.size(); ++i) extra += form[i] != stored[i];
      if (extra >= 2) found.push_back(r);
      if (extra == 1) oneByte.push_back(r);
    });
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
    const BlankMark blank = DescriptionOf(kind).blankMark;
    for (const std::int32_t r : oneByte)
      if (records.ReadRaw(kind, r, bytes.data()) &&
          ((blank.Kept() && bytes[static_cast<std::size_t>(blank.offset)] == blank.value) ||
           records.NamedBack(kind, r, bytes.data())))
        found.push_back(r);
    std::sort(found.begin(), found.end());
    for (const std::int32_t r : found) {
      if (stopped_) break;
      if (!records.ReadRaw(kind, r, bytes.data())) continue;
      std::string mend;
      if (kind == RecordKind::EventType) {
        // The title is the mark: the text the file still holds for it, else
        // its short title stands for it.
        const LostTitle lost = repair_ ? LostEventTypeTitle(r, bytes.data()) : LostTitle{};
        if (lost.offset > 0) {
          PutI32(bytes.data(), lost.offset);
          using By = LostTitle::By;
          mend = Format(
              lost.by == By::kTable
                  ? " Its title was chosen as \"%s\": the event type table gives it for its "
                    "tag, short title and abbreviation, and the file still holds it where the "
                    "type stands among the event types."
              : lost.by == By::kOnlyText
                  ? " Its title was chosen as \"%s\": the one text of its kind the file still "
                    "holds that no other record names and that stands where the type stands "
                    "among the event types."
                  : " Its title was chosen as \"%s\": the texts of its kind that no other "
                    "record names and that stand where the type stands among the event types "
                    "are one for it and one for each deleted type numbered beside it, and the "
                    "file wrote this one at its number's place among them. This was a choice.",
              lost.text.c_str());
        } else {
          EventTypeRec type;
          type.Decode(bytes.data());
          std::string title = maps::TextOf(type.shortTitle);
          if (title.empty()) title = Format("Event %lu", U(r));
          const std::int32_t text =
              repair_ ? engine_.Strings().FindOrAddString(title, maps::kKindOther) : 0;
          PutI32(bytes.data(), text);
          mend = Format(" Its title could not be told from the file and was set to its short "
                        "title (\"%s\").",
                        title.c_str());
        }
      } else {
        const MarkField& mark = MarkOf(kind);
        const LiveMark live = LiveMarkOf(kind, r);
        bytes[static_cast<std::size_t>(mark.offset)] = live.value;
        mend = live.known ? Format(" Its %s was set to %s, %s.", mark.name,
                                   MarkText(live.value).c_str(), live.why.c_str())
                          : Format(" Its %s could not be told from the file and was set to %s.",
                                   mark.name, MarkText(live.value).c_str());
      }
      deadMarks_.insert(r + (static_cast<std::int64_t>(kind) << 32));
      const bool fixed = repair_ && !IsDeletedRecord(kind, bytes.data()) &&
                         records.WriteRaw(kind, r, bytes.data()) != 0;
      if (!LogProblem(Format("%s %lu is marked deleted, but it is not on the delete chain and "
                             "holds a live record's fields.%s",
                             name.c_str(), U(r), repair_ ? mend.c_str() : ""),
                      fixed))
        return 0;
    }
  }
  return stopped_ ? 0 : 1;
}

CDatabaseChecker::LostTitle CDatabaseChecker::LostEventTypeTitle(std::int32_t r,
                                                                 const std::uint8_t* bytes) {
  constexpr RecordKind kind = RecordKind::EventType;
  auto& records = engine_.Records();
  auto& strings = engine_.Strings();
  const std::int32_t highest = Highest(kind);
  const int links = LayoutOf(kind).linkOffset;
  std::vector<std::uint8_t> node(static_cast<std::size_t>(LayoutOf(kind).size));
  const auto linkOf = [&](std::int32_t at, int which) -> std::int32_t {
    if (at == r) return GetI32(bytes + links + 4 * which);
    if (at < 1 || at > highest || !records.ReadRaw(kind, at, node.data())) return 0;
    return GetI32(node.data() + links + 4 * which);
  };
  // The titles of the types before and after it in the tree's key order
  // (lesser, greater, parent links; a record out of its tree names itself).
  const auto neighbour = [&](int toward, int back) -> std::int32_t {
    std::int32_t at = linkOf(r, toward);
    if (at == r) return -1;
    std::int32_t steps = 0;
    if (at != 0) {
      for (std::int32_t next; (next = linkOf(at, back)) != 0 && steps++ <= highest;) at = next;
      return at;
    }
    for (std::int32_t from = r, up; (up = linkOf(from, 2)) != 0 && steps++ <= highest; from = up)
      if (linkOf(up, back) == from) return up;
    return 0;
  };
  const std::int32_t before = neighbour(0, 1), after = neighbour(1, 0);
  if (before < 0 || after < 0) return {};
  const auto titleOf = [&](std::int32_t t) {
    return t > 0 && records.ReadRaw(kind, t, node.data()) ? strings.GetText(GetI32(node.data()))
                                                          : std::string();
  };
  const std::string low = titleOf(before), high = titleOf(after);
  if ((before > 0 && low.empty()) || (after > 0 && high.empty())) return {};

  // The entries of the other-name store that live records name.
  std::unordered_set<std::int32_t> named;
  const auto nameTexts = [&](RecordKind k, const std::uint8_t* b) {
    for (const TextFields& texts : DescriptionOf(k).texts)
      if (texts.blockType == kBlockOtherNames)
        for (int i = 0; i < texts.count; ++i) named.insert(GetI32(b + texts.offset + 4 * i));
  };
  for (const RecordDescription& d : EveryDescription())
    if (std::ranges::any_of(d.texts,
                            [](const TextFields& t) { return t.blockType == kBlockOtherNames; }))
      records.ForEachStored(d.kind, [&](std::int32_t n, const std::uint8_t* stored) {
        if (stored && n != r && !IsDeletedRecord(d.kind, stored)) nameTexts(d.kind, stored);
      });
  nameTexts(kind, bytes);

  // The store's entries of the title's kind that fit between the two.
  const StoreFields& store = StoreOfKind(maps::kKindOther);
  const std::int64_t count = head_.I32(store.countField);
  struct Fit {
    std::int32_t offset;
    std::string text;
    bool named;
  };
  std::vector<Fit> fits;
  std::unordered_set<std::int32_t> seen;
  std::vector<std::int32_t> todo = {head_.I32(store.rootField)};
  while (!todo.empty() && static_cast<std::int64_t>(seen.size()) <= count) {
    const std::int32_t at = todo.back();
    todo.pop_back();
    StringEntry entry;
    if (at <= 0 || !seen.insert(at).second || strings.ReadEntry(at, entry, true) == 0) continue;
    todo.push_back(entry.lesser);
    todo.push_back(entry.greater);
    if (entry.kind != maps::kKindOther || entry.text.empty()) continue;
    if ((before > 0 && KeyCompare(entry.text, low, true) == kAlphaBefore) ||
        (after > 0 && KeyCompare(entry.text, high, true) == kAlphaAfter))
      continue;
    fits.push_back({at, entry.text, named.count(at) != 0});
  }

  // The event type table's title for its tag (as a read translates it), or
  // for a type without one its short title and abbreviation; the table
  // gives one title to the types of an individual and of a marriage.
  EventTypeRec type;
  type.Decode(bytes);
  const std::string tag = maps::TextOf(type.tag), shortTitle = maps::TextOf(type.shortTitle),
                    abbreviation = maps::TextOf(type.abbreviation);
  const CCustomEventTable& table = CustomEventTable();
  for (int i = 0; i < table.GetSize(); ++i) {
    const CEventTypeRecord* row = table.GetAt(i);
    if (!row || row->shortTitle != shortTitle || row->abbreviation != abbreviation ||
        row->tag != tag || (tag.empty() && shortTitle.empty() && abbreviation.empty()))
      continue;
    for (const Fit& fit : fits)
      if (fit.text == row->title) return {fit.offset, fit.text, LostTitle::By::kTable};
  }
  std::erase_if(fits, [](const Fit& fit) { return fit.named; });
  if (fits.size() == 1) return {fits.front().offset, fits.front().text, LostTitle::By::kOnlyText};
  if (fits.size() < 2) return {};

  // The titles of deleted types fit as well. The store only appends, and a
  // type's title is written in the edit that makes it, so the titles of
  // types made one after another stand in the store in their numbers'
  // order. Where every text that fits was written after the title of the
  // live type numbered next below and before that of the live type
  // numbered next above, and the texts are one for this type and one for
  // each deleted type between those two, the title is the text at this
  // type's place among those numbers. A title changed later (written
  // again at the store's end) or a number used again breaks the count or
  // the bounds, and nothing is chosen.
  std::vector<std::int32_t> numbers = {r};
  const auto bound = [&](int step) -> std::int64_t {
    for (std::int32_t t = r + step; t >= 1 && t <= highest; t += step) {
      const int live = records.IsLive(kind, t, node.data());
      if (live == 1) return GetI32(node.data());
      if (live != -1) return -1;  // an unreadable type tells no order
      numbers.push_back(t);
    }
    return step < 0 ? 0 : std::numeric_limits<std::int64_t>::max();
  };
  const std::int64_t lowest = bound(-1), highestBound = bound(1);
  if (lowest < 0 || highestBound < 0 || fits.size() != numbers.size() ||
      std::ranges::any_of(fits, [&](const Fit& fit) {
        return fit.offset <= lowest || fit.offset >= highestBound;
      }))
    return {};
  std::ranges::sort(fits, {}, &Fit::offset);
  std::ranges::sort(numbers);
  const Fit& fit =
      fits[static_cast<std::size_t>(std::ranges::find(numbers, r) - numbers.begin())];
  return {fit.offset, fit.text, LostTitle::By::kStoreOrder};
}

bool CDatabaseChecker::DeadMarkTold(RecordKind kind, std::int32_t r) const {
  return deadMarks_.count(r + (static_cast<std::int64_t>(kind) << 32)) != 0;
}
