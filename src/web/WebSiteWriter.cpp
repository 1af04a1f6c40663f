/*
 * Writes a family web site for ancestors, descendants or selected people into a staging folder,
 * and swaps it with the old site only when every page is there. Run lays out the pages first,
 * because links need page numbers, then writes the GEDCOM download, the start page, the generation
 * pages and the indexes, and publishes. Page text grows in memory as ANSI in current_, notes_ and
 * citations_, and Flush turns it into UTF-8 files. citationNumbers_ belongs to the narrative built
 * last, so a person's links and companion entries must be finished before the next narrative
 * starts.
 */
#include "WebSiteWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

#include "AhnentafelPagination.h"
#include "BookIndex.h"
#include "BookPagination.h"
#include "CitationRecord.h"
#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "DbReadCache.h"
#include "DiskSync.h"
#include "FamilyDatabase.h"
#include "FileCopy.h"
#include "Footnotes.h"
#include "GedcomExporter.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "MarriageRecord.h"
#include "MultimediaChain.h"
#include "MultimediaItem.h"
#include "NumberWords.h"
#include "OpenFamilyFiles.h"
#include "Ports.h"
#include "RegisterPagination.h"
#include "StoredKeyEventDate.h"
#include "StringIds.h"
#include "StringTable.h"
#include "ZelQualification.h"

