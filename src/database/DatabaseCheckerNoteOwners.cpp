// The Check/Repair pass over the note chains of the records that own notes:
// chains of two records that share blocks are parted, and every block names
// the record whose chain keeps it.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "Ansel.h"
#include "DatabaseChecker.h"
#include "DatabaseCheckerParts.h"
#include "NoteLinkJudge.h"
#include "ORV3.h"
#include "RecordDescriptions.h"

using namespace orv;
using namespace checkrepair;

namespace {

// The note fields of the records that own notes, as the record table names
// them (every link to a note block but a block's own).
struct NoteField {
  RecordKind kind;
  RecordKind liveKind;  // whose live test counts (an extension has none)
  int field;
  const char* name;  // the owner's kind, as the report names it
  const char* what;  // the text the field names
  // The event or ordinance whose notes these are (-1: the record's own).
  int event;
  bool ordinance;
};

// In the order a chain that several could own is given: notes first, as
// most texts are, a source's own fields before its extension's, and a
// citation's last.
const std::vector<NoteField>& NoteFields() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const RecordDescription& d : EveryDescription()) {
      std::string name = LayoutOf(d.kind).name;
      if (!name.empty()) name[0] = static_cast<char>(std::toupper(name[0]));
      names.push_back(name);
    }
    return names;
  }();
  static const std::vector<NoteField> kFields = [] {
    const auto ownerOf = [](RecordKind kind) {
      return kind == RecordKind::IndividualExt ? RecordKind::Individual
             : kind == RecordKind::SourceExt   ? RecordKind::Source
                                               : kind;
    };
    constexpr RecordKind kGivenFirst[] = {RecordKind::Individual, RecordKind::Marriage,
                                          RecordKind::Source, RecordKind::SourceExt,
                                          RecordKind::Citation};
    const auto rank = [&](RecordKind kind) {
      return std::find(std::begin(kGivenFirst), std::end(kGivenFirst), kind) -
             std::begin(kGivenFirst);
    };
    std::vector<NoteField> fields;
    const auto& all = EveryDescription();
    for (const RecordDescription& d : all) {
      if (d.kind == RecordKind::NoteBlock) continue;
      const RecordKind owner = ownerOf(d.kind);
      const auto named = std::find_if(all.begin(), all.end(),
                                      [&](const RecordDescription& o) { return o.kind == owner; });
      for (const LinkField& link : d.links)
        if (link.target == RecordKind::NoteBlock && !link.anyKind)
          fields.push_back({d.kind, owner, link.offset,
                            kNames[static_cast<std::size_t>(named - all.begin())].c_str(),
                            link.name, link.event, link.ordinance});
    }
    std::stable_sort(fields.begin(), fields.end(), [&](const NoteField& a, const NoteField& b) {
      return rank(a.kind) < rank(b.kind);
    });
    return fields;
  }();
  return kFields;
}

// A block of a chain as read, with its previous and owner fields.
struct ChainBlock {
  std::int32_t block, previous, owner;
};

// One record's chain as read: its blocks in chain order (up to the first
// repeated or unreadable one), kept one after the other with every other
// chain's in one array (from start, count of them).
struct Chain {
  const NoteField* field;
  std::int32_t record;
  std::int32_t first;  // the block the record's field names
  std::size_t start, count;
  std::size_t kept;  // the blocks from the first that stay in the chain
  const ChainBlock& At(const std::vector<ChainBlock>& all, std::size_t i) const {
    return all[start + i];
  }
};

// How well a block at position i of a chain fits it: its back link names
// the block before it (or none for the first), and its owner the record.
int Fit(const std::vector<ChainBlock>& all, const Chain& c, std::size_t i) {
  const std::int32_t before = i == 0 ? 0 : c.At(all, i - 1).block;
  return 2 * (c.At(all, i).previous == before) + (c.At(all, i).owner == c.record);
}

}  // namespace

