// Records whose mark alone reads as their kind's deleted value. A delete
// writes the whole record as zeros but its mark and its delete-chain link
// and puts it on its kind's delete chain, in one edit: a record off the
// chain that holds more than that is a live record whose mark was damaged.
// Cleared as a deleted one it would take its names, notes and every link
// to it along; it gets a live mark back instead.

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "DatabaseChecker.h"
#include "DatabaseCheckerParts.h"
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
    // A husband is a man and a wife a woman.
    auto& records = engine_.Records();
    MarriageRec marriage;
    for (std::int32_t m = 1; m <= Highest(RecordKind::Marriage); ++m) {
      if (records.IsLive(RecordKind::Marriage, m) != 1 || !records.Read(m, marriage)) continue;
      if (marriage.husband == r)
        return {'M', true, Format("the husband of marriage %lu", U(m))};
      if (marriage.wife == r) return {'F', true, Format("the wife of marriage %lu", U(m))};
    }
  }
  return {static_cast<std::uint8_t>(mark.mend), false, ""};
}

int CDatabaseChecker::RestoreDeadMarks() {
  auto& records = engine_.Records();
  deadMarks_.clear();
  for (const RecordKind kind : kMarkedKinds) {
    const RecordLayout& layout = LayoutOf(kind);
    const std::int32_t highest = Highest(kind);
    if (highest <= 0 || blocks_[layout.blockType].empty()) continue;
    const std::unordered_set<std::int32_t> chain = DeleteChainOf(kind);
    const std::string name = Capitalised(layout.name);
    // The records read deleted that hold more than a deleted record. One
    // byte more is a stray byte, which the record's pass clears, unless it
    // is a link that tells the kind and the record it names names this one
    // back (a family of children only, its first child's link).
    std::vector<std::int32_t> found, oneByte;
    records.ForEachStored(kind, [&](std::int32_t r, const std::uint8_t* stored) {
      if (!stored || r > highest || !IsDeletedRecord(kind, stored) || chain.count(r) ||
          records.TakenAsDeleted(kind, r))
        return;
      const std::vector<std::uint8_t> form = DeletedForm(kind, stored);
      int extra = 0;
      for (std::size_t i = 0; i < form.size(); ++i) extra += form[i] != stored[i];
      if (extra >= 2) found.push_back(r);
      if (extra == 1) oneByte.push_back(r);
    });
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(layout.size));
    for (const std::int32_t r : oneByte)
      if (records.ReadRaw(kind, r, bytes.data()) && records.NamedBack(kind, r, bytes.data()))
        found.push_back(r);
    std::sort(found.begin(), found.end());
    for (const std::int32_t r : found) {
      if (stopped_) break;
      if (!records.ReadRaw(kind, r, bytes.data())) continue;
      std::string mend;
      if (kind == RecordKind::EventType) {
        // The title is the mark: its short title stands for it.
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

bool CDatabaseChecker::DeadMarkTold(RecordKind kind, std::int32_t r) const {
  return deadMarks_.count(r + (static_cast<std::int64_t>(kind) << 32)) != 0;
}