namespace web {
namespace fs = std::filesystem;
namespace {

// The name shown for nobody: a missing spouse, an empty name.
constexpr const char* kUnknownName = kUnknownWebName;

// These two names fill the disk-full message. The selected site has no name of its own there and
// uses the register's.
constexpr const char* kAhnentafel = "Ahnentafel";
constexpr const char* kModifiedRegister = "Modified Register";
constexpr const char* kServiceAddress = "https://www.quenmoor.example/genealogy/";

std::string S(unsigned id) { return res::LoadString(id); }

std::string Number(long n) { return std::to_string(n); }

// Where a publish puts the old site while the new one takes its name.
fs::path SiteAside(const fs::path& site) {
  // For a site "web/Smith" this gives "web/.Smith.old". Old and new place share one parent folder,
  // so moving the site aside and back is a rename, not a copy.
  return site.parent_path() / ("." + site.filename().string() + ".old");
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one is found at every
// position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// An anchor or fragment made from family-file text (ANSI): encoded as the
// UTF-8 the page is written in, as a browser encodes it.
std::string AnchorUrl(const std::string& ansi) { return UrlPart(plat::AnsiToUtf8(ansi)); }

// The prefix as a plain file-name part: letters, digits, "-" and "_".
std::string SafePrefix(const std::string& prefix) {
  // "Smith 1" gives "Smi": the blank is dropped and the rest cut to three characters. The test
  // below 0x80 keeps out accented letters that a locale counts as alphanumeric, and the unsigned
  // char keeps the argument of isalnum in its valid range. A prefix with nothing usable becomes
  // "orv".
  std::string out;
  for (unsigned char c : prefix)
    if ((std::isalnum(c) && c < 0x80) || c == '-' || c == '_') out += static_cast<char>(c);
  return out.empty() ? "orv" : out.substr(0, 3);
}

// The sex and the position of a child's row in a children table, and the
// opening of the cell that follows.
std::string ChildCells(char sex, int position) {
  // A sex other than M or F shows as a blank cell. The last cell is left open on purpose: the
  // caller adds the child's text and then closes the cell and the row.
  const std::string shown = sex == 'M'   ? S(res::kIdsMaleLetter)
                            : sex == 'F' ? S(res::kIdsFemaleLetter)
                                         : std::string("&nbsp;");
  return "<td valign=top>" + shown + "</td>\r\n<td valign=top align=right>" +
         FormatRomanNumeral(position, false) + "</td>\r\n<td>";
}

// Zero, negative numbers and numbers past the end count as not selected, so callers may pass the 0
// of a missing partner without a test of their own.
bool InSelection(const std::vector<bool>& selection, std::int32_t rin) {
  return rin > 0 && static_cast<std::size_t>(rin) < selection.size() &&
         selection[static_cast<std::size_t>(rin)];
}

// On failure the record is emptied, so a caller that ignores the result works with blank fields
// and not with what an earlier read left in it.
bool ReadPerson(std::int32_t rin, CIndividualRecord& record) {
  if (rin > 0 && DbGetRecord(rin, db::kIndividual, &record) == 1) return true;
  record.Clear();
  return false;
}

// The paragraphs of a notes text (CR LF lines; an empty line ends one).
std::vector<std::string> NoteParagraphs(const std::string& notes) {
  // "a\r\nb\r\n\r\nc" gives the two paragraphs "a\r\nb" and "c": lines are joined until an empty
  // one closes the paragraph. Several empty lines in a row add nothing, and an empty text gives an
  // empty list.
  std::vector<std::string> out;
  std::string current;
  std::size_t start = 0;
  while (start <= notes.size()) {
    std::size_t end = notes.find('\n', start);
    if (end == std::string::npos) end = notes.size();
    std::string_view line = std::string_view(notes).substr(start, end - start);
    // Lines that end in LF alone are accepted as well, since the CR is removed only when it is
    // there.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      if (!current.empty()) current += "\r\n";
      current += line;
    }
    if (end == notes.size()) break;
    start = end + 1;
  }
  // The last paragraph often has no empty line behind it and would be lost without this.
  if (!current.empty()) out.push_back(current);
  return out;
}

// Removes a whole folder without following symbolic links; only ever
// called on the staging folder or an old site renamed aside.
void RemoveTree(const std::string& path) {
  // Errors are swallowed here. A caller that needs the folder gone has to notice it in its next
  // step, as PrepareSitePages does when it creates the staging folder.
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

}  // namespace

// The surname and the one character behind it are cut off: "Smith John" with the surname "Smith"
// loses 6 characters and leaves "John". The minimum keeps the cut inside the string, since substr
// throws on a start past the end; a name no longer than its surname gives an empty result.
std::string NameAfterSurname(const std::string& surnameFirst, const std::string& surname) {
  const std::size_t cut = std::min(surnameFirst.size(), surname.size() + 1);
  return surnameFirst.substr(cut);
}

CWebSiteWriter::CWebSiteWriter(WebSettings settings, WebSiteRequest request)
    : settings_(std::move(settings)), request_(std::move(request)) {
  // The prefix is cleaned before it is handed on. names_ and the narrative builder must get the
  // same one, or links inside the narratives would point to files that are not written.
  settings_.filePrefix = SafePrefix(settings_.filePrefix);
  names_.prefix = settings_.filePrefix;
  names_.optIndex = settings_.optIndex;
  NarrativeSettings narrative;
  narrative.doName = settings_.doName;
  narrative.filePrefix = settings_.filePrefix;
  builder_ = CNarrativeBuilder(narrative);
  // Used for the name of the GEDCOM download, both for the file itself and for its link on the
  // start page, so it is converted once for both.
  folderName_ = plat::AnsiToUtf8(request_.folderName);
}

// Covers a writer that is dropped before its run is over: a staging folder still there is removed
// and the book layout is given back.
CWebSiteWriter::~CWebSiteWriter() { Cleanup(); }

// ---- the page frame ----

std::string CWebSiteWriter::TypeName() const {
  switch (settings_.type) {
    case kSiteAncestors:
      return S(res::kIdsAncestors);
    case kSiteDescendants:
      return S(res::kIdsDescendants);
    default:
      return S(res::kIdsSelectedFamiliesIndividuals);
  }
}

std::string CWebSiteWriter::SiteName() const {
  return request_.description.empty() ? TypeName() : request_.description;
}

// The prefix suits pages in the site's root. Scrapbook pages lie in the images folder themselves
// and must link to their neighbours without it.
std::string CWebSiteWriter::ImagesPrefix() const { return settings_.optFolder ? "images/" : ""; }

// The copies in the site keep only the last part of the source path, and links are built from the
// same part.
std::string CWebSiteWriter::IconName(const std::string& path) const {
  return fs::path(path).filename().string();
}

// The title is escaped here, so callers pass plain text. With inImages set the background is named
// without the folder, because the page then lies beside the picture.
std::string CWebSiteWriter::Head(const std::string& pageTitle, bool inImages) const {
  std::string s = "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" + HtmlText(pageTitle) +
                  "</title>\r\n</head>\r\n<body";
  if (!request_.background.empty())
    s += " background=\"" +
         UrlPart((inImages ? "" : ImagesPrefix()) + IconName(request_.background)) + "\"";
  s += ">\r\n";
  // The header is the user's own HTML and goes in as it is; escaping it would show its tags as
  // text. The footer in Tail is treated alike.
  if (!settings_.header.empty())
    s += "<!-- USER HEADER -->\r\n" + settings_.header + "\r\n<!-- user header -->\r\n";
  return s;
}

std::string CWebSiteWriter::Tail() const {
  std::string s;
  if (!settings_.footer.empty())
    s += "<!-- USER FOOTER -->\r\n" + settings_.footer + "\r\n<!-- user footer -->\r\n";
  return s + "</body>\r\n</html>\r\n";
}

// Builds the row of links at the foot of a generation page; next is the number of the following
// page, or 0 on the last one. Page 3 of 5 links to 1, 2, 4 and 5, page 1 lacks First and Previous,
// and the last page lacks Next and Last. pages_ must be set before, as the link to the last page
// uses it.
std::string CWebSiteWriter::Navigation(int page, int next) const {
  const WebIcons& icons = request_.icons;
  // An icon that is empty, or was emptied because its copy failed, turns into the word itself.
  auto body = [&](const std::string& icon, unsigned word) {
    if (icon.empty()) return S(word);
    return "<img src=\"" + UrlPart(ImagesPrefix() + IconName(icon)) + "\" border=0 ALT=\"" +
           HtmlText(S(word)) + "\">";
  };
  auto link = [&](const std::string& file, const std::string& anchor, const std::string& icon,
                  unsigned word, bool last) {
    std::string s;
    if (icon.empty()) s += " ";
    s += "<a " + Href(file, anchor) + ">" + body(icon, word) + "</a>\r\n";
    if (icon.empty() && !last) s += " ";
    return s;
  };
  std::string s = "<p align=center>\r\n";
  {
    s += "<a " + Href(names_.Start(), "TOC") + ">" + body(icons.home, res::kIdsHome) + "</a>\r\n";
    if (icons.home.empty()) s += " ";
  }
  if (page > 1) {
    s += link(names_.Generation(1), "", icons.start, res::kIdsFirst, false);
    s += link(names_.Generation(page - 1), "", icons.prev, res::kIdsPrevious, false);
  }
  if (next != 0) {
    s += link(names_.Generation(next), "", icons.next, res::kIdsNext, false);
    s += link(names_.Generation(pages_), "", icons.end, res::kIdsLastWeb, true);
  }
  s += "</p>\r\n";
  s += "<p align=center><a " + Href(names_.List()) + ">Surname List</a> | <a " +
       Href(names_.Index()) + ">Name Index</a>\r\n</p>\r\n";
  return s;
}

// The "TOC" anchor it leads to is the one WriteTableOfContents sets above the list of contents.
std::string CWebSiteWriter::HomeLink() const {
  std::string home = request_.icons.home.empty()
                         ? S(res::kIdsHome)
                         : "<img src=\"" + UrlPart(ImagesPrefix() + IconName(request_.icons.home)) +
                               "\"\r\nborder=0 alt=\"" + HtmlText(S(res::kIdsHome)) + "\">";
  return "<hr><p align=center><a " + Href(names_.Start(), "TOC") + ">" + home + "</a>\r\n</p>\r\n";
}

// The answer is about hiding, not only about life: with the option off everybody counts as not
// living. A number without a record is judged by an empty record, which is why callers with a
// possible 0 for a spouse test for it first.
bool CWebSiteWriter::IsLiving(std::int32_t rin) const {
  if (!settings_.live) return false;
  CIndividualRecord record;
  ReadPerson(rin, record);
  return !IsPresumedDeceased(record);
}

// The result is plain text, and callers escape it before it goes into a page. With doName set a
// living person keeps the name, while other code still leaves out the details.
std::string CWebSiteWriter::ShownName(std::int32_t rin, bool surnameFirst) const {
  if (IsLiving(rin) && !settings_.doName) return S(res::kIdsLiving);
  const std::string& name = BookName(rin, surnameFirst);
  return name.empty() ? kUnknownName : name;
}

const std::string& CWebSiteWriter::BookName(std::int32_t rin, bool surnameFirst) const {
  // Each person takes two neighbouring keys: RIN 21 has 42 for the given name first and 43 for the
  // surname first. The key is 64 bits wide so that doubling a large RIN does not overflow.
  const std::int64_t key = std::int64_t{rin} * 2;
  auto at = bookNames_.find(key + (surnameFirst ? 1 : 0));
  if (at == bookNames_.end()) {
    // Both forms at once: a person named in one is mostly named in the other.
    auto [givenFirst, surnameFirstName] = rpt::BookPersonNames(rin);
    bookNames_[key] = std::move(givenFirst);
    bookNames_[key + 1] = std::move(surnameFirstName);
    // The first search ended at the end of the map, so the entry just stored has to be looked up
    // again. The returned reference points into the cache and must not be used after ForgetFamily.
    at = bookNames_.find(key + (surnameFirst ? 1 : 0));
  }
  return at->second;
}

// These caches hold what was read from the family file. They are emptied when a preparation starts
// and again at cleanup, so that a later run does not show stale names or families.
void CWebSiteWriter::ForgetFamily() {
  bookNames_.clear();
  chains_.clear();
  families_.clear();
  footnotes_.Clear();
}

const std::vector<std::int32_t>& CWebSiteWriter::Chain(std::int32_t number, int relation) const {
  // Record number and relation share one key: number 5 with relation 3 gives 5 * 256 + 3 = 1283.
  // Relations must differ in their low byte, or two of them would share a cached chain.
  const std::int64_t key = std::int64_t{number} * 256 + (relation & 0xff);
  auto [at, added] = chains_.try_emplace(key);
  // An empty chain is cached too, so a person without such relations is read from the database
  // once.
  if (added) at->second = DbGetRelationChain(number, relation);
  return at->second;
}

const SelectedFamily& CWebSiteWriter::Family(std::int32_t mrin) const {
  auto [at, added] = families_.try_emplace(mrin);
  if (added) at->second = ReadFamily(mrin);
  return at->second;
}

// The person must be one of the two partners: anyone who is not the husband gets the husband back.
// The result is 0 when the family has no other partner.
std::int32_t CWebSiteWriter::SpouseOf(std::int32_t rin, std::int32_t mrin) const {
  const SelectedFamily& family = Family(mrin);
  return family.husband == rin ? family.wife : family.husband;
}

// ---- files ----

bool CWebSiteWriter::Flush(Page& page) {
  // A page that is not open counts as written, so callers need no test. The flag falls before the
  // write, so a failed page is not tried a second time.
  if (!page.open) return true;
  page.open = false;
  // page.file is relative to the staging folder and may hold a subfolder, as scrapbook pages do.
  // Binary mode keeps the CR LF pairs of the text as they are.
  std::ofstream out(staging_ + "/" + page.file, std::ios::binary | std::ios::trunc);
  const std::string utf8 = plat::AnsiToUtf8(page.text);
  out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  // Closing before the result is taken matters: buffered bytes may reach the disk only now, and a
  // full disk then shows in the stream's state.
  out.close();
  page.text.clear();
  page.anchors.clear();
  page.citationLists.clear();
  return static_cast<bool>(out);
}

void CWebSiteWriter::ReportDiskFull(const std::string& reportName) const {
  plat::MessageBox(S(res::kIdsInsufficientSpace) + " " + reportName + " " + S(res::kIdsReport),
                   S(res::kIdsCreateWebPage), plat::kMbOk | plat::kMbIconExclamation);
}

bool CWebSiteWriter::Cancelled() const { return plat::Progress().CancelRequested(); }

// ---- preparing ----

int CWebSiteWriter::PrepareSitePages() {
  // The result is the number of pages, 0 when nothing was laid out or the collecting was
  // cancelled, and -1 when the folder cannot be used, in which case the message has been shown and
  // the progress window ended. What is set up here stays until Cleanup.
  reads_ = std::make_unique<DbReadCache>();
  ForgetFamily();
  // The path is checked here but judged only after the layout, so a site without pages is reported
  // as such even when its folder name is bad too.
  const SitePathCheck check = MakeSitePath(request_.webBase, request_.folderName, sitePath_);
  // The layout options both book-based sites share.
  auto bookOptions = [&](int pageHalfLines) {
    // Several of these come from the same settings as in SetNarrativeOptions. The layout measures
    // the text and the narrative writes it, so a choice changed in one place has to be changed in
    // the other.
    rpt::BookOptions o;
    o.mode = 2;
    o.startRin = request_.startRin;
    o.generalNotes = settings_.genrl;
    o.embedNotes = settings_.notePresent == 0;
    o.index = true;
    o.newPagePerGeneration = true;
    o.suppressRin = true;
    o.zel = settings_.zel;
    o.generations = settings_.maxGens;
    o.textWidth = 7500;
    o.pageHalfLines = pageHalfLines;
    o.otherEvents = settings_.otherEv;
    o.multipleParents = settings_.parInd;
    o.parentLinks = settings_.relInd;
    return o;
  };
  if (settings_.type == kSiteAncestors) {
    rpt::BookOptions o = bookOptions(32);
    o.sourceNotes = false;
    o.repeat = settings_.dups ? 2 : 0;
    o.actualText = settings_.actText;
    o.comments = settings_.comments;
    pages_ = rpt::PaginateAhnentafel(o, nullptr);
    // Marks that a book layout exists. The page and index writers read it through CurrentBook, so
    // it has to live until Cleanup, which frees it only when this is set. The selected site uses
    // plan_ instead and leaves the flag alone.
    layoutAlive_ = true;
  } else if (settings_.type == kSiteSelected) {
    plan_ = CollectSelectedPages(request_.selection);
    pages_ = plan_.pageCount;
  } else {
    rpt::BookOptions o = bookOptions(12);
    o.repeat = 0;
    pages_ = rpt::PaginateModifiedRegister(o, nullptr);
    layoutAlive_ = true;
  }
  // A negative count is folded into 0 here, which keeps -1 free for the unusable folder.
  if (pages_ <= 0) {
    Cleanup();
    return 0;
  }
  // The staging folder beside the site folder, in the checked web folder.
  std::error_code ec;
  // Ends the progress window itself, so Run returns at once on -1 without another End or message.
  auto unusable = [this] {
    plat::Progress().End();  // the box is not covered by the window
    plat::MessageBox(S(res::kIdsUnusableFolder), S(res::kIdsCreateWebPage),
                     plat::kMbOk | plat::kMbIconExclamation);
    Cleanup();
    return -1;
  };
  if (check != SitePathCheck::kOk) return unusable();
  const fs::path site(sitePath_);
  // A run killed between the two renames of its publish left the old site
  // aside and none in its place: it goes back before anything else.
  if (const fs::path aside = SiteAside(site); !fs::exists(fs::symlink_status(site, ec)) &&
                                              fs::is_directory(fs::symlink_status(aside, ec)))
    fs::rename(aside, site, ec);
  // For "web/Smith" the staging folder is "web/.Smith.new". Lying beside the site, it can take the
  // site's name by a rename. Leftovers of an earlier run under this name are removed first.
  staging_ = (site.parent_path() / ("." + site.filename().string() + ".new")).string();
  RemoveTree(staging_);
  // create_directories also returns false when the folder is already there. A staging folder that
  // could not be removed therefore stops the run, instead of mixing old pages with new ones.
  if (!fs::create_directories(staging_, ec) || !CopySiteImages()) return unusable();
  return pages_;
}

bool CWebSiteWriter::CopySiteImages() {
  std::error_code ec;
  // Without the image folder option pictures go straight into the site's root, and ImagesPrefix is
  // empty to match.
  images_ = settings_.optFolder ? staging_ + "/images" : staging_;
  if (settings_.optFolder && !fs::create_directory(images_, ec)) return false;
  auto copy = [&](const std::string& from) {
    return fs::copy_file(from, images_ + "/" + IconName(from), fs::copy_options::overwrite_existing,
                         ec);
  };
  // The background is read from where it is now, even inside the old site,
  // before the old site goes.
  if (!request_.background.empty() && !copy(request_.background)) return false;
  // A failed icon copy is no reason to stop, unlike a failed background. The name is cleared in
  // request_ itself, which the page code asks later, so this has to run before the first page is
  // written.
  WebIcons& icons = request_.icons;
  for (std::string* icon :
       {&icons.home, &icons.start, &icons.next, &icons.prev, &icons.end, &icons.email})
    if (!icon->empty() && !copy(*icon)) icon->clear();  // shown as a text link
  return true;
}

// ---- GEDCOM ----

namespace {

// The download is written inside the site's window: a window of its own
// would take the place of the site's and, once ended, leave the rest of
// the site without one. Cancel is the site's.
class DownloadProgress : public gedcom::ExportProgress {
 public:
  void Begin(const std::string& /*source*/) override {}
  void SetSource(const std::string& /*text*/) override {}
  void SetCounts(long /*individuals*/, long /*marriages*/) override {}
  bool CancelRequested() override { return plat::Progress().CancelRequested(); }
  void End() override {}
};

// Hands the exporter the same test for selected people that the pages use. It keeps a reference,
// so the vector must outlive the filter; WriteGedcomDownload passes the one in request_.
class SelectionFilter : public gedcom::ExportFilterSet {
 public:
  explicit SelectionFilter(const std::vector<bool>& set) : set_(set) {}
  bool Contains(std::int32_t rin) const override { return InSelection(set_, rin); }