// The first block of a chain (no block before it, an owner named) that no
// record's chain keeps lost the field that named it. The one record of the
// owner's number whose notes field names no kept block (or the one whose
// damaged field still differs from the block's number in a byte only)
// gets it back. Where several records of that number could be the owner (a
// note block does not say the owner's kind), the text is never freed: it
// goes to the first of them in the order of NoteFields(), and the report
// names the others, so that the user can move it. A chain no live record
// could own is freed, its text in the report; deleted records of the number
// own none.
int CDatabaseChecker::CheckLostNoteHeads(
    const std::map<std::int32_t, std::vector<std::pair<std::size_t, std::int32_t>>>& emptyChains) {
  auto& records = engine_.Records();
  const std::vector<NoteField>& kNoteFields = NoteFields();
  const std::int32_t highestNote = Highest(RecordKind::NoteBlock);
  std::vector<std::uint8_t> note(NoteBlockRec::kSize);
  // A block of the free list with a stray byte is no chain's (the free
  // list's check clears it).
  std::unordered_set<std::int32_t> freeList;
  for (std::int32_t b = head_.I32(kHeadNoteFreeHead);
       b > 0 && b <= highestNote && freeList.insert(b).second &&
       records.ReadRaw(RecordKind::NoteBlock, b, note.data());
       b = GetI32(note.data())) {
  }
  for (std::int32_t b = 1; b <= highestNote; ++b) {
    if (KeptNoteBlock(b) || freeList.count(b) ||
        records.TakenAsDeleted(RecordKind::NoteBlock, b) ||
        !records.ReadRaw(RecordKind::NoteBlock, b, note.data()) ||
        std::all_of(note.begin() + 8, note.end(), [](std::uint8_t v) { return v == 0; }))
      continue;
    const std::int32_t owner = GetI32(note.data() + 8);
    if (GetI32(note.data() + 4) != 0 || owner <= 0) continue;
    // Who could own it: a live record of the number whose field is 0, names
    // no block (below 0), or names a chain that keeps nothing. A field that
    // names something and differs from the block's number in one byte only
    // was that block's, and is the owner whatever the others hold. The
    // program writes no event's notes, so an event (one that holds a date, a
    // place or a temple) could own it only where no record's own field could.
    // A field of its own that names no block (below 0, past the last) was
    // damaged, and one damaged field is all it takes to lose the chain:
    // beside a field of 0, which no damage needs to explain, it is the
    // owner.
    std::vector<const NoteField*> could, oneByteOff, namesNone, eventsCould;
    // Each live field of the number with the block it names (for a chain
    // that kept nothing, the block it named).
    std::vector<std::pair<const NoteField*, std::int32_t>> named;
    for (const NoteField& field : kNoteFields) {
      if (owner > Highest(field.liveKind)) continue;
      std::vector<std::uint8_t> rec(LayoutOf(field.kind).size);
      if (records.IsLive(field.liveKind, owner) != 1 || !records.ReadRaw(field.kind, owner, rec.data())) continue;
      // A field whose chain kept nothing is judged by the block it named
      // (a repair has cleared it by now).
      std::int32_t value = GetI32(rec.data() + field.field);
      bool keepsNothing = false;
      if (const auto empty = emptyChains.find(owner); empty != emptyChains.end())
        for (const auto& [index, block] : empty->second)
          if (index == static_cast<std::size_t>(&field - kNoteFields.data())) {
            keepsNothing = true;
            value = block;
          }
      named.emplace_back(&field, value);
      if (value > 0 && !keepsNothing) continue;
      if (field.event >= 0) {
        if (EventHolds(field.event, field.ordinance, rec.data()) || value != 0)
          eventsCould.push_back(&field);
        if (value != 0 && BytesApart(value, b) == 1) oneByteOff.push_back(&field);
        continue;
      }
      could.push_back(&field);
      if (value != 0 && BytesApart(value, b) == 1) oneByteOff.push_back(&field);
      if (value < 0 || value > highestNote) namesNone.push_back(&field);
    }
    // A deleted record of the number never left it: a delete frees the
    // record's notes in its own edit, and a deleted record holds no notes
    // field. Only where no live record could own it is it freed.
    if (oneByteOff.size() == 1)
      could = oneByteOff;
    else if (namesNone.size() == 1)
      could = namesNone;
    else if (could.empty())
      could = eventsCould;
    // The chain as its own links run, while its blocks name the owner.
    std::vector<std::int32_t> blocks;
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t x = b;
         x > 0 && x <= highestNote && !KeptNoteBlock(x) && seen.insert(x).second &&
         records.ReadRaw(RecordKind::NoteBlock, x, note.data()) && GetI32(note.data() + 8) == owner;
         x = GetI32(note.data()))
      blocks.push_back(x);
    for (const std::int32_t x : blocks) KeepNoteBlock(x);
    bool fixed = false;
    if (!could.empty()) {
      const NoteField& field = *could.front();
      if (repair_) {
        std::vector<std::uint8_t> rec(LayoutOf(field.kind).size);
        if (records.ReadRaw(field.kind, owner, rec.data())) {
          PutI32(rec.data() + field.field, b);
          fixed = records.WriteRaw(field.kind, owner, rec.data()) != 0;
        }
      }
      // Two fields of the number that named one chain: the chain went to
      // one of them, and nothing in the file tells which of the two this
      // one was.
      std::string shared;
      const auto given = std::find_if(named.begin(), named.end(),
                                      [&](const auto& n) { return n.first == &field; });
      if (given != named.end() && given->second > 0)
        for (const auto& [other, value] : named)
          if (other != &field && value == given->second)
            shared = Format(" %s %lu's %s named note block %lu as well, and nothing tells which "
                            "of the two these notes are; %s",
                            field.name, U(owner), field.what, U(value),
                            repair_ ? Format("given to %s %lu's %s: move them to %s %lu's %s and "
                                             "those to it if they belong the other way.",
                                             field.name, U(owner), field.what, other->name,
                                             U(owner), other->what)
                                          .c_str()
                                    : Format("they may be %s %lu's %s.", other->name, U(owner),
                                             other->what)
                                          .c_str());
      std::string others;
      for (std::size_t i = 1; i < could.size(); ++i)
        others += Format("%s%s %lu's %s", i == 1 ? "" : ", ", could[i]->name, U(owner),
                         could[i]->what);
      if (could.size() == 1 && !shared.empty() &&
          !LogProblem(Format("Note block %lu starts notes of owner %lu that no record's notes "
                             "field names.%s",
                             U(b), U(owner), shared.c_str()),
                      fixed))
        return 0;
      // A field that names no block at all is told by its record's check
      // (as an invalid pointer); the repair mends it here, and that check
      // then finds it sound: either way it is told once.
      const bool toldByRecord = !repair_ && given != named.end() &&
                                (given->second < 0 || given->second > highestNote);
      if (could.size() == 1 && shared.empty() && !toldByRecord &&
          !LogProblem(Format("Note block %lu starts the notes of %s %lu, but its notes field does "
                             "not name it.%s",
                             U(b), field.name, U(owner), repair_ ? " Linked again." : ""),
                      fixed))
        return 0;
      if (could.size() > 1 &&
          !LogProblem(Format("Note block %lu starts notes of owner %lu that no record's notes "
                             "field names; they may be %s %lu's %s or %s.%s",
                             U(b), U(owner), field.name, U(owner), field.what, others.c_str(),
                             repair_ ? Format(" Given to %s %lu's %s; move them if they belong "
                                              "elsewhere.",
                                              field.name, U(owner), field.what)
                                           .c_str()
                                     : ""),
                      fixed))
        return 0;
      continue;
    }
    // The text goes into the report, so that the user can enter it again
    // where it belongs.
    std::string ansel;
    for (const std::int32_t x : blocks)
      if (records.ReadRaw(RecordKind::NoteBlock, x, note.data())) {
        const char* const text = reinterpret_cast<const char*>(note.data() + kNoteTextAt);
        ansel.append(text, std::find(text, text + NoteBlockRec::kTextSize, '\0'));
      }
    std::string text = AnselToAnsi(ansel);
    std::replace(text.begin(), text.end(), '\r', '\n');
    if (repair_) {
      fixed = true;
      for (const std::int32_t x : blocks) {
        std::vector<std::uint8_t> free(NoteBlockRec::kSize, 0);
        fixed = records.WriteRaw(RecordKind::NoteBlock, x, free.data()) != 0 && fixed;
      }
    }
    if (!LogProblem(Format("Note block %lu starts notes of owner %lu that no record's notes field "
                           "names.%s",
                           U(b), U(owner), repair_ ? " Freed." : "") +
                        " Its text follows.",
                    fixed) ||
        !Line(text))
      return 0;
  }
  return stopped_ ? 0 : 1;
}

