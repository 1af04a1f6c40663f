/*
 * Maps the tag names of GEDCOM lines, short or long and in either case, to their tag codes. One
 * sorted table of capital names holds the vocabulary; a hash index over it, built at the first
 * look-up and only read afterwards, answers names of up to 32 characters. Longer names go to a
 * binary search of the same table, which relies on its order. Both ways fold case by the same
 * ASCII rule, so they agree on which names are equal. A name that is not in the table yields
 * kTagUnknown.
 */
#include "GedcomTags.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gedcom {
namespace {

// Folds only a to z, whatever the locale; digits, '_' and bytes above 0x7F pass unchanged. The
// index and the binary search both depend on this one rule.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-case order; '_' sorts after the letters.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that a byte above 0x7F sorts after the ASCII characters even where
    // char is signed.
    unsigned char x = static_cast<unsigned char>(Upper(a[i]));
    unsigned char y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal over the common length, so the shorter name sorts first: ADDR against ADDRESS gives -1.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Entries must stay in CompareIgnoringCase order for the binary search: ANCESTORS stands before
// ANCES_INTEREST because 'T' sorts before '_'. Names must be in capitals, since the index compares
// them exactly with a key it has capitalised; an entry with a small letter would never match
// there. Several names may share a code, as EMAIL and _EMAIL do, but a name should appear once: of
// two equal names the index would return the earlier.
constexpr std::array kTags = std::to_array<TagName>({
    {"ABBR", kTagAbbr},
    {"ABBREVIATION", kTagAbbr},
    {"ADDR", kTagAddr},
    {"ADDRESS", kTagAddr},
    {"ADDRESS1", kTagAdr1},
    {"ADDRESS2", kTagAdr2},
    {"ADOP", kTagAdop},
    {"ADOPTION", kTagAdop},
    {"ADR1", kTagAdr1},
    {"ADR2", kTagAdr2},
    {"ADULT_CHRISTENING", kTagChra},
    {"AGE", kTagAge},
    {"AGENCY", kTagAgnc},
    {"AGNC", kTagAgnc},
    {"ALIA", kTagAlia},
    {"ALIAS", kTagAlia},
    {"ANCE", kTagAnce},
    {"ANCESTORS", kTagAnce},
    {"ANCES_INTEREST", kTagAnci},
    {"ANCI", kTagAnci},
    {"ANNULMENT", kTagAnul},
    {"ANUL", kTagAnul},
    {"ASSO", kTagAsso},
    {"ASSOCIATES", kTagAsso},
    {"AUTH", kTagAuth},
    {"AUTHOR", kTagAuth},
    {"BAPL", kTagBapl},
    {"BAPM", kTagBapm},
    {"BAPTISM", kTagBapm},
    {"BAPTISM_ZEL", kTagBapl},
    {"BARM", kTagBarm},
    {"BAR_MITZVAH", kTagBarm},
    {"BASM", kTagBasm},
    {"BAS_MITZVAH", kTagBasm},
    {"BINARY_OBJECT", kTagBlob},
    {"BIRT", kTagBirt},
    {"BIRTH", kTagBirt},
    {"BLES", kTagBles},
    {"BLESSING", kTagBles},
    {"BLOB", kTagBlob},
    {"BURI", kTagBuri},
    {"BURIAL", kTagBuri},
    {"CALL_NUMBER", kTagCaln},
    {"CALN", kTagCaln},
    {"CAST", kTagCast},
    {"CASTE", kTagCast},
    {"CAUS", kTagCaus},
    {"CAUSE", kTagCaus},
    {"CENS", kTagCens},
    {"CENSUS", kTagCens},
    {"CHAN", kTagChan},
    {"CHANGE", kTagChan},
    {"CHAR", kTagChar},
    {"CHARACTER", kTagChar},
    {"CHIL", kTagChil},
    {"CHILD", kTagChil},
    {"CHILDREN_COUNT", kTagNchi},
    {"CHR", kTagChr},
    {"CHRA", kTagChra},
    {"CHRISTENING", kTagChr},
    {"CITY", kTagCity},
    {"CONC", kTagConc},
    {"CONCATENATION", kTagConc},
    {"CONF", kTagConf},
    {"CONFIRMATION", kTagConf},
    {"CONFIRMATION_L", kTagConl},
    {"CONL", kTagConl},
    {"CONT", kTagCont},
    {"CONTINUED", kTagCont},
    {"COPR", kTagCopr},
    {"COPYRIGHT", kTagCopr},
    {"CORP", kTagCorp},
    {"CORPORATE", kTagCorp},
    {"COUNTRY", kTagCtry},
    {"CREM", kTagCrem},
    {"CREMATION", kTagCrem},
    {"CTRY", kTagCtry},
    {"DATA", kTagData},
    {"DATE", kTagDate},
    {"DEAT", kTagDeat},
    {"DEATH", kTagDeat},
    {"DESC", kTagDesc},
    {"DESCENDANTS", kTagDesc},
    {"DESCENDANT_INT", kTagDesi},
    {"DESI", kTagDesi},
    {"DEST", kTagDest},
    {"DESTINATION", kTagDest},
    {"DIV", kTagDiv},
    {"DIVF", kTagDivf},
    {"DIVORCE", kTagDiv},
    {"DIVORCE_FILED", kTagDivf},
    {"DSCR", kTagDscr},
    {"EDUC", kTagEduc},
    {"EDUCATION", kTagEduc},
    {"EMAIL", kTagXEmail},
    {"EMIG", kTagEmig},
    {"EMIGRATION", kTagEmig},
    {"ENDL", kTagEndl},
    {"ENDOWMENT", kTagEndl},
    {"ENGA", kTagEnga},
    {"ENGAGEMENT", kTagEnga},
    {"EVEN", kTagEven},
    {"EVENT", kTagEven},
    {"FAM", kTagFam},
    {"FAMC", kTagFamc},
    {"FAMF", kTagFamf},
    {"FAMILY", kTagFam},
    {"FAMILY_CHILD", kTagFamc},
    {"FAMILY_FILE", kTagFamf},
    {"FAMILY_SPOUSE", kTagFams},
    {"FAMS", kTagFams},
    {"FCOM", kTagFcom},
    {"FILE", kTagFile},
    {"FIRST_COMMUNION", kTagFcom},
    {"FORM", kTagForm},
    {"FORMAT", kTagForm},
    {"GEDC", kTagGedc},
    {"GEDCOM", kTagGedc},
    {"GIVEN_NAME", kTagGivn},
    {"GIVN", kTagGivn},
    {"GRAD", kTagGrad},
    {"GRADUATION", kTagGrad},
    {"HEAD", kTagHead},
    {"HEADER", kTagHead},
    {"HUSB", kTagHusb},
    {"HUSBAND", kTagHusb},
    {"IDENT_NUMBER", kTagIdno},
    {"IDNO", kTagIdno},
    {"IMMI", kTagImmi},
    {"IMMIGRATION", kTagImmi},
    {"INDI", kTagIndi},
    {"INDIVIDUAL", kTagIndi},
    {"LANG", kTagLang},
    {"LANGUAGE", kTagLang},
    {"LEGA", kTagLega},
    {"LEGATEE", kTagLega},
    {"MARB", kTagMarb},
    {"MARC", kTagMarc},
    {"MARL", kTagMarl},
    {"MARR", kTagMarr},
    {"MARRIAGE", kTagMarr},
    {"MARRIAGE_BANN", kTagMarb},
    {"MARRIAGE_COUNT", kTagNmr},
    {"MARR_CONTRACT", kTagMarc},
    {"MARR_LICENSE", kTagMarl},
    {"MARR_SETTLEMENT", kTagMars},
    {"MARS", kTagMars},
    {"MEDI", kTagMedi},
    {"MEDIA", kTagMedi},
    {"NAME", kTagName},
    {"NAME_PREFIX", kTagNpfx},
    {"NAME_SUFFIX", kTagNsfx},
    {"NATI", kTagNati},
    {"NATIONALITY", kTagNati},
    {"NATU", kTagNatu},
    {"NATURALIZATION", kTagNatu},
    {"NCHI", kTagNchi},
    {"NICK", kTagNick},
    {"NICKNAME", kTagNick},
    {"NMR", kTagNmr},
    {"NOTE", kTagNote},
    {"NPFX", kTagNpfx},
    {"NSFX", kTagNsfx},
    {"OBJE", kTagObje},
    {"OBJECT", kTagObje},
    {"OCCU", kTagOccu},
    {"OCCUPATION", kTagOccu},
    {"ORDI", kTagOrdi},
    {"ORDINANCE", kTagOrdi},
    {"ORDINATION", kTagOrdn},
    {"ORDN", kTagOrdn},
    {"PAGE", kTagPage},
    {"PEDI", kTagPedi},
    {"PEDIGREE", kTagPedi},
    {"PHON", kTagPhon},
    {"PHONE", kTagPhon},
    {"PHY_DESCRIPTION", kTagDscr},
    {"PLAC", kTagPlac},
    {"PLACE", kTagPlac},
    {"POST", kTagPost},
    {"POSTAL_CODE", kTagPost},
    {"PROB", kTagProb},
    {"PROBATE", kTagProb},
    {"PROP", kTagProp},
    {"PROPERTY", kTagProp},
    {"PUBL", kTagPubl},
    {"PUBLICATION", kTagPubl},
    {"QUALITY_OF_DATA", kTagQuay},
    {"QUAY", kTagQuay},
    {"REC_FILE_NUMBER", kTagRfn},
    {"REC_ID_NUMBER", kTagRin},
    {"REFERENCE", kTagRefn},
    {"REFN", kTagRefn},
    {"RELA", kTagRela},
    {"RELATIONSHIP", kTagRela},
    {"RELI", kTagReli},
    {"RELIGION", kTagReli},
    {"REPO", kTagRepo},
    {"REPOSITORY", kTagRepo},
    {"RESI", kTagResi},
    {"RESIDENCE", kTagResi},
    {"RESN", kTagResn},
    {"RESTRICTION", kTagResn},
    {"RETI", kTagReti},
    {"RETIREMENT", kTagReti},
    {"RFN", kTagRfn},
    {"RIN", kTagRin},
    {"ROLE", kTagRole},
    {"SBN", kTagSbn},
    {"SEALING_CHILD", kTagSlgc},
    {"SEALING_SPOUSE", kTagSlgs},
    {"SEX", kTagSex},
    {"SLGC", kTagSlgc},
    {"SLGS", kTagSlgs},
    {"SOC_SEC_NUMBER", kTagSsn},
    {"SOUR", kTagSour},
    {"SOURCE", kTagSour},
    {"SPFX", kTagSpfx},
    {"SSN", kTagSsn},
    {"STAE", kTagStae},
    {"STAT", kTagStat},
    {"STATE", kTagStae},
    {"STATUS", kTagStat},
    {"SUBM", kTagSubm},
    {"SUBMISSION", kTagSubn},
    {"SUBMITTER", kTagSubm},
    {"SUBN", kTagSubn},
    {"SURN", kTagSurn},
    {"SURNAME", kTagSurn},
    {"SURN_PREFIX", kTagSpfx},
    {"TEMP", kTagTemp},
    {"TEMPLE", kTagTemp},
    {"TEXT", kTagText},
    {"TIME", kTagTime},
    {"TITL", kTagTitl},
    {"TITLE", kTagTitl},
    {"TRAILER", kTagTrlr},
    {"TRLR", kTagTrlr},
    {"TYPE", kTagType},
    {"URL", kTagXUrl},
    {"VERS", kTagVers},
    {"VERSION", kTagVers},
    {"WIFE", kTagWife},
    {"WILL", kTagWill},
    {"_AKA", kTagXAka},
    {"_ALT_BIRTH", kTagXAltBirth},
    {"_APPLIES_TO", kTagXAppliesTo},
    {"_BIRTHRITE", kTagXAltBirth},
    {"_CONFIDENTIAL", kTagXConfidential},
    {"_DATE2", kTagXDate2},
    {"_DATE_TYPE", kTagXDateType},
    {"_DESC_FLAG", kTagXDescFlag},
    {"_EMAIL", kTagXEmail},
    {"_EVENT_DEFN", kTagXEventDefn},
    {"_FREL", kTagXFrel},
    {"_HUSB", kTagXHusb},
    {"_ITALIC", kTagXItalic},
    {"_MARNM", kTagXMarnm},
    {"_MASTER", kTagXMaster},
    {"_MREL", kTagXMrel},
    {"_NAME", kTagXName},
    {"_OTHER", kTagXOther},
    {"_PAREN", kTagXParen},
    {"_PED_FATHER", kTagXPedFather},
    {"_PED_MOTHER", kTagXPedMother},
    {"_PREP", kTagXPrep},
    {"_PRIM", kTagXPrim},
    {"_PRIMARY", kTagXPrim},
    {"_RIN", kTagXRin},
    {"_SCBK", kTagXScbk},
    {"_SHORT_TITLE", kTagXShortTitle},
    {"_STAT", kTagXStat},
    {"_SUBTYPE", kTagXSubtype},
    {"_TYPE", kTagXType},
    {"_URL", kTagXUrl},
    {"_VERB", kTagXVerb},
    {"_WIFE", kTagXWife},
});

}  // namespace