 private:
  const std::vector<bool>& set_;
};

}  // namespace

bool CWebSiteWriter::WriteGedcomDownload() {
  // The order counts: options and names are set first, then the file is opened in the staging
  // folder, filled and closed. The start page looks for this file afterwards, so the download must
  // come before it.
  gedcom::SystemDrive drive;
  gedcom::CGedcomExporter exporter(drive);
  DownloadProgress progress;
  exporter.SetProgress(&progress);
  // The staging folder is put on the disk in one pass once it is whole.
  exporter.partSync = ReplaceSync::kWithFolder;
  gedcom::ExportOptions& o = exporter.options;
  // A gedType of 1 sets both the standard mode and the 5.5 form; any other value exports as GEDCOM
  // 4.0. The two lines have to change together.
  o.mode = settings_.gedType == 1 ? gedcom::kExportStandard : gedcom::kExportGedcom40;
  o.form55 = settings_.gedType == 1;
  // The setting means "hide the living" and the option means "show them in full", hence the
  // negation.
  o.fullLiving = !settings_.live;
  o.namesOnLiving = settings_.doName;
  o.zel = settings_.zel;
  // Two bits in one number: 1 for general notes and 2 for sources, so both switched on give 3.
  o.notesAndSources = (settings_.genrl ? 1 : 0) | (settings_.source ? 2 : 0);
  // The download publishes the notes the pages do.
  o.markedNotesOnly = settings_.markedNotes;
  o.confidential = false;
  o.submitter = settings_.address;
  o.multimedia = false;
  o.contact = false;
  exporter.SetFileName(folderName_ + ".ged");
  exporter.SetFamilyPath(request_.familyPath);
  if (!exporter.Open(staging_ + "/" + folderName_ + ".ged")) return false;
  bool ok = false;
  if (settings_.type == kSiteSelected) {
    SelectionFilter filter(request_.selection);
    ok = exporter.Export(nullptr, &filter);
  } else {
    // One start person with a direction. maxGens counts the start person's own generation and the
    // entry is given one less, so 32 generations become 31.
    std::vector<gedcom::SelectionEntry> selection{{request_.startRin,
                                                   settings_.type == kSiteAncestors
                                                       ? gedcom::SelectionEntry::kAncestors
                                                       : gedcom::SelectionEntry::kDescendants,
                                                   settings_.maxGens - 1}};
    ok = exporter.Export(&selection, nullptr);
  }
  // Close has a line of its own so that the file is closed even after a failed export. Inside the
  // condition below, a false ok would skip the call.
  const bool closed = exporter.Close();
  return ok && closed && exporter.Complete();
}

// ---- the start page ----

bool CWebSiteWriter::WriteTableOfContents() {
  // Has to run after WriteGedcomDownload, since the download is listed with its size only when the
  // file lies in the staging folder. The other links rest on file names alone and may point to
  // pages not yet written.
  Page page;
  page.file = names_.Start();
  page.open = true;
  std::string& s = page.text;
  s = Head(request_.description.empty() ? TypeName() + " - TOC - " + S(res::kIdsGenerated)
                                        : request_.description);
  if (!request_.title.empty()) s += "<h1 align=center>" + HtmlText(request_.title) + "</h1>\r\n";
  // The introduction goes in unescaped, so it may carry markup, while the title above it is
  // treated as plain text.
  if (!request_.introduction.empty())
    s += "<blockquote><p>" + request_.introduction + "</p>\r\n</blockquote>\r\n";
  s += "<hr>\r\n<h2 align=center><a name=\"TOC\"></a>\r\nTable of Contents</h2>\r\n<ul>\r\n";
  s += "<li><a " + Href(names_.Generation(1)) + ">" + HtmlText(TypeName()) + "</a>\r\n</li>\r\n";
  s += "<li><a " + Href(names_.List()) + ">Surname List</a>\r\n</li>\r\n";
  s += "<li><a " + Href(names_.Index()) + ">Name Index</a>\r\n</li>\r\n";
  const std::string ged = staging_ + "/" + folderName_ + ".ged";
  std::error_code ec;
  if (settings_.gedcom && fs::is_regular_file(ged, ec))
    s += "<li><a " + Href(folderName_ + ".ged") + ">Download GEDCOM file</a> (" +
         Number(static_cast<long>(fs::file_size(ged, ec))) + " bytes)</li>\r\n";
  // The back link is a whole address, so it is only escaped for the attribute. UrlPart would also
  // encode its ":" and "?" and break it. The link's text goes in as it stands.
  if (!settings_.backLink.empty())
    s += "<li><a href=\"" + HtmlText(settings_.backLink) + "\">" + settings_.backLinkText +
         "</a>\r\n</li>\r\n";
  s += "</ul>\r\n<hr>\r\n";
  if (settings_.type == kSiteAncestors)
    s += "<blockquote>\r\n<p>" + S(res::kIdsNumbering1) + S(res::kIdsNumbering2) +
         "</p>\r\n</blockquote>\r\n<hr>\r\n";
  // Set when the address or the e-mail block was written, so that one closing rule stands below
  // both, and none when neither is there.
  bool rule = false;
  const SitePreparer& p = request_.preparer;
  // Joining the fields tests them all at once: a single filled field is enough for the heading,
  // and five empty ones leave the block out.
  const bool anyAddress = !(p.name + p.address1 + p.address2 + p.address3 + p.phone).empty();
  if (settings_.address && anyAddress) {
    s += "<h4>Prepared by:</h4>\r\n<blockquote>\r\n<p>";
    for (const std::string* line : {&p.name, &p.address1, &p.address2, &p.address3})
      if (!line->empty()) s += HtmlText(*line) + "<br>\r\n";
    if (!p.phone.empty()) s += "Tel: " + HtmlText(p.phone) + "<br>\r\n";
    s += "</p>\r\n</blockquote>\r\n";
    rule = true;
  }
  if (settings_.email && !p.email.empty()) {
    s += "<p>";
    if (!request_.icons.email.empty())
      s += "<img align=middle src=\"" + UrlPart(ImagesPrefix() + IconName(request_.icons.email)) +
           "\" alt=\"\">";
    s += "Send e-mail to: <a href=\"mailto:" + UrlPart(p.email) + "\">" + HtmlText(p.email) +
         "</a></p>\r\n";
    rule = true;
  }
  if (rule) s += "<hr>\r\n";
  std::string produced = S(res::kIdsProducedBy);
  // The date is put in by replacement, not through a format call, so another percent sign in the
  // text does no harm.
  ReplaceAll(produced, "%s", HtmlText(request_.today));
  s += "<p align=center>" + produced + " <a href=\"" + kServiceAddress + "\">Korvane</a>, " +
       S(res::kIdsProductOf) + "</p>\r\n";
  s += Tail();
  return Flush(page);
}

// ---- generation pages ----

bool CWebSiteWriter::OpenPage(int page, int generation, const std::string& reportName) {
  // Makes sure the page is the open one, and the writers call it before each person or family.
  // Asked for the page already open it does nothing; for another it closes the old page with its
  // companions and starts afresh. A generation of 0 leaves out the generation heading, as the
  // selected site wants.
  if (page == currentPage_ && current_.open) return true;
  // The new page's number becomes the "next" of the page being closed, so the last page has to be
  // closed separately with 0.
  if (current_.open && !ClosePage(page)) {
    ReportDiskFull(reportName);
    return false;
  }
  plat::Progress().SetPosition(page);
  plat::MessagePump().PumpWaitingMessages();
  // A fresh Page also empties the set of anchors, which are unique within one page and not across
  // the site.
  current_ = Page{};
  current_.file = names_.Generation(page);
  current_.open = true;
  std::string pageTitle = SiteName() + " - ";
  // From the first page of single persons on, the title holds the bare number: page 7 reads "07"
  // there, and "orvg07" with the prefix "orv" on a family page.
  if (settings_.type == kSiteSelected && plan_.firstPersonPage != 0 &&
      page >= plan_.firstPersonPage)
    pageTitle += TwoDigits(page);
  else
    pageTitle += names_.prefix + "g" + TwoDigits(page);
  current_.text = Head(pageTitle + " - " + S(res::kIdsGenerated));
  if (!request_.title.empty())
    current_.text += "<h3 align=center>" + HtmlText(request_.title) + "</h3>\r\n";
  if (generation > 0) {
    current_.text += "<h2 align=center>" + OrdinalWord(generation) + " Generation</h2>\r\n";
    // A generation that runs over pages 4 and 5 has "(Continued)" on page 5, because
    // previousGeneration_ still holds its number from page 4.
    if (generation == previousGeneration_) current_.text += "<h4 align=center>(Continued)</h4>\r\n";
    current_.text += "<hr>\r\n";
  }
  previousGeneration_ = generation;
  currentPage_ = page;
  return true;
}

bool CWebSiteWriter::CloseCompanions() {
  // Notes and citations pages share the number of their generation page and end with it. One that
  // got no entry was not opened, and so no empty file appears.
  bool ok = true;
  for (Page* p : {&notes_, &citations_}) {
    if (!p->open) continue;
    p->text += Tail();
    // Flush stands first in the condition so that the second page is still written when the first
    // one failed.
    ok = Flush(*p) && ok;
  }
  return ok;
}

bool CWebSiteWriter::ClosePage(int next) {
  if (!current_.open) return true;
  // Navigation comes before the footer and uses currentPage_, so it has to be added before
  // OpenPage moves on to the new number.
  current_.text += Navigation(currentPage_, next) + Tail();
  const bool ok = Flush(current_);
  // The companions are closed even when the page itself failed, because their call is the left
  // operand. Otherwise they would stay open and take entries of the next page.
  return CloseCompanions() && ok;
}

std::string CWebSiteWriter::AnchorOnce(std::string text, std::int32_t rin) {
  // Keeps one anchor per person on a page. The first text with the anchor of RIN 12 registers it;
  // in a later text the same anchor is cut out, so links to "#12" reach the first paragraph. A
  // text without the anchor leaves the set unchanged.
  const std::string anchor = "<a name=\"" + Number(rin) + "\"></a>";
  if (current_.anchors.count(rin)) {
    const std::size_t at = text.find(anchor);
    if (at != std::string::npos) text.erase(at, anchor.size());
  } else if (text.find(anchor) != std::string::npos) {
    current_.anchors.insert(rin);
  }
  return text;
}

// Fills in what person and spouse narratives have in common. args keeps pointers to
// citationNumbers_ and citationSeen_, which the builder works with, and the list of the narrative
// before is cleared here. Entries for that earlier person must therefore be written before this
// call.
template <typename Args>
void CWebSiteWriter::SetNarrativeOptions(Args& args, HtmlMode htmlMode, std::string afterName) {
  args.zel = settings_.zel;
  args.suppressMrin = true;
  args.capitalSurnames = request_.capitalSurnames;
  args.htmlMode = htmlMode;
  args.afterName = std::move(afterName);
  args.livingCheck = settings_.live;
  args.otherEvents = settings_.otherEv;
  args.multipleParents = settings_.parInd;
  args.parentLinks = settings_.relInd;
  args.sourceNotes = settings_.source;
  args.citations = CitationContext{&citationNumbers_, &citationSeen_, nullptr, 0};
  // The citations of the narrative about to be built, numbered from 1.
  citationNumbers_.clear();
}

void CWebSiteWriter::FillPlaceholders(std::string& text, int page, std::int32_t rin) const {
  // The builder puts in markers where the page and the citation anchor belong, since it knows
  // neither. They are resolved once the narrative is complete, as the anchor depends on its whole
  // list of citations, and before the next narrative clears that list.
  ReplaceAll(text, kCitationPageSentinel, TwoDigits(page));
  ReplaceAll(text, kCitationAnchorSentinel, CitationAnchor(rin, CitationEntryIndex(rin, page)));
}

std::size_t CWebSiteWriter::CitationEntryIndex(std::int32_t rin, int page) const {
  // Tells which entry of this person on the citations page has exactly the current list. With
  // [5,8] and [9] already stored, [9] gives 1 and [4] gives 2, the place a new entry will take.
  // Thus the links made before the entry is written and the entry itself agree on the index. The
  // order counts: [8,5] is a different list.
  if (!citations_.open || citations_.page != page) return 0;
  const auto lists = citations_.citationLists.find(rin);
  if (lists == citations_.citationLists.end()) return 0;
  const auto same = std::find(lists->second.begin(), lists->second.end(), citationNumbers_);
  return static_cast<std::size_t>(same - lists->second.begin());
}

std::string CWebSiteWriter::CitationAnchor(std::int32_t rin, std::size_t index) const {
  // The first entry of RIN 12 is "12", the second "12-2" and the third "12-3". The entry adds "C"
  // and the citation's number, so the first citation of the second entry has the anchor "12-2C1".
  return index == 0 ? Number(rin) : Number(rin) + "-" + Number(static_cast<long>(index + 1));
}

// Returns the link that follows the person's name, and writes the picture or scrapbook page behind
// it on the way. Nobody, a hidden living person, and a failed export all give an empty string, so
// a link appears only when its target was written.
std::string CWebSiteWriter::MediaLink(std::int32_t rin) {
  if (rin <= 0 || settings_.photos == 0 || IsLiving(rin)) return {};
  if (settings_.photos == 1) {
    CMultimediaList list = DbGetDefaultMultimedia(rin, db::kIndividual);
    // The default item may be of another kind; only a photo is linked as an image.
    if (!list || list->kind != CMultimediaItem::kPhoto) return {};
    std::string name;
    int width = 0, height = 0;
    if (ExportMultimediaFile(rin, 0, images_, name, list.get(), 0, width, height,
                             ReplaceSync::kIntoNewFolder) != 1)
      return {};
    return " <a " + Href(ImagesPrefix() + name) + ">[" + S(res::kIdsImage) + "]</a>";
  }
  if (!WriteScrapbookPage(rin)) return {};
  return " <a " + Href(ImagesPrefix() + SiteFileNames::Scrapbook(rin)) + ">[" +
         S(res::kIdsScrapbookWord) + "]</a>";
}

bool CWebSiteWriter::WriteScrapbookPage(std::int32_t rin) {
  // Without a database or any item there is no page and the caller makes no link.
  if (!CurrentDatabase) return false;
  CMultimediaList list = CurrentDatabase->LoadOwnerMultimedia(rin, db::kIndividual);
  if (!list) return false;
  Page page;
  // The page lies in the same folder as the exported files, so they are linked below by their bare
  // names. Head is told the same through its second argument.
  page.file = (settings_.optFolder ? "images/" : "") + SiteFileNames::Scrapbook(rin);
  page.open = true;
  std::string& s = page.text;
  s = Head("Scrapbook - " + S(res::kIdsGenerated), true);
  s += "<h3 align=center>" + S(res::kIdsScrapbookPageFor) + " " +
       HtmlText(BookName(rin)) + "</h3>\r\n<hr>";
  // Numbers the exported files of this person, and is passed to the export. It goes up for each
  // item shown, also when the export fails, but not for skipped ones.
  int index = 0;
  for (const CMultimediaItem* at = list.get(); at; at = at->next.get()) {
    const CMultimediaItem& item = *at;
    const char kind = item.kind;
    // A photo needs its own scrapbook mark, while video and sound depend on the settings.
    const bool skip = (kind == 'P' && !(item.flags & CMultimediaItem::kFlagScrapbook)) ||
                      (kind == 'V' && !settings_.video) || (kind == 'S' && !settings_.audio);
    if (skip) continue;
    std::string name;
    int width = 0, height = 0;
    const bool exported = ExportMultimediaFile(rin, 0, images_, name, &item, index, width, height,
                                               ReplaceSync::kIntoNewFolder) == 1;
    s += "<table border=\"0\" cellspacing=\"0\" width=\"95%\">\r\n<col width=\"5%\">\r\n"
         "<col width=\"35%\">\r\n<tr><td></td>";
    s += "<td valign=top>";
    if (!item.caption.empty()) {
      s += "<b>" + HtmlText(item.caption) + "</b>";
      if (!item.description.empty()) s += "<br><br>";
    }
    s += HtmlText(item.description) + "</td>\r\n";
    // When the export failed the row keeps its caption and description and merely lacks the
    // picture or link.
    if (exported) {
      s += "<td valign=top>";
      if (kind == 'P') {
        s += "<img src=\"" + UrlPart(name) + "\"";
        if (width > 0) s += " width=\"" + Number(width) + "\"";
        if (height > 0) s += " height=\"" + Number(height) + "\"";
        s += " alt=\"" + HtmlText(item.caption) + "\">";
        if (!item.soundFile.empty()) {
          // A photo's sound takes the next number of its own. For RIN 26, hexadecimal 1a, a photo
          // at number 0 has the sound "1a01" plus its extension, and the item after it gets number
          // 2. The link is built here from that pattern, so it must stay in step with the names
          // the export gives.
          ++index;
          char sound[64];
          std::snprintf(sound, sizeof sound, "%lx%2.2d", static_cast<unsigned long>(rin), index);
          s += "<br><a " + Href(sound + fs::path(item.soundFile).extension().string()) + ">[" +
               S(res::kIdsAudio) + "]</a>\r\n";
        }
      } else {
        s += "<a " + Href(name) + ">[" + S(kind == 'S' ? res::kIdsAudio : res::kIdsVideo) +
             "]</a>\r\n";
      }
      s += "</td>\r\n";
    }
    s += "</tr>\r\n</table>\r\n<hr>";
    ++index;
  }
  s += Tail();
  return Flush(page);
}

// Belongs right after the person's own narrative: the citations entry takes citationNumbers_ as
// that narrative left it. A number of 0 leaves the number out, as for spouses.
void CWebSiteWriter::WriteCompanionEntries(std::int32_t rin, bool inTable, int page, long number) {
  WriteNotesEntry(rin, inTable, page, number);
  WriteCitationsEntry(rin, page, number);
}

// Starts a notes or citations page afresh, with empty anchors and citation lists. For the prefix
// "orv", the letter "n" and page 4 the title contains "orvn04". The page number is kept because
// CitationEntryIndex compares it.
void CWebSiteWriter::OpenCompanion(Page& companion, const std::string& file, unsigned word,
                                   const char* letter, int page) {
  companion = Page{};
  companion.file = file;
  companion.open = true;
  companion.page = page;
  companion.text = Head((request_.description.empty() ? S(word) : request_.description) + " - " +
                        names_.prefix + letter + TwoDigits(page) + " - " + S(res::kIdsGenerated));
  if (!request_.title.empty())
    companion.text += "<h3 align=center>" + HtmlText(request_.title) + "</h3>\r\n";
  companion.text += "<h2 align=center>" + S(word) + "</h2>\r\n<hr>\r\n";
}

// Writes the notes either into the current page or onto its notes page with a link here. The
// target and the tags depend on two things, linked or embedded and table cell or running text, and
// each blockquote opened below must be closed in the same combination.
void CWebSiteWriter::WriteNotesEntry(std::int32_t rin, bool inTable, int page, long number) {
  if (!settings_.genrl || IsLiving(rin)) return;
  // Confidential ("~") paragraphs never leave the family file; marks go.
  const std::string notes =
      DbGetNotes(rin, 0, db::kIndividual, settings_.markedNotes ? 1 : 0, 0, 1);
  const std::vector<std::string> paragraphs = NoteParagraphs(notes);
  if (paragraphs.empty()) return;
  const bool linked = settings_.notePresent == 1;
  if (!inTable) current_.text += "<blockquote>";
  Page* target = &current_;
  if (linked) {
    if (!notes_.open) OpenCompanion(notes_, names_.Notes(page), res::kIdsNotes, "n", page);
    current_.text +=
        "<a " + Href(names_.Notes(page), Number(rin)) + ">[" + S(res::kIdsNotes) + "]</a>\r\n";
    // A person met twice on a page (a partner of two families there) has
    // the notes once on its notes page.
    if (!notes_.anchors.insert(rin).second) {
      // The link is already in the page, so the blockquote around it has to be closed before
      // leaving.
      if (!inTable) current_.text += "</blockquote>\r\n";
      return;
    }
    notes_.text += "<p>" + (number ? Number(number) + "." : "") + "<b><a name=\"" + Number(rin) +
                   "\"></a>\r\n" + HtmlText(ShownName(rin, false)) + "</b></p>\r\n<blockquote>\r\n";
    target = &notes_;
  }
  for (const std::string& paragraph : paragraphs) {
    // Escaping comes first. Done after the line breaks were put in, it would turn their tags into
    // visible text.
    std::string text = HtmlText(paragraph);
    ReplaceAll(text, "\r\n", "<br>\r");
    // Notes embedded in a table cell are set off by line breaks and not by paragraphs; the same
    // choice decides below whether a closing tag is due.
    target->text += (inTable && !linked) ? "<br>\r\n<br>" : "<p>";
    target->text += text;
    if (!inTable || linked) target->text += "</p>\r\n";
  }
  // This closes the blockquote around the paragraphs, on whichever page they went to. The next
  // line closes the one around the link on the generation page, which exists only for linked notes
  // outside a table.
  if (!inTable || linked) target->text += "</blockquote>\r\n";
  if (linked && !inTable) current_.text += "</blockquote>\r\n";
  if (linked) notes_.text += "<hr>\r\n";
}

void CWebSiteWriter::WriteCitationsEntry(std::int32_t rin, int page, long number) {
  // An entry needs citations in the narrative just built. A page that cites nothing therefore gets
  // no citations page.
  if (!settings_.source || citationNumbers_.empty() || IsLiving(rin)) return;
  if (!citations_.open)
    OpenCompanion(citations_, names_.Citations(page), res::kIdsCitations, "c", page);
  // Once a page for each list of citations: a second paragraph cited alike
  // leads to the same anchors, one cited otherwise gets an entry of its own.
  const std::size_t index = CitationEntryIndex(rin, page);
  auto& lists = citations_.citationLists[rin];
  // The index equals the size of the list when the citations are new, and is smaller when this
  // entry is already on the page.
  if (index < lists.size()) return;
  lists.push_back(citationNumbers_);
  const std::string anchor = CitationAnchor(rin, index);
  std::string& s = citations_.text;
  s += "<p>" + (number ? Number(number) + ". " : "") + "<a " +
       Href(names_.Generation(page), Number(rin)) + "><b>" + HtmlText(ShownName(rin, false)) +
       "</b></a></p>\r\n<blockquote>\r\n";
  for (std::size_t i = 0; i < citationNumbers_.size(); ++i) {
    const std::string n = Number(static_cast<long>(i + 1));
    // With the anchor "12" the first citation becomes "12C1". The prefix comes from the same
    // CitationAnchor as in FillPlaceholders, which is what makes the numbers in the narrative lead
    // here.
    s += "<p><a name=\"" + anchor + "C" + n + "\"><sup>" + n + "</sup></a>";
    CCitationRecord citation;
    // A citation that cannot be read still keeps its number and anchor. Dropping it would shift
    // the later ones against the numbers in the narrative.
    if (DbGetRecord(citationNumbers_[i], db::kCitation, &citation) == 1) {
      std::string footnote;
      footnotes_.Format(citation, footnote, false, false, false, settings_.actText,
                        settings_.comments);
      s += HtmlText(footnote);
    }
    s += "</p>\r\n";
  }
  s += "</blockquote>\r\n<hr>\r\n";
}

bool CWebSiteWriter::WriteSitePages() {
  // Reset so that the first page is not taken for one already open and its generation not for a
  // continued one.
  previousGeneration_ = 0;
  currentPage_ = 0;
  const bool ok = settings_.type == kSiteAncestors     ? WriteAncestorPages()
                  : settings_.type == kSiteDescendants ? WriteDescendantPages()
                                                       : WriteSelectedPages();
  if (!ok) {
    // After an error or a cancel the half-filled pages are thrown away unwritten; the staging
    // folder they belong to is removed by Cleanup.
    current_ = Page{};
    notes_ = Page{};
    citations_ = Page{};
  }
  return ok;
}

bool CWebSiteWriter::WriteAncestorPages() {
  // Follows the laid-out book from person to person and takes page, number and links from it. The
  // layout must still be alive, as previous and the persons point straight into it.
  const rpt::BookRun& run = rpt::CurrentBook();
  const auto& persons = run.persons;

  // Ends a couple with a link down to the child they were listed for, and a rule. It is called
  // before OpenPage so that it lands on the page of the couple just finished and not on a new one.
  auto generationBreak = [&](int childItem) {
    const rpt::BookPerson* child = rpt::GetBookPerson(childItem);
    if (child)
      current_.text += "<blockquote><p><a " +
                       Href(names_.Generation(child->page), Number(child->rin)) +
                       ">[Child]</a></p>\r\n</blockquote>\r\n";
    current_.text += "<hr>";
  };

  const rpt::BookPerson* previous = nullptr;
  std::int32_t previousMarriage = 0;
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const rpt::BookPerson& p = persons[i];
    // A couple ends where the next marriage begins (a mother listed after
    // her husband carries no marriage of her own).
    if (previous && p.marriage != 0 && p.marriage != previousMarriage && previous->generation > 1)
      generationBreak(previous->childItem);
    // The start person stands alone, without a couple to end, and gets a plain rule instead.
    if (previous && previous->number == 1) current_.text += "<hr>";
    if (!OpenPage(p.page, p.generation, kAhnentafel)) return false;
    const bool living = IsLiving(p.rin);
    // With dups on, a repeated ancestor is written in full again; otherwise a short line refers to
    // the first place.
    const bool repeat = p.firstOccurrence >= 0 && !settings_.dups;
    if (!repeat) {
      std::string paragraph;
      PersonNarrativeArgs args;
      args.rin = p.rin;
      args.text = &paragraph;
      args.number = p.number;
      // The start person's marriage is left out here because the spouse gets a separate paragraph
      // further down.
      args.marriage = p.generation == 1 ? 0 : p.marriage;
      SetNarrativeOptions(args, HtmlMode::kAncestors, living ? "" : MediaLink(p.rin));
      builder_.BuildPersonNarrative(args);
      FillPlaceholders(paragraph, p.page, p.rin);
      current_.text += "<p>" + Number(p.number) + ".\t" + AnchorOnce(paragraph, p.rin);
      // There is a link up only when the layout holds a parent, so the last generation shown has
      // none.
      if (const rpt::BookPerson* parent = rpt::GetBookPerson(p.parentItem))
        current_.text += " <a " + Href(names_.Generation(parent->page), Number(parent->rin)) +
                         ">[Parents]</a>\r\n";
      current_.text += "</p>\r\n";
      if (!living) WriteCompanionEntries(p.rin, false, p.page, p.number);
    } else {
      const rpt::BookPerson* first = rpt::GetBookPerson(p.firstOccurrence);
      const std::string anchor =
          current_.anchors.count(p.rin) ? "" : "<a name=\"" + Number(p.rin) + "\"></a>";
      // The short line carries the person's anchor when the page has none yet, and registering it
      // keeps a later narrative on the page from setting it twice.
      current_.anchors.insert(p.rin);
      current_.text += "<p>" + Number(p.number) + ".\t<b>" + anchor + "\r\n" +
                       HtmlText(ShownName(p.rin, false)) + "</b> " + S(res::kIdsPrintedAs) +
                       " <a " +
                       Href(names_.Generation(first ? first->page : p.page), Number(p.rin)) + ">#" +
                       Number(first ? first->number : p.number) + ".</a>\r\n</p>\r\n";
    }
    // In an ancestors site the start person's spouse is nobody's ancestor in the book, so the
    // paragraph is added here, straight from the marriage.
    if (p.generation == 1 && p.marriage > 0) {
      std::vector<std::int32_t> spouses;
      DbGetRelation(p.marriage, db::kRelSpouses, 2, spouses);
      std::int32_t spouse = 0;
      for (std::int32_t r : spouses)
        if (r > 0 && r != p.rin) spouse = r;
      const bool spouseLiving = spouse > 0 && IsLiving(spouse);
      std::string paragraph;
      SpouseNarrativeArgs args;
      args.rin = p.rin;
      args.text = &paragraph;
      args.marriage = p.marriage;
      SetNarrativeOptions(args, HtmlMode::kAncestors, spouseLiving ? "" : MediaLink(spouse));
      builder_.BuildSpouseNarrative(args);
      // The narrative is asked for through the start person, but its anchors and citations are
      // those of the spouse. The same split is found in WriteSpouseParagraph.
      FillPlaceholders(paragraph, p.page, spouse);
      if (!paragraph.empty()) current_.text += "<p>" + AnchorOnce(paragraph, spouse) + "</p>\r\n";
      if (spouse > 0 && !spouseLiving) WriteCompanionEntries(spouse, false, p.page, 0);
    }
    previous = &p;
    // A mother has 0 here and must not overwrite her husband's marriage. With the sequence 14, 0,
    // 15 the couple ends at 15, and not already between husband and wife.
    if (p.marriage != 0) previousMarriage = p.marriage;
    if (Cancelled()) return false;
  }
  // No further marriage follows the last couple, so the loop has not closed it.
  if (previous && previous->generation > 1) generationBreak(previous->childItem);
  if (!ClosePage(0)) {
    ReportDiskFull(kAhnentafel);
    return false;
  }
  return true;
}

void CWebSiteWriter::OpenChildrenTable(std::int32_t mrin) {
  // Leaves the blockquote and the table open: the caller adds the rows and then closes both.
  std::string heading;
  builder_.BuildChildrenHeading(mrin, true, heading, 0, false, settings_.live);
  // The heading comes as plain text: escaped here.
  current_.text += "<p>" + HtmlText(heading) + "</p>\r\n";
  current_.text += "<blockquote><table border=\"0\" cellspacing=\"7\">\r\n";
}

void CWebSiteWriter::WriteChildNarrative(std::int32_t child, int page) {
  // Both descendants and selected sites use this for a child whose only paragraph is its table
  // row. Its notes are told they stand in a cell, which changes their tags.
  const bool living = IsLiving(child);
  std::string text;
  PersonNarrativeArgs args;
  args.rin = child;
  args.text = &text;
  SetNarrativeOptions(args, HtmlMode::kDescendants, living ? "" : MediaLink(child));
  builder_.BuildPersonNarrative(args);
  FillPlaceholders(text, page, child);
  current_.text += AnchorOnce(text, child);
  if (!living) WriteCompanionEntries(child, true, page, 0);
}

// ---- the descendants site ----

namespace {

// A family of a register node as the register numbered it: its position
// code, the spouse and the children's codes.
struct RegisterFamily {
  std::int32_t mrin = 0;
  std::int32_t spouse = 0;
  // Codes run on through all families and children of one node, so they identify a line together
  // with the node.
  int code = 0;
  std::vector<std::pair<int, std::int32_t>> children;  // code, RIN
};

// The families of node i, numbered as the register numbered them, with the
// person's marriages and a family's members as the writer reads them.
template <class MarriagesOf, class FamilyOf>
std::vector<RegisterFamily> RegisterFamilies(const rpt::BookRun& run, int i,
                                             const MarriagesOf& marriagesOf,
                                             const FamilyOf& familyOf) {
  // A person with two families of two children and one child gets code 1 for the first family, 2
  // and 3 for its children, 4 for the second family and 5 for its child. The count has to match
  // the register's own exactly, because WriteRegisterChild finds a child's number by node and
  // code.
  std::vector<RegisterFamily> families;
  const rpt::BookPerson& person = run.persons[static_cast<std::size_t>(i)];
  // Someone in the last generation asked for gets no children: with a limit of 3, persons of
  // generation 3 show only their spouses.
  const bool belowLimit = person.generation < run.options.generations;
  int code = 0;
  for (std::int32_t mrin : marriagesOf(person.rin)) {
    if (mrin <= 0) continue;
    RegisterFamily family;
    family.mrin = mrin;
    const SelectedFamily& members = familyOf(mrin);
    family.spouse = members.husband == person.rin ? members.wife : members.husband;
    std::vector<std::int32_t> children;
    if (belowLimit) children = members.children;
    // A family with neither spouse nor children to show uses up no code; counting it would shift
    // those that follow.
    if (family.spouse == 0 && children.empty()) continue;
    family.code = ++code;
    for (std::int32_t child : children) family.children.emplace_back(++code, child);
    families.push_back(std::move(family));
  }
  return families;
}

}  // namespace

// Where the register lists each individual: the node that carries a child
// forward, by (parent node, RIN), and each individual's first listing, its
// number and the node it is on.
struct CWebSiteWriter::RegisterIndex {
  // Keeps a reference to the book, so it must be gone before the layout is cleaned up.
  // WriteDescendantPages builds it once, since the layout does not change while the pages are
  // written.
  explicit RegisterIndex(const rpt::BookRun& book) : run(book) {
    const auto& nodes = run.persons;
    for (std::size_t j = 0; j < nodes.size(); ++j)
      if (nodes[j].parentNode >= 0)
        carried[{nodes[j].parentNode, nodes[j].rin}] = static_cast<int>(j);
    for (const auto& [key, listing] : run.listings) {
      if (listing.spouse) continue;
      auto [at, inserted] =
          firstListing.emplace(listing.rin, std::make_pair(listing.number, key.first));
      // The smallest number wins, whatever order the listings come in, since they are kept by node
      // and code.
      if (!inserted && listing.number < at->second.first) at->second = {listing.number, key.first};
    }
  }
  const rpt::BookPerson& Node(int node) const {
    return run.persons[static_cast<std::size_t>(node)];
  }
  int PageOf(int node) const { return Node(node).page; }
  // The node that carries rin forward from parentNode with a paragraph of
  // its own; -1 when none does (or that node only refers back).
  int CarriedBy(int parentNode, std::int32_t rin) const {
    // Reference nodes are in the map too and are sorted out here, because a link to one would not
    // reach the person's paragraph.
    const auto at = carried.find({parentNode, rin});
    return at != carried.end() && !Node(at->second).reference ? at->second : -1;
  }