void CDatabaseChecker::KeepNoteHeads(RecordKind kind, std::int32_t r, const std::uint8_t* rec) {
  const std::vector<NoteField>& fields = NoteFields();
  // The fields of each kind's own records, by kind.
  static const std::vector<std::vector<std::size_t>> kOfKind = [&] {
    std::vector<std::vector<std::size_t>> ofKind(std::size(kEveryRecordKind));
    for (std::size_t g = 0; g < fields.size(); ++g)
      if (fields[g].kind == fields[g].liveKind)
        ofKind[static_cast<std::size_t>(fields[g].kind)].push_back(g);
    return ofKind;
  }();
  auto& heads = firstReading_->noteHeads;
  heads.resize(fields.size());
  for (const std::size_t g : kOfKind[static_cast<std::size_t>(kind)])
    if (const std::int32_t first = GetI32(rec + fields[g].field); first > 0)
      heads[g].emplace_back(r, first);
}

int CDatabaseChecker::CheckNoteOwners() {
  auto& records = engine_.Records();
  const std::vector<NoteField>& kNoteFields = NoteFields();
  const std::int32_t highestNote = Highest(RecordKind::NoteBlock);
  std::vector<std::uint8_t> note(NoteBlockRec::kSize);
  // Each block's next, previous and owner fields, read once: the chains'
  // walks below read nothing of the file. The judge tells the block after
  // each block of a chain where a damaged next link hides it: the one block
  // whose back link names the block and whose owner is the chain's record,
  // unless another block of that owner names it as its next (that chain
  // holds it, and its back link is the damaged one).
  const NoteLinkJudge judge(records);
  using BlockLinks = NoteLinkJudge::Links;
  const auto linkOf = [&](std::int32_t b) -> const BlockLinks& { return judge.At(b); };
  // The blank blocks of the free list, from its head: a notes field that
  // names one lost its chain; the free list is not that chain.
  std::vector<char> freeBlocks(static_cast<std::size_t>(std::max(highestNote, 0)) + 1, 0);
  for (std::int32_t b = head_.I32(kHeadNoteFreeHead);
       b > 0 && b <= highestNote && linkOf(b).read && linkOf(b).blank &&
       !freeBlocks[static_cast<std::size_t>(b)];
       b = linkOf(b).next)
    freeBlocks[static_cast<std::size_t>(b)] = 1;
  // The block after b in owner's chain by the back links, 0 when unsure,
  // -1 when none.
  const auto blockAfter = [&](std::int32_t b, std::int32_t owner) {
    return judge.FollowerByBackLink(b, owner);
  };
  // The live records' note fields, each with its first block. Owner numbers
  // do not tell a record's kind, so a block another record names as its
  // first is that record's, whatever its back link says.
  struct Head {
    const NoteField* field;
    std::int32_t record, first;
  };
  std::vector<Head> heads;
  std::vector<char> firstBlocks(static_cast<std::size_t>(std::max(highestNote, 0)) + 1, 0);
  // Each kind's records are read once for all its fields; the heads are
  // listed field by field, in the fields' order.
  std::vector<std::vector<Head>> byField(kNoteFields.size());
  std::vector<char> read(kNoteFields.size(), 0);
  // The kinds the first reading read while the file is as it read them.
  const FirstReading* kept = FirstReadingHolds() ? &*firstReading_ : nullptr;
  for (std::size_t f = 0; f < kNoteFields.size(); ++f) {
    if (read[f]) continue;
    const NoteField& field = kNoteFields[f];
    std::vector<std::size_t> fields;  // of the kind, from f on
    for (std::size_t g = f; g < kNoteFields.size(); ++g)
      if (kNoteFields[g].kind == field.kind && kNoteFields[g].liveKind == field.liveKind) {
        fields.push_back(g);
        read[g] = 1;
      }
    const auto head = [&](std::int32_t r, const std::uint8_t* rec) {
      for (const std::size_t g : fields)
        if (const std::int32_t first = GetI32(rec + kNoteFields[g].field); first > 0) {
          byField[g].push_back({&kNoteFields[g], r, first});
          if (first <= highestNote) firstBlocks[static_cast<std::size_t>(first)] = 1;
        }
    };
    if (field.kind == field.liveKind && kept && kept->Read(field.kind)) {
      for (const std::size_t g : fields) {
        if (g >= kept->noteHeads.size()) continue;
        for (const auto& [r, first] : kept->noteHeads[g]) {
          byField[g].push_back({&kNoteFields[g], r, first});
          if (first <= highestNote) firstBlocks[static_cast<std::size_t>(first)] = 1;
        }
      }
      continue;
    }
    if (field.kind == field.liveKind) {
      ForEachLive(field.kind, head);
      continue;
    }
    // An extension is read after its record's test.
    const std::int32_t highest = Highest(field.liveKind);
    std::vector<std::uint8_t> rec(LayoutOf(field.kind).size);
    records.ForEachStored(field.kind, [&](std::int32_t r, const std::uint8_t* bytes) {
      if (r < 1 || r > highest || records.IsLive(field.liveKind, r) != 1) return;
      if (bytes)
        head(r, bytes);
      else if (records.ReadRaw(field.kind, r, rec.data()))
        head(r, rec.data());
    });
  }
  // Nothing else asks for the first reading's heads.
  if (firstReading_) decltype(firstReading_->noteHeads)().swap(firstReading_->noteHeads);
  std::size_t headCount = 0;
  for (const std::vector<Head>& list : byField) headCount += list.size();
  heads.reserve(headCount);
  for (std::vector<Head>& list : byField) {
    heads.insert(heads.end(), list.begin(), list.end());
    std::vector<Head>().swap(list);
  }
  // A field that names a block in the middle of its record's own chain
  // (a back link names the block before it) lost the chain's head: the
  // back links, each named by the next link of the block it names and each
  // block naming the record, lead to a first block that no other field
  // names, and the field is set to it.
  for (Head& head : heads) {
    const auto at = linkOf;
    if (head.first > highestNote || !at(head.first).read || at(head.first).previous == 0) continue;
    std::int32_t x = head.first;
    for (std::int32_t steps = 0; steps <= highestNote; ++steps) {
      const std::int32_t previous = at(x).previous;
      if (previous <= 0 || previous > highestNote || !at(previous).read ||
          at(previous).next != x || at(previous).owner != head.record)
        break;
      x = previous;
    }
    if (x == head.first || at(x).previous != 0 || at(x).owner != head.record ||
        firstBlocks[static_cast<std::size_t>(x)])
      continue;
    bool fixed = false;
    if (repair_) {
      std::vector<std::uint8_t> rec(LayoutOf(head.field->kind).size);
      if (records.ReadRaw(head.field->kind, head.record, rec.data())) {
        PutI32(rec.data() + head.field->field, x);
        fixed = records.WriteRaw(head.field->kind, head.record, rec.data()) != 0;
      }
    }
    if (!LogProblem(Format("The %s of %s %lu start at note block %lu, but its %s field names note "
                           "block %lu, in their middle.%s",
                           head.field->what, head.field->name, U(head.record), U(x),
                           head.field->what, U(head.first), repair_ ? " Linked again." : ""),
                    fixed))
      return 0;
    head.first = x;
    firstBlocks[static_cast<std::size_t>(x)] = 1;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> relinked;  // block, its next
  struct Loop {
    const NoteField* field;
    std::int32_t record, block, next;
    bool intoFree;  // onto a free block, else back into the chain
  };
  std::vector<Loop> loops;
  loopingNoteBlocks_.clear();
  std::vector<Chain> chains;
  chains.reserve(heads.size());
  std::vector<ChainBlock> walked;
  // The blocks met by each chain's walk, marked with the chain's number
  // (from 1).
  std::vector<std::uint32_t> seenBy(firstBlocks.size(), 0);
  for (const auto& [fieldOf, r, first] : heads) {
    const NoteField& field = *fieldOf;
    Chain c{&field, r, first, walked.size(), 0, 0};
    if (first <= highestNote && freeBlocks[static_cast<std::size_t>(first)]) {
      chains.push_back(std::move(c));  // keeps nothing
      continue;
    }
    const auto stamp = static_cast<std::uint32_t>(chains.size() + 1);
    const auto seen = [&](std::int32_t b) { return seenBy[static_cast<std::size_t>(b)] == stamp; };
    for (std::int32_t b = first, next = 0; b > 0 && b <= highestNote && !seen(b); b = next) {
      seenBy[static_cast<std::size_t>(b)] = stamp;
      const BlockLinks& block = linkOf(b);
      if (!block.read) break;
      walked.push_back({b, block.previous, block.owner});
      next = block.next;
      const std::int32_t found = blockAfter(b, r);
      if (block.owner == r && found > 0 && found != next && !seen(found) &&
          !firstBlocks[static_cast<std::size_t>(found)]) {
        next = found;
        relinked.emplace_back(b, next);
      }
      // A next link back into the chain (onto its own block too) is a loop:
      // no block of a chain follows itself, and the back link of the block
      // it names names another. The chain ends at b.
      // A next link onto a block of the free list whose back link does not
      // name b leads out of the chain: the free list holds that block, and
      // the chain ends at b as well. (One whose back link names b is the
      // chain's, its owner and text lost.)
      if (next > 0 && next <= highestNote &&
          (seen(next) ||
           (freeBlocks[static_cast<std::size_t>(next)] && linkOf(next).previous != b))) {
        if (loopingNoteBlocks_.insert(b).second)
          loops.push_back({&field, r, b, next, !seen(next)});
        break;
      }
    }
    c.count = c.kept = walked.size() - c.start;
    chains.push_back(std::move(c));
  }

  for (const auto& [b, next] : relinked) {
    bool fixed = false;
    if (repair_ && records.ReadRaw(RecordKind::NoteBlock, b, note.data())) {
      PutI32(note.data(), next);
      fixed = records.WriteRaw(RecordKind::NoteBlock, b, note.data()) != 0;
    }
    if (!LogProblem(Format("Note block %lu does not lead to block %lu, which follows it.%s", U(b),
                           U(next), repair_ ? " Linked again." : ""),
                    fixed))
      return 0;
  }

  for (const Loop& loop : loops) {
    bool fixed = false;
    if (repair_ && records.ReadRaw(RecordKind::NoteBlock, loop.block, note.data())) {
      PutI32(note.data(), 0);
      fixed = records.WriteRaw(RecordKind::NoteBlock, loop.block, note.data()) != 0;
    }
    if (!LogProblem(Format(loop.intoFree
                               ? "The %s of %s %lu lead from note block %lu into free note block "
                                 "%lu.%s"
                               : "The %s of %s %lu loop back from note block %lu to note block "
                                 "%lu.%s",
                           loop.field->what, loop.field->name, U(loop.record), U(loop.block),
                           U(loop.next),
                           repair_ ? Format(" Ended them at note block %lu.", U(loop.block)).c_str()
                                   : ""),
                    fixed))
      return 0;
  }

  // Blocks on more than one chain, with where each chain has them. A block
  // stays with the chain it fits best (the first of equals); the others end
  // before it, which may leave another shared block to one chain only.
  std::vector<int> firstChain(static_cast<std::size_t>(std::max(highestNote, 0)) + 1, -1);
  std::map<std::int32_t, std::vector<std::pair<int, std::size_t>>> shared;
  for (std::size_t c = 0; c < chains.size(); ++c)
    for (std::size_t i = 0; i < chains[c].count; ++i) {
      const std::int32_t b = chains[c].At(walked, i).block;
      if (firstChain[b] < 0) {
        firstChain[b] = static_cast<int>(c);
        continue;
      }
      auto& on = shared[b];
      if (on.empty()) {
        const Chain& first = chains[firstChain[b]];
        std::size_t at = 0;
        while (at < first.count && first.At(walked, at).block != b) ++at;
        on.emplace_back(firstChain[b], at);
      }
      on.emplace_back(static_cast<int>(c), i);
    }
  // A field that names a free block keeps no chain: it is cleared, and its
  // record's own first block, if one is left, is linked again below.
  for (const Chain& c : chains) {
    if (c.first > highestNote || !freeBlocks[static_cast<std::size_t>(c.first)]) continue;
    bool fixed = false;
    if (repair_) {
      std::vector<std::uint8_t> rec(LayoutOf(c.field->kind).size);
      if (records.ReadRaw(c.field->kind, c.record, rec.data())) {
        PutI32(rec.data() + c.field->field, 0);
        fixed = records.WriteRaw(c.field->kind, c.record, rec.data()) != 0;
      }
    }
    if (!LogProblem(Format("The %s of %s %lu start at note block %lu, a free block.%s",
                           c.field->what, c.field->name, U(c.record), U(c.first),
                           repair_ ? " Cleared." : ""),
                    fixed))
      return 0;
  }
  std::map<int, int> endedBy;  // chain parted -> chain that keeps the block it ends before
  for (bool parted = true; parted;) {
    parted = false;
    for (const auto& [b, on] : shared) {
      int keeper = -1;
      std::size_t keeperAt = 0;
      for (const auto& [c, i] : on) {
        if (i >= chains[c].kept) continue;
        // Of equals, a field the program writes keeps the block before an
        // event's, which the program never gives a chain.
        const int fit = Fit(walked, chains[c], i);
        const int keeperFit = keeper < 0 ? -1 : Fit(walked, chains[keeper], keeperAt);
        if (fit > keeperFit || (fit == keeperFit && chains[keeper].field->event >= 0 &&
                                chains[c].field->event < 0)) {
          keeper = c;
          keeperAt = i;
        }
      }
      for (const auto& [c, i] : on)
        if (c != keeper && i < chains[c].kept) {
          chains[c].kept = i;
          endedBy[c] = keeper;
          parted = true;
        }
    }
  }
  for (const auto& [c, keeper] : endedBy) {
    Chain& chain = chains[c];
    const Chain& other = chains[keeper];
    bool fixed = false;
    if (repair_) {
      if (chain.kept == 0) {
        std::vector<std::uint8_t> rec(LayoutOf(chain.field->kind).size);
        if (records.ReadRaw(chain.field->kind, chain.record, rec.data())) {
          PutI32(rec.data() + chain.field->field, 0);
          fixed = records.WriteRaw(chain.field->kind, chain.record, rec.data()) != 0;
        }
      } else if (records.ReadRaw(RecordKind::NoteBlock, chain.At(walked, chain.kept - 1).block,
                                 note.data())) {
        PutI32(note.data(), 0);
        fixed =
            records.WriteRaw(RecordKind::NoteBlock, chain.At(walked, chain.kept - 1).block,
                             note.data()) != 0;
      }
    }
    // Two fields that name one block as their first, where the block fits
    // both alike (a note block names an owner's number, not his kind):
    // nothing tells which field was damaged, and the one kept was chosen.
    const bool tie = chain.kept == 0 && other.count > 0 && other.first == chain.first &&
                     (chain.field->event < 0) == (other.field->event < 0) &&
                     Fit(walked, chain, 0) == Fit(walked, other, 0);
    std::string ended = repair_ ? Format("  Ended the notes of %s %lu before it.",
                                         chain.field->name, U(chain.record))
                                : "";
    if (repair_ && tie)
      ended += Format(" This was a choice: both name note block %lu as their first, and nothing "
                      "tells whose it is; if these notes are %s %lu's, move them there.",
                      U(chain.first), chain.field->name, U(chain.record));
    if (!LogProblem(Format("The notes of %s %lu run into the notes of %s %lu at note block %lu.%s",
                           chain.field->name, U(chain.record), other.field->name, U(other.record),
                           U(chain.At(walked, chain.kept).block), ended.c_str()),
                    fixed))
      return 0;
  }

  // Every block a chain keeps names its record as the owner. One that does
  // not (or names none, and so reads as free and would be handed out again)
  // gets its owner back.
  keptNoteBlocks_.assign(static_cast<std::size_t>(std::max(highestNote, 0)) + 1, 0);
  for (const Chain& c : chains)
    for (std::size_t i = 0; i < c.kept; ++i) {
      const std::int32_t b = c.At(walked, i).block;
      KeepNoteBlock(b);
      if (c.At(walked, i).owner == c.record) continue;
      bool fixed = false;
      if (repair_ && records.ReadRaw(RecordKind::NoteBlock, b, note.data())) {
        PutI32(note.data() + 8, c.record);
        fixed = records.WriteRaw(RecordKind::NoteBlock, b, note.data()) != 0;
      }
      if (!LogProblem(Format("Note block %lu names owner %lu but belongs to %s %lu.", U(b),
                             U(c.At(walked, i).owner), c.field->name, U(c.record)),
                      fixed))
        return 0;
    }
  // record -> note fields, each with the first block it named
  std::map<std::int32_t, std::vector<std::pair<std::size_t, std::int32_t>>> emptyChains;
  for (const Chain& c : chains)
    if (c.kept == 0)
      emptyChains[c.record].emplace_back(static_cast<std::size_t>(c.field - kNoteFields.data()),
                                         c.first);
  if (!CheckLostNoteHeads(emptyChains)) return 0;
  // A chain longer than the note reader follows: the program shows, exports
  // and saves its first blocks only. Nothing is cut here; the user is told.
  for (const Chain& c : chains)
    if (c.kept > NoteChains::kMaxChainBlocks &&
        !LogProblem(Format("The notes of %s %lu take %lu note blocks; the program reads only the "
                           "first %lu.",
                           c.field->name, U(c.record), U(c.kept), U(NoteChains::kMaxChainBlocks)),
                    false))
      return 0;
  return stopped_ ? 0 : 1;
}
