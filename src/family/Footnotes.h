#pragma once
// The footnote and export texts of citations and sources, and the
// comparison of sources, with the cited source and its repository read from
// the open family file (one that cannot be read adds nothing).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "CitationRecord.h"
#include "SourceRecord.h"

namespace family {

const std::string& FormatFootnote(const CCitationRecord& citation, std::string& out, bool italics,
                                  bool shortForm, bool noSourceText, bool withActualText,
                                  bool withComments);
const std::string& FormatExportText(const CCitationRecord& citation, std::string& out);
const std::string& FormatFootnote(const CSourceRecord& source, std::string& out, bool abbreviated,
                                  bool italics);
// The same source for the merging of duplicates, their repositories compared too.
bool IsSameSource(const CSourceRecord& a, const CSourceRecord& b);

// Footnotes of many citations, each cited source and its repository read
// once: for a run that writes many footnotes while the family does not
// change (a web site's citations pages). The texts are FormatFootnote's.
class FootnoteWriter {
 public:
  FootnoteWriter();
  ~FootnoteWriter();
  FootnoteWriter(const FootnoteWriter&) = delete;
  FootnoteWriter& operator=(const FootnoteWriter&) = delete;
  const std::string& Format(const CCitationRecord& citation, std::string& out, bool italics,
                            bool shortForm, bool noSourceText, bool withActualText,
                            bool withComments);
  // Forgets the sources read (the family may have changed).
  void Clear();

 private:
  struct Cited;
  std::unordered_map<std::int32_t, std::unique_ptr<Cited>> sources_;
};

}  // namespace family