  const rpt::BookRun& run;
  // Parent node and RIN together form the key, as the same child can come up under different
  // nodes.
  std::map<std::pair<int, std::int32_t>, int> carried;
  // The value holds the listing's number first and then its node.
  std::map<std::int32_t, std::pair<std::uint32_t, int>> firstListing;
};

bool CWebSiteWriter::WriteDescendantPages() {
  // Nodes come in page order. A node that only refers back gets one line; the others get their
  // paragraph followed by spouses and children tables.
  const RegisterIndex index(rpt::CurrentBook());
  const auto& nodes = index.run.persons;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const rpt::BookPerson& node = nodes[n];
    if (!OpenPage(node.page, node.generation, kModifiedRegister)) return false;
    if (node.reference) {
      WriteRegisterReference(index, static_cast<int>(n));
    } else {
      WriteRegisterPerson(index, static_cast<int>(n));
      WriteRegisterFamilies(index, static_cast<int>(n));
    }
    if (Cancelled()) return false;
  }
  if (!ClosePage(0)) {
    ReportDiskFull(kModifiedRegister);
    return false;
  }
  return true;
}

void CWebSiteWriter::WriteRegisterReference(const RegisterIndex& index, int n) {
  // The number shown is that of the person's first listing. Without one, the node's own number
  // stands in.
  const rpt::BookPerson& node = index.Node(n);
  const auto first = index.firstListing.find(node.rin);
  current_.text += Number(node.number) + ".  " + HtmlText(ShownName(node.rin, false)) + " " +
                   S(res::kIdsPrintedAs) + " #" +
                   Number(first != index.firstListing.end() ? first->second.first : node.number) +
                   ".\r\n\r\n";
}