namespace {

// The tags by the hash of their capitals, for the import's one look-up per
// line: a slot holds the table index + 1 (0: empty).
class TagIndex {
 public:
  // Sizes the stack buffer in Find. The longest entry now, ADULT_CHRISTENING, has 17 characters,
  // so the table fits well within it.
  static constexpr std::size_t kLongest = 32;

  TagIndex() {
    for (std::size_t i = 0; i < kTags.size(); ++i) {
      const std::string_view name = kTags[i].name;
      // Linear probing: a taken slot sends the entry to the next one, and the mask wraps slot 1023
      // round to 0. Find must walk the same way from the same hash.
      std::size_t at = Hash(name) & kMask;
      while (slots_[at] != 0) at = (at + 1) & kMask;
      // The + 1 keeps table index 0 apart from an empty slot; Find takes it off again.
      slots_[at] = static_cast<std::uint16_t>(i + 1);
    }
  }

  // The code of name when its capitals are a tag; kTagUnknown otherwise.
  // Names longer than kLongest are not looked up here (found is false).
  TagCode Find(std::string_view name, bool& found) const {
    // Here found means that the answer is final, not that the tag exists: a short name that is no
    // tag gives found true and kTagUnknown.
    found = name.size() <= kLongest;
    if (!found) return kTagUnknown;
    char upper[kLongest];
    for (std::size_t i = 0; i < name.size(); ++i) upper[i] = Upper(name[i]);
    // The buffer has no terminating zero, so the view carries the length; only the characters just
    // filled in are read.
    const std::string_view key(upper, name.size());
    // Different names can share a hash slot, so each occupied slot is checked by its full name
    // before its code is taken.
    for (std::size_t at = Hash(key) & kMask; slots_[at] != 0; at = (at + 1) & kMask)
      if (kTags[slots_[at] - 1].name == key) return kTags[slots_[at] - 1].code;
    // Reaching an empty slot proves the name absent: entries are never removed, so the constructor
    // would have put it there at the latest.
    return kTagUnknown;
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  // Works as a remainder only because kSlots is a power of two; keep it one when enlarging the
  // table.
  static constexpr std::size_t kMask = kSlots - 1;
  // Keeps the index less than half full. Probe runs stay short, and an empty slot is certain to
  // exist, without which the loop in Find would not end for an unknown name.
  static_assert(kTags.size() * 2 < kSlots);

  // The 32-bit FNV-1a hash; the multiplication wraps round by design. It is case-sensitive, so
  // callers pass capitals: the table's names as they stand, or the folded key.
  static std::size_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Mixes high bits into the low ten, the only ones the mask keeps.
    return h ^ (h >> 15);
  }

  // Must start zeroed, because the constructor reads slots to find free ones. Sixteen bits are
  // enough, as the assertion above keeps the table below 512 entries.
  std::array<std::uint16_t, kSlots> slots_{};
};

}  // namespace

TagCode LookupTag(std::string_view name) {
  // Built once, at the first call; the language makes that initialisation thread-safe, and Find
  // changes nothing in it.
  static const TagIndex index;
  bool found = false;
  const TagCode code = index.Find(name, found);
  if (found) return code;
  // Reached only by names longer than kLongest. It finds the first entry not below the name, which
  // is the match if there is one.
  auto it = std::lower_bound(
      kTags.begin(), kTags.end(), name,
      [](const TagName& t, std::string_view n) { return CompareIgnoringCase(t.name, n) < 0; });
  // The search also stops at a mere neighbour or at the end of the table, so equality has to be
  // tested before the code is used.
  if (it != kTags.end() && CompareIgnoringCase(it->name, name) == 0) return it->code;
  return kTagUnknown;
}

// The view points into the constant table and stays valid for the whole run. Codes are not in
// numeric order and can repeat, as for ABBR and ABBREVIATION.
std::span<const TagName> TagTable() { return kTags; }

}  // namespace gedcom
