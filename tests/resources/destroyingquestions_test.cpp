// Every question of the program whose Yes or OK deletes, removes, replaces,
// overwrites, unlinks or merges has No or Cancel as its default button, so
// that Enter keeps what is there. The questions are found in the program's
// own sources: each call that asks Yes/No (kMbYesNo, kMbYesNoCancel) or
// OK/Cancel (kMbOkCancel) and the string-table texts its statement names; a
// question whose text is chosen elsewhere is judged by the function that
// asks it (Delete, OnUnlink, RemoveTag ...) and, when that is a local asking
// helper, by the texts its callers in the same file hand it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StringTable.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::map<std::string, unsigned> StringIdsByName() {
  std::map<std::string, unsigned> ids;
  std::istringstream names(ReadAll(fs::path(KORVANE_SOURCE_DIR) / "resources/string_names.txt"));
  std::string line;
  while (std::getline(names, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string name = line.substr(tab + 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    ids[name] = static_cast<unsigned>(std::stoul(line.substr(0, tab)));
  }
  return ids;
}

// Questions the words do not judge rightly: Yes makes a backup first, keeping
// what is there; Yes shows text links in place of missing pictures; OK goes
// on with a backup on the next disk (the full one is removed from the drive);
// Yes rewrites the case of every name in the file; Yes saves a copy of a
// family file whose name was deleted while it was open, which No lets go.
const std::set<std::string> kYesKeeps = {"kIdsBackupFirst", "kIdsIconsMissing",
                                         "kIdsBackupDiskFull", "kIdsFamilyFileGoneClose"};
const std::set<std::string> kYesDestroys = {"kIdsChangeNamesQuestion"};

bool Destroys(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"delete", "remove", "replace", "overwrite", "unlink", "merge"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

// The statement around offset: from after the ';', '{' or '}' before it to
// the ';' after it.
std::string StatementAt(const std::string& code, std::size_t offset, std::size_t* start = nullptr) {
  std::size_t begin = code.find_last_of(";{}", offset);
  begin = begin == std::string::npos ? 0 : begin + 1;
  std::size_t end = code.find(';', offset);
  if (end == std::string::npos) end = code.size();
  if (start) *start = begin;
  return code.substr(begin, end - begin);
}

struct Question {
  std::string where;      // file and what was asked
  std::string statement;  // the asking call
  bool destroys = false;
};

// The destroying texts a statement names (their ids' names, for the report).
std::string DestroyingTexts(const std::string& statement,
                            const std::map<std::string, unsigned>& ids) {
  static const std::regex kId(R"(\bkIds[A-Za-z0-9_]+)");
  std::string found;
  for (std::sregex_iterator it(statement.begin(), statement.end(), kId), end; it != end; ++it) {
    const auto id = ids.find(it->str());
    if (id == ids.end() || kYesKeeps.count(id->first)) continue;
    if (kYesDestroys.count(id->first) || Destroys(res::LoadString(id->second)))
      found += it->str() + " ";
  }
  return found;
}

// The name of the function whose body holds offset (the last "Name(" before
// the body's opening brace at depth 0; the blocks of lambdas and of if, for,
// while and switch are looked through), "" when none is found.
std::string EnclosingFunction(const std::string& code, std::size_t offset) {
  static const std::set<std::string> kBlocks = {"", "if", "for", "while", "switch", "catch"};
  int depth = 0;
  for (std::size_t i = offset; i-- > 0;) {
    if (code[i] == '}') ++depth;
    if (code[i] == '{') {
      if (depth == 0) {
        const std::size_t paren = code.rfind(')', i);
        if (paren == std::string::npos) return {};
        const std::size_t open = code.rfind('(', paren);
        if (open == std::string::npos) return {};
        std::size_t nameEnd = open;
        std::size_t nameBegin = nameEnd;
        while (nameBegin > 0 && (std::isalnum(static_cast<unsigned char>(code[nameBegin - 1])) ||
                                 code[nameBegin - 1] == '_'))
          --nameBegin;
        const std::string name = code.substr(nameBegin, nameEnd - nameBegin);
        if (!kBlocks.count(name)) return name;
        continue;  // a block inside the function: look further out
      }
      --depth;
    }
  }
  return {};
}

std::vector<Question> FindQuestions() {
  const auto ids = StringIdsByName();
  std::vector<Question> questions;
  const std::regex kAsk(R"(kMbYesNo(Cancel)?\b|kMbOkCancel\b)");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVANE_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string code = ReadAll(entry.path());
    const std::string file = fs::relative(entry.path(), KORVANE_SOURCE_DIR).string();
    for (std::sregex_iterator it(code.begin(), code.end(), kAsk), end; it != end; ++it) {
      const auto at = static_cast<std::size_t>(it->position());
      std::size_t start = 0;
      const std::string statement = StatementAt(code, at, &start);
      if (statement.find("case ") != std::string::npos ||
          statement.find("kMbButtonMask") != std::string::npos)
        continue;  // the port's own handling of the flags
      const std::string texts = DestroyingTexts(statement, ids);
      // The text made by the statements just before, as in
      // `text = ...; text.replace(...); Ask(text, ...)`.
      std::string earlier;
      for (std::size_t back = start, n = 0; n < 3 && back >= 2; ++n) {
        std::size_t previous = 0;
        earlier += DestroyingTexts(StatementAt(code, back - 2, &previous), ids);
        back = previous;
      }
      if (!texts.empty() || !earlier.empty()) {
        questions.push_back({file + ": " + texts + earlier, statement, true});
        continue;
      }
      // A question whose text is chosen elsewhere: judged by what the
      // function that asks it does.
      const std::string helper = EnclosingFunction(code, start);
      if (Destroys(helper)) {
        questions.push_back({file + ": asked by " + helper, statement, true});
        continue;
      }
      // A helper that asks with its caller's text: judged by its callers.
      if (helper.empty() || statement.find("kIds") != std::string::npos) {
        questions.push_back({file, statement, false});
        continue;
      }
      const std::regex call("\\b" + helper + "\\(");
      for (std::sregex_iterator c(code.begin(), code.end(), call), cend; c != cend; ++c) {
        const std::string caller = StatementAt(code, static_cast<std::size_t>(c->position()));
        const std::string callerTexts = DestroyingTexts(caller, ids);
        // The default may be the helper's or the caller's (a flag it hands on).
        if (!callerTexts.empty())
          questions.push_back({file + ": " + helper + " asks " + callerTexts,
                               caller + "\n  asked by:" + statement, true});
      }
    }
  }
  return questions;
}

// Enter answers a question with its default button: No, or Cancel.
TEST(DestroyingQuestions, ReturnKeepsTheData) {
  const std::vector<Question> questions = FindQuestions();
  int destroying = 0;
  for (const Question& q : questions) {
    if (!q.destroys) continue;
    ++destroying;
    EXPECT_NE(q.statement.find("kMbDefButton2"), std::string::npos)
        << q.where << "\nhas Yes or OK as its default:" << q.statement;
  }
  // The scan finds the questions at all: the program has many that destroy.
  EXPECT_GE(destroying, 15);
}

TEST(DestroyingQuestions, TheTextTestKnowsItsWords) {
  struct Case {
    const char* text;
    bool destroys;
  } cases[] = {
      {"Delete item?", true},
      {"Are you sure you want to REMOVE it?", true},
      {"%s already exists.\nDo you want to replace it?", true},
      {"This will unlink this child from the family.", true},
      {"Do you want to save your changes?", false},
      {"Folder '%1' does not exist. Do you want to create it?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Destroys(c.text), c.destroys) << c.text;
}

}  // namespace