void CWebSiteWriter::WriteRegisterPerson(const RegisterIndex& index, int n) {
  const rpt::BookPerson& node = index.Node(n);
  // The lineage: the node and its ancestors through the parent nodes.
  std::vector<WebLineageItem> lineage;
  // Walks up from the node to the start person, so the node itself comes first and the root last.
  for (int j = n; j >= 0; j = index.Node(j).parentNode)
    lineage.push_back({index.Node(j).page, index.Node(j).rin, nullptr});
  // The pointers are set only now that the vector is complete, because growing it could move the
  // items. It must also stay alive until the narrative is built.
  for (std::size_t k = 0; k + 1 < lineage.size(); ++k) lineage[k].firstParent = &lineage[k + 1];
  const bool living = IsLiving(node.rin);
  std::string paragraph;
  PersonNarrativeArgs args;
  args.rin = node.rin;
  args.text = &paragraph;
  args.number = node.number;
  // The start person has no parent node and so no lineage to show.
  args.webItem = node.parentNode >= 0 ? &lineage.front() : nullptr;
  SetNarrativeOptions(args, HtmlMode::kDescendants, living ? "" : MediaLink(node.rin));
  builder_.BuildPersonNarrative(args);
  if (node.parentNode >= 0) {
    // The name leads back to the child's line in the parent's table.
    ReplaceAll(paragraph, names_.Generation(node.page) + "#" + Number(node.rin) + "C\"",
               names_.Generation(index.PageOf(node.parentNode)) + "#" + Number(node.rin) + "C\"");
  }
  FillPlaceholders(paragraph, node.page, node.rin);
  current_.text +=
      "<p>" + Number(node.number) + ".\t" + AnchorOnce(paragraph, node.rin) + "</p>\r\n";
  if (!living) WriteCompanionEntries(node.rin, false, node.page, node.number);
}

void CWebSiteWriter::WriteRegisterFamilies(const RegisterIndex& index, int n) {
  const rpt::BookPerson& node = index.Node(n);
  const std::vector<RegisterFamily> families = RegisterFamilies(
      index.run, n, [this](std::int32_t rin) { return Chain(rin, db::kRelMarriages); },
      [this](std::int32_t mrin) -> const SelectedFamily& { return Family(mrin); });
  // Rises for each family, also one without a known spouse, so the second of two families is
  // called the second. A lone family passes 0 and is not numbered.
  int ordinal = 0;
  for (const RegisterFamily& family : families) {
    ++ordinal;
    if (family.spouse != 0) {
      current_.text += "<p>";
      const auto [spouse, spouseLiving] =
          WriteSpouseParagraph(node.rin, family.mrin, families.size() > 1 ? ordinal : 0, node.page);
      current_.text += "</p>\r\n";
      if (spouse > 0 && !spouseLiving) WriteCompanionEntries(spouse, false, node.page, 0);
    }
    if (family.children.empty()) continue;
    OpenChildrenTable(family.mrin);
    int position = 0;
    for (const auto& [code, child] : family.children)
      WriteRegisterChild(index, n, ++position, code, child);
    current_.text += "</table>\r\n</blockquote>\r\n";
  }
}

void CWebSiteWriter::WriteRegisterChild(const RegisterIndex& index, int n, int position, int code,
                                        std::int32_t child) {
  // A row takes one of three forms. A child listed earlier under another number refers back to it,
  // one carried forward links to its own paragraph, and any other has its paragraph and spouses in
  // this table.
  const int page = index.Node(n).page;
  const auto listing = index.run.listings.find({n, code});
  const std::uint32_t number = listing != index.run.listings.end() ? listing->second.number : 0;
  const int carriedNode = index.CarriedBy(n, child);
  const auto first = index.firstListing.find(child);
  // Only a listing with another number makes the child a repeat; the first listing finds its own
  // number and does not refer to itself.
  const bool repeated = first != index.firstListing.end() && first->second.first != number;
  CIndividualRecord record;
  ReadPerson(child, record);
  current_.text += std::string("<tr><td valign=top>") + (carriedNode >= 0 ? "+" : "&nbsp;") +
                   "</td>\r\n<td valign=top>" + Number(number) + "</td>\r\n";
  current_.text += ChildCells(record.sex, position);
  if (repeated) {
    // The first listing's anchor: on the carried node's page when that
    // listing carried the child forward.
    const int firstCarried = index.CarriedBy(first->second.second, child);
    const int firstPage = index.PageOf(firstCarried >= 0 ? firstCarried : first->second.second);
    const bool hidden = IsLiving(child) && !settings_.doName;
    // The child's number joins the anchor, as in "12-45" for RIN 12 listed as 45, so it cannot be
    // taken for the person's main anchor "12".
    current_.text += "<a name=\"" + Number(child) + "-" + Number(number) + "\"></a><b>" +
                     HtmlText(hidden ? S(res::kIdsLiving) : record.GetGivenNames()) + "</b> " +
                     S(res::kIdsPrintedAs) + " <a " +
                     Href(names_.Generation(firstPage), Number(child)) + ">#" +
                     Number(first->second.first) + ".</a>";
  } else if (carriedNode >= 0) {
    // The negative RIN stands for the "C" anchor in the same set: 12 marks "12" as used and -12
    // marks "12C".
    if (!current_.anchors.count(-child)) {
      current_.text += "<a name=\"" + Number(child) + "C\"></a>";
      current_.anchors.insert(-child);
    }
    current_.text += "<a " + Href(names_.Generation(index.PageOf(carriedNode)), Number(child)) +
                     "><b>" + HtmlText(ShownName(child, false)) + "</b></a>";
  } else {
    // Not carried forward: the child's paragraph and its spouses here.
    WriteChildNarrative(child, page);
    // A copy, because the zeros are removed next and the cached chain must stay as it was read.
    std::vector<std::int32_t> marriages = Chain(child, db::kRelMarriages);
    marriages.erase(std::remove(marriages.begin(), marriages.end(), 0), marriages.end());
    int k = 0;
    for (std::int32_t m : marriages) {
      // A marriage without a known spouse gets no row and is not counted, so the ordinals number
      // the spouses shown.
      if (SpouseOf(child, m) == 0) continue;
      ++k;
      current_.text += "</td>\r\n</tr>\r\n<tr>";
      // Four empty cells stand for the mark, the number, the sex and the position, so the spouse's
      // text lines up with the child's in the fifth column.
      for (int cell = 0; cell < 4; ++cell) current_.text += "<td valign=top>&nbsp;</td>\r\n";
      current_.text += "<td>";
      const auto [spouse, spouseLiving] =
          WriteSpouseParagraph(child, m, marriages.size() > 1 ? k : 0, page);
      if (spouse > 0 && !spouseLiving) WriteCompanionEntries(spouse, true, page, 0);
    }
  }
  current_.text += "</td>\r\n</tr>\r\n";
}

std::pair<std::int32_t, bool> CWebSiteWriter::WriteSpouseParagraph(std::int32_t rin,
                                                                   std::int32_t mrin, int ordinal,
                                                                   int page) {
  // The caller gets back the spouse and whether details are hidden, and writes the companion
  // entries itself. It must do so at once, while citationNumbers_ still holds the spouse's list. A
  // missing spouse comes back as 0, which the caller has to test.
  const std::int32_t spouse = SpouseOf(rin, mrin);
  const bool spouseLiving = spouse > 0 && IsLiving(spouse);
  std::string paragraph;
  SpouseNarrativeArgs args;
  args.rin = rin;
  args.text = &paragraph;
  args.marriage = mrin;
  args.ordinal = ordinal;
  SetNarrativeOptions(args, HtmlMode::kDescendants, spouseLiving ? "" : MediaLink(spouse));
  builder_.BuildSpouseNarrative(args);
  FillPlaceholders(paragraph, page, spouse);
  current_.text += AnchorOnce(paragraph, spouse);
  return {spouse, spouseLiving};
}

// ---- the selected site ----

void CWebSiteWriter::WriteChildrenTable(std::int32_t mrin, int page) {
  const SelectedFamily& family = Family(mrin);
  if (family.children.empty()) return;
  OpenChildrenTable(mrin);
  const auto selected = [&](std::int32_t rin) { return InSelection(request_.selection, rin); };
  int position = 0;
  for (std::int32_t child : family.children) {
    ++position;
    CIndividualRecord record;
    ReadPerson(child, record);
    // The first placed family the child heads, if any.
    std::int32_t own = 0;
    // The family being written is left out, since a link to it would lead back to the same page.
    // The first other placed one decides where the child's name points.
    for (std::int32_t m : Chain(child, db::kRelMarriages))
      if (m > 0 && plan_.IsPlaced(m) && m != mrin) {
        own = m;
        break;
      }
    const bool carried = selected(child) && own != 0;
    current_.text += std::string("<tr><td valign=top>") + (carried ? "+" : "&nbsp;") + "</td>\r\n";
    current_.text += ChildCells(record.sex, position);
    // Only selected children get the "C" anchor. The name index and the links to parents aim at
    // it, and both deal with selected people.
    if (selected(child) && !current_.anchors.count(-child)) {
      current_.text += "<a name=\"" + Number(child) + "C\"></a>";
      current_.anchors.insert(-child);
    }
    if (carried) {
      current_.text += "<a " +
                       Href(names_.Generation(plan_.FindFamilyPage(child, own)), Number(child)) +
                       "><b>" + HtmlText(ShownName(child, false)) + "</b></a>";
    } else if (selected(child)) {
      // A selected child without a family page of its own has its
      // paragraph here.
      WriteChildNarrative(child, page);
    } else {
      // The name in bold and the dates, escaped as web text; a living
      // child shows neither.
      std::string line;
      ChildEntryArgs args;
      args.rin = child;
      args.text = &line;
      args.capitalSurnames = request_.capitalSurnames;
      args.web = true;
      args.livingCheck = IsLiving(child);
      builder_.BuildChildEntry(args);
      // The builder's line closes a link that is not opened here, so that end tag is taken out and
      // the opening bold tag added in front.
      ReplaceAll(line, "</b></a>", "</b>");
      current_.text += "<b>" + line;
    }
    current_.text += "</td>\r\n</tr>\r\n";
  }
  current_.text += "</table>\r\n</blockquote>\r\n";
}

// The first parents' family that has a page, or 0 when none has one. The narratives and the name
// index both ask here, so they agree on the family a person is shown with.
std::int32_t CWebSiteWriter::PlacedParentsFamily(std::int32_t rin) const {
  for (std::int32_t family : Chain(rin, db::kRelParents))
    if (family > 0 && plan_.IsPlaced(family)) return family;
  return 0;
}

bool CWebSiteWriter::WriteSelectedPages() {
  // Families come first, in MRIN order, then the selected people on no family page. Page numbers
  // are counted here again while links take theirs from plan_, so the breaks must fall exactly
  // where the plan put them. A negative count from the database is raised to 0 and gives no
  // families.
  const std::int32_t highestMrin = std::max<std::int32_t>(DbGetMaxRecordCount(db::kMarriage), 0);
  const auto selected = [&](std::int32_t rin) { return InSelection(request_.selection, rin); };
  // Writes one person and tells the caller whether details are hidden, so that notes and citations
  // can be left out. Only the family page mode looks for a link to the parents.
  auto personParagraph = [&](std::int32_t rin, std::int32_t mrin, int page, HtmlMode mode) {
    const bool living = IsLiving(rin);
    std::string paragraph;
    PersonNarrativeArgs args;
    args.rin = rin;
    args.text = &paragraph;
    args.marriage = mrin;
    SetNarrativeOptions(args, mode, living ? "" : MediaLink(rin));
    if (mode == HtmlMode::kFamilyPages) {
      std::vector<std::int32_t> parents;
      DbGetRelation(rin, db::kRelParents, 1, parents);
      const std::int32_t family = PlacedParentsFamily(rin);
      if (family != 0) {
        // The parents' paragraph when one of them is selected, else the
        // person's own line in their children table.
        const SelectedFamily& parents = Family(family);
        args.parentsPage = plan_.FindFamilyPage(rin, family);
        // For husband 30 selected the anchor is "30", his paragraph. With neither parent selected,
        // person 12 is sent to "12C", the line in their children table.
        args.parentsAnchor = selected(parents.husband) ? Number(parents.husband)
                             : selected(parents.wife)  ? Number(parents.wife)
                                                       : Number(rin) + "C";
      }
    }
    builder_.BuildPersonNarrative(args);
    FillPlaceholders(paragraph, page, rin);
    current_.text += "<p>\t" + AnchorOnce(paragraph, rin) + "</p>\r\n";
    return living;
  };

  int page = 0;
  std::size_t nextStart = 0;
  for (std::int32_t mrin = 1; mrin <= highestMrin; ++mrin) {
    if (!plan_.IsPlaced(mrin)) continue;
    // familyStarts lists the first MRIN of each page in rising order. With 3 and 20 in it, family
    // 3 opens page 1, those after it join that page, and family 20 opens page 2.
    if (nextStart < plan_.familyStarts.size() && plan_.familyStarts[nextStart] == mrin) {
      ++nextStart;
      ++page;
      if (!OpenPage(page, 0, kModifiedRegister)) return false;
    }
    current_.text += "<hr>\r\n";
    const SelectedFamily& family = Family(mrin);
    for (std::int32_t partner : {family.husband, family.wife}) {
      if (!selected(partner)) continue;
      const bool living = personParagraph(partner, mrin, page, HtmlMode::kFamilyPages);
      // Collected first and written afterwards, so that the heading appears only when another
      // family with a page was found.
      std::string others;
      for (std::int32_t m : Chain(partner, db::kRelMarriages)) {
        if (m <= 0 || m == mrin || !plan_.IsPlaced(m)) continue;
        const SelectedFamily& other = Family(m);
        const std::int32_t spouse = other.husband == partner ? other.wife : other.husband;
        // The spouse's paragraph there, or the partner's own when the
        // spouse is missing or not selected.
        others += "<a " +
                  Href(names_.Generation(plan_.FindFamilyPage(partner, m)),
                       Number(selected(spouse) ? spouse : partner)) +
                  ">" + (spouse != 0 ? HtmlText(ShownName(spouse, true)) : kUnknownName) +
                  "</a>\r\n<br>";
      }
      if (!others.empty())
        current_.text += "<p><blockquote>" + S(res::kIdsOtherMarriages) + ":\r\n<br><blockquote>" +
                         others + "</blockquote>\r\n</blockquote>\r\n</p>\r\n";
      // No narrative was built since the partner's own, so the citations are still the partner's.
      if (!living) WriteCompanionEntries(partner, false, page, 0);
    }
    WriteChildrenTable(mrin, page);
    if (Cancelled()) return false;
  }
  // Starting with a full page makes the first single person open a new one, apart from the
  // families.
  int onPage = kPersonsPerPage;
  for (std::size_t r = 1; r < request_.selection.size(); ++r) {
    const auto rin = static_cast<std::int32_t>(r);
    // People on a family page have their paragraph already. IsMember keeps them from being written
    // twice.
    if (!request_.selection[r] || plan_.IsMember(rin)) continue;
    if (onPage >= kPersonsPerPage) {
      ++page;
      onPage = 0;
      if (!OpenPage(page, 0, kModifiedRegister)) return false;
    }
    ++onPage;
    current_.text += "<hr>\r\n";
    if (!personParagraph(rin, 0, page, HtmlMode::kDescendants))
      WriteCompanionEntries(rin, false, page, 0);
    if (Cancelled()) return false;
  }
  if (!ClosePage(0)) {
    ReportDiskFull(kModifiedRegister);
    return false;
  }
  return true;
}

// ---- the name indexes ----

namespace {

struct IndexEntry {
  std::string surname;  // exact, as stored
  std::string line;     // the person's link and details
};

// The result starts with a blank and is added straight behind a name. Without date and place it is
// empty. Callers leave it out for people whose details are hidden.
std::string KeyEventDetails(std::int32_t rin, bool places) {
  std::string text, place;
  GetKeyEventDate(rin, text, &place, true);
  std::string out;
  if (!text.empty()) out += " " + HtmlText(text);
  if (places && !place.empty()) out += " - " + HtmlText(place);
  return out;
}

}  // namespace

bool CWebSiteWriter::WriteNameIndex() {
  return settings_.type == kSiteAncestors     ? WriteAncestorNameIndex()
         : settings_.type == kSiteDescendants ? WriteDescendantNameIndex()
                                              : WriteSelectedNameIndex();
}

std::pair<std::string, std::string> CWebSiteWriter::PageIndexEntry(std::int32_t rin, int page,
                                                                   bool repeat) const {
  CIndividualRecord record;
  ReadPerson(rin, record);
  const bool living = IsLiving(rin);
  std::string name;
  if (living && !settings_.doName) {
    name = S(res::kIdsLiving);
  } else {
    // The surname already heads the group on the index page, so the line shows only the rest of
    // the name.
    name = HtmlText(NameAfterSurname(BookName(rin, true), record.surname));
    if (name.empty()) name = kUnknownName;
  }
  if (repeat) name += " (R)";
  std::string line = "<a " + Href(names_.Generation(page), Number(rin)) + ">" + name + "</a>\r\n";
  if (!living) line += KeyEventDetails(rin, settings_.places);
  // A hidden living person's surname does not head a group either.
  return {living && !settings_.doName ? S(res::kIdsLiving) : record.surname, line};
}

bool CWebSiteWriter::WriteAncestorNameIndex() {
  // Relies on the book index being sorted by name, with the entries of one person next to each
  // other: the first gets the plain name, and those directly after it get "(R)". An entry whose
  // person is not in the book is passed over.
  std::vector<std::pair<std::string, std::string>> entries;
  std::int32_t previousRin = 0;
  rpt::BookIndexEntry e;
  for (std::uint32_t n = 0; rpt::GetBookIndexEntry(n, e); ++n) {
    const rpt::BookPerson* person = rpt::GetBookPerson(e.payload3);
    if (!person) continue;
    entries.push_back(PageIndexEntry(e.payload1, person->page, e.payload1 == previousRin));
    previousRin = e.payload1;
  }
  return WriteIndexFiles(std::move(entries));
}

bool CWebSiteWriter::WriteDescendantNameIndex() {
  const rpt::BookRun& run = rpt::CurrentBook();
  const auto& nodes = run.persons;
  std::map<std::pair<int, std::int32_t>, int> carried;
  // Nodes that only refer back are left out, so a listing is sent to a page only where the person
  // has a paragraph.
  for (std::size_t j = 0; j < nodes.size(); ++j)
    if (nodes[j].parentNode >= 0 && !nodes[j].reference)
      carried[{nodes[j].parentNode, nodes[j].rin}] = static_cast<int>(j);
  std::map<std::int32_t, int> firstPage;  // the page of each individual's first anchor
  struct Listed {
    std::string key;
    std::uint32_t number;
    std::int32_t rin;
    int page;
  };
  std::vector<Listed> listed;
  for (const auto& [key, listing] : run.listings) {
    const auto& node = nodes[static_cast<std::size_t>(key.first)];
    if (node.reference) continue;
    int page = node.page;
    const auto c = carried.find({key.first, listing.rin});
    // A child that was carried forward is linked to the page of its own paragraph; spouses and the
    // other listings stay with the page of the node they are listed under.
    if (key.second > 0 && key.second < 256 && !listing.spouse && c != carried.end())
      page = nodes[static_cast<std::size_t>(c->second)].page;
    CIndividualRecord record;
    ReadPerson(listing.rin, record);
    listed.push_back(
        {rpt::MakeBookIndexKey(record.surname, record.givenNames[0], record.givenNames[1]),
         listing.number, listing.rin, page});
  }
  // The listings of one person stay together, under the first listing's
  // number, also among namesakes numbered in between.
  std::map<std::int32_t, std::uint32_t> firstNumber;
  // Finds the lowest number of each person before sorting, because the comparison below needs it
  // for both sides.
  for (const Listed& l : listed) {
    const auto [at, inserted] = firstNumber.emplace(l.rin, l.number);
    if (!inserted && l.number < at->second) at->second = l.number;
  }
  // Take two namesakes, RIN 7 listed as 10 and 40 and RIN 9 listed as 25. The first numbers are 10
  // and 25, so the order is 10, 40, 25. By number alone RIN 9 would fall between, and the check
  // for repeats below would miss the second entry of RIN 7.
  std::stable_sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
    const int r = rpt::CompareBookIndexNames(a.key, b.key);
    if (r != 0) return r < 0;
    const std::uint32_t fa = firstNumber[a.rin], fb = firstNumber[b.rin];
    return fa != fb ? fa < fb : a.number < b.number;
  });
  // A repeated child's own line holds no anchor of the RIN: it links to the
  // first listing's page.
  for (const Listed& l : listed) firstPage.emplace(l.rin, l.page);
  std::vector<std::pair<std::string, std::string>> entries;
  std::int32_t previousRin = 0;
  for (const Listed& l : listed) {
    const bool repeat = l.rin == previousRin;
    entries.push_back(PageIndexEntry(l.rin, repeat ? firstPage[l.rin] : l.page, repeat));
    previousRin = l.rin;
  }
  return WriteIndexFiles(std::move(entries));
}

bool CWebSiteWriter::WriteSelectedNameIndex() {
  struct Sorted {
    std::string key;
    std::string collation;  // the key's weights, made once for the sort
    std::int32_t rin;
    std::string surname;  // the group the entry falls in
    bool living;
    std::string details;  // the key event of one not living
  };
  std::vector<Sorted> people;
  people.reserve(static_cast<std::size_t>(
      std::count(request_.selection.begin(), request_.selection.end(), true)));
  // What each line shows is read here, in the order of the numbers, where
  // the reads of one person follow each other, rather than in name order.
  for (std::size_t r = 1; r < request_.selection.size(); ++r) {
    if (!request_.selection[r]) continue;
    const auto rin = static_cast<std::int32_t>(r);
    CIndividualRecord record;
    // A selected number without a readable record gets no line in the index.
    if (!ReadPerson(rin, record)) continue;
    std::string key =
        rpt::MakeBookIndexKey(record.surname, record.givenNames[0], record.givenNames[1]);
    std::string collation = rpt::BookIndexCollation(key);
    const bool living = IsLiving(rin);
    people.push_back({std::move(key), std::move(collation), rin, record.surname, living,
                      living ? std::string() : KeyEventDetails(rin, settings_.places)});
  }
  // The entries stay where they are; only their order is sorted.
  std::vector<std::uint32_t> order(people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return rpt::CompareBookIndexNames(people[a].key, people[a].collation, people[b].key,
                                      people[b].collation) < 0;
  });
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(people.size());
  for (const std::uint32_t at : order) {
    const Sorted& p = people[at];
    // The link goes to the best place there is: the person's own family page, else the line in the
    // parents' children table, else the page of single persons.
    std::int32_t placed = 0;
    for (std::int32_t m : Chain(p.rin, db::kRelMarriages))
      if (m > 0 && plan_.IsPlaced(m)) {
        placed = m;
        break;
      }
    std::string target;
    if (placed != 0) {
      // The tag is left open in all three branches, and its ">" is added when the line is put
      // together.
      target = "<a " + Href(names_.Generation(plan_.FindFamilyPage(p.rin, placed)), Number(p.rin));
    } else if (const std::int32_t family = PlacedParentsFamily(p.rin); family != 0) {
      target =
          "<a " + Href(names_.Generation(plan_.FindFamilyPage(p.rin, family)), Number(p.rin) + "C");
    } else {
      // Also a person whose marriages are on no family page: the page that
      // holds the paragraph.
      target = "<a " + Href(names_.Generation(plan_.FindFamilyPage(p.rin, 0)), Number(p.rin));
    }
    const bool living = p.living;
    std::string line = target + ">";
    // A living person shows as a bare word when names are hidden, or as the name with that word
    // behind it; the others show the name and the key event.
    if (living && !settings_.doName)
      line += S(res::kIdsLiving) + "</a>\r\n";
    else
      line += HtmlText(BookName(p.rin, true)) + "</a>\r\n" +
              (living ? " - " + S(res::kIdsLiving) : p.details);
    // A hidden living person's surname does not head a group either.
    entries.emplace_back(living && !settings_.doName ? S(res::kIdsLiving) : p.surname,
                         std::move(line));
  }
  return WriteIndexFiles(std::move(entries));
}

bool CWebSiteWriter::WriteIndexFiles(std::vector<std::pair<std::string, std::string>> entries) {
  // One group, and so one anchor, per surname: the index key sorts surnames
  // that differ in letter case (or beyond its length) among each other, and
  // hidden living people among the surnames they hide.
  // Each entry's group is where its surname first stands; the sort keeps
  // the order within a group.
  std::map<std::string, std::size_t> firstOf;
  std::vector<std::size_t> group(entries.size()), order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The surnames Smith, SMITH, Smith get the groups 0, 1, 0, since emplace leaves the first
    // position in place. Sorted by group the order is 0, 2, 1, which brings both Smith entries
    // together.
    group[i] = firstOf.emplace(entries[i].first, i).first->second;
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return group[a] < group[b]; });
  std::vector<std::pair<std::string, std::string>> grouped;
  grouped.reserve(entries.size());
  // Each position occurs once in order, so no entry is read after it has been moved away.
  for (std::size_t i : order) grouped.push_back(std::move(entries[i]));
  entries = std::move(grouped);
  // Both files grow in the same loop: each new surname adds a link to the list and a heading with
  // its anchor to the index, so the two cannot drift apart.
  Page index, list;
  index.file = names_.Index();
  list.file = names_.List();
  index.open = list.open = true;
  index.text = Head(SiteName() + " - Name Index - " + S(res::kIdsGenerated));
  list.text = Head(SiteName() + " - Surname List - " + S(res::kIdsGenerated));
  if (!request_.title.empty()) {
    index.text += "<h3 align=center>" + HtmlText(request_.title) + "</h3>\r\n";
    list.text += "<h3 align=center>" + HtmlText(request_.title) + "</h3>\r\n";
  }
  index.text += "<h2 align=center>Name Index</h2>\r\n<hr>";
  list.text += "<h2 align=center>Surname List</h2>\r\n<hr><p>";
  bool first = true;
  bool firstInGroup = true;
  std::string previous;
  for (const auto& [surname, line] : entries) {
    // The test of first is needed for an empty surname at the start, which equals the still empty
    // previous and would otherwise get no heading.
    if (first || surname != previous) {
      if (!first) {
        list.text += ",\r";
        index.text += "</p>\r\n</blockquote>\r\n";
      }
      // An anchor needs a name, so people without a surname share a fixed one, used for both the
      // link and its target.
      const std::string anchor = surname.empty() ? "NO_SURNAME" : surname;
      const std::string shown = surname.empty() ? "&lt;----&gt;" : HtmlText(surname);
      // The fragment is encoded from UTF-8 while the anchor is written as ANSI text. Flush
      // converts the whole page later, so the two match in the finished files.
      list.text += "<a href=\"" + UrlPart(names_.Index()) + "#" + AnchorUrl(anchor) + "\">" +
                   shown + "</a>\r\n";
      index.text +=
          "<a name=\"" + HtmlText(anchor) + "\"></a>\r\n<h3>" + shown + "</h3>\r\n<blockquote><p>";
      previous = surname;
      first = false;
      firstInGroup = true;
    }
    if (!firstInGroup) index.text += "<br>";
    index.text += line;
    firstInGroup = false;
  }
  list.text += "</p>\r\n";
  // The last group has no successor to close it. Without entries nothing was opened and nothing is
  // closed.
  if (!first) index.text += "</p>\r\n</blockquote>\r\n";
  index.text += HomeLink() + "<p align=center><a " + Href(names_.List()) +
                ">Surname List</a>\r\n</p>\r\n" + Tail();
  list.text += HomeLink() + "<p align=center><a " + Href(names_.Index()) +
               ">Name Index</a>\r\n</p>\r\n" + Tail();
  const bool ok = Flush(index) && Flush(list);
  if (!ok) ReportDiskFull(kAhnentafel);
  return ok;
}

// ---- the run ----

bool CWebSiteWriter::Publish() {
  // Swaps the sites by renames: old site aside, staging folder to the site's name, then the old
  // one deleted. Each failure after the first rename tries to put the old site back. An empty
  // staging_ means there is nothing to publish.
  if (staging_.empty()) return false;
  std::error_code ec;
  const fs::path site(sitePath_);
  const fs::path aside = SiteAside(site);
  const std::string reportName = settings_.type == kSiteAncestors ? kAhnentafel : kModifiedRegister;
  // The pages and pictures were written without a sync each: the staging
  // folder goes on the disk in one pass before it replaces the old site.
  if (plat::DiskSync().SyncFileSystem(staging_) != 0) {
    ReportDiskFull(reportName);
    return false;
  }
  // An old site left aside by an earlier run has to go first, since a folder cannot be renamed
  // onto one that is not empty.
  RemoveTree(aside.string());
  // Looks at the name itself and does not follow a symbolic link, so a link whose target is gone
  // still counts and is moved aside.
  const bool existed = fs::exists(fs::symlink_status(site, ec));
  if (existed) {
    fs::rename(site, aside, ec);
    if (ec) return false;
  }
  fs::rename(staging_, site, ec);
  if (ec) {
    // The new site could not take the name, so the old one gets it back. The staging folder stays
    // for Cleanup to remove.
    if (existed) fs::rename(aside, site, ec);
    return false;
  }
  // The site is written once its rename is on the disk too; when that
  // fails, the old site goes back in its place.
  if (plat::DiskSync().SyncFolder(site.parent_path().string()) != 0) {
    // Undone in reverse order: the new site has to leave the name before the old one can return.
    // It goes back to the staging name, where Cleanup finds it.
    fs::rename(site, staging_, ec);
    if (!ec && existed) fs::rename(aside, site, ec);
    ReportDiskFull(reportName);
    return false;
  }
  // From here on Cleanup must not delete anything of the new site. The old one is removed last,
  // when it is no longer needed for a way back.
  published_ = true;
  staging_.clear();
  RemoveTree(aside.string());
  return true;
}

void CWebSiteWriter::Cleanup() {
  // May be called more than once, as an early return in Run is followed by the destructor: each
  // step leaves a state in which a repeat does nothing. Only the staging folder is deleted, so a
  // run that fails before publishing leaves the old site as it was.
  reads_.reset();
  ForgetFamily();
  if (layoutAlive_) {
    rpt::CleanupBookPages();
    layoutAlive_ = false;
  }
  if (!published_ && !staging_.empty()) RemoveTree(staging_);
  staging_.clear();
}

WebRunResult CWebSiteWriter::Run() {
  plat::MessagePump().PumpWaitingMessages();
  // The window is up before the preparation, which walks the family: its
  // length is known once the pages are laid out.
  plat::ProgressPort& progress = plat::Progress();
  // The range is 0 at first and set once the number of pages is known.
  progress.Begin(S(res::kIdsCreateWebPage), 0);
  progress.SetText(S(res::kIdsPreparation));
  const int pages = PrepareSitePages();
  // Zero pages can mean a cancelled collecting or an empty result. This test has to come first, or
  // a cancel would be reported as nothing to write.
  if (pages == 0 && plan_.cancelled) {
    Cleanup();
    progress.End();
    plat::MessageBox(S(res::kIdsNotWritten), S(res::kIdsCreateWebPage),
                     plat::kMbOk | plat::kMbIconExclamation);
    return WebRunResult::kFailed;
  }
  if (pages == 0) {
    progress.End();
    plat::MessageBox(S(res::kIdsNothing), S(res::kIdsCreateWebPage),
                     plat::kMbOk | plat::kMbIconInformation);
    return WebRunResult::kNothing;
  }
  if (pages < 0) return WebRunResult::kFolderUnusable;
  // The old site goes when the new one takes its place: a family file the
  // program has open in it is not taken with it.
  if (const std::string open = plat::OpenFamilyFileUnder(sitePath_); !open.empty()) {
    Cleanup();
    progress.End();
    plat::RefuseOpenFamilyFile(open);
    return WebRunResult::kFolderUnusable;
  }
  // Nor one another running program holds open.
  if (const std::string held = plat::HeldFileUnder(sitePath_); !held.empty()) {
    Cleanup();
    progress.End();
    plat::RefuseHeldFile(held);
    return WebRunResult::kFolderUnusable;
  }
  // OpenPage moves the position to each page number as it is opened, so the page count is the full
  // range.
  progress.SetRange(pages);
  // Each step runs only when those before it succeeded, and the publish comes last. A failure or a
  // cancel thus passes straight to Cleanup with the old site still in place.
  bool ok = true;
  if (settings_.gedcom) {
    progress.SetText(S(res::kIdsGedcomStatus));
    plat::MessagePump().PumpWaitingMessages();
    ok = WriteGedcomDownload();
  }
  if (ok) {
    progress.SetText(S(res::kIdsTocStatus));
    ok = WriteTableOfContents();
  }
  if (ok) {
    progress.SetText(S(res::kIdsSiteStatus));
    ok = WriteSitePages();
  }
  if (ok) {
    progress.SetText(S(res::kIdsIndexStatus));
    plat::MessagePump().PumpWaitingMessages();
    ok = WriteNameIndex();
  }
  if (ok) ok = Publish();
  // Cleanup comes before the message, so the staging folder of a failed run is dealt with by the
  // time the user answers the box.
  Cleanup();
  progress.End();
  if (!ok) {
    plat::MessageBox(S(res::kIdsNotWritten), S(res::kIdsCreateWebPage),
                     plat::kMbOk | plat::kMbIconExclamation);
    return WebRunResult::kFailed;
  }
  return WebRunResult::kComplete;
}

}  // namespace web
