/*
 * Settles what start-up needs to know from its arguments, the stored profile and the clock.
 * Arguments become a CommandLine, either from one text or from a list whose options pass through
 * the same text scanner. A relative file name is then made absolute, before the name is opened or
 * handed to a running program. The remaining functions read or write single profile values, and
 * the Enter-key answer is cached in its object.
 */
#include "StartupLogic.h"

#include <filesystem>

#include "CodePage.h"
#include "FramePlacement.h"
#include "StringIds.h"
#include "StringTable.h"

namespace shell {

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine out;
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skipToBlank = [&] {
    while (i < n && text[i] != ' ') ++i;
  };
  while (i < n) {
    while (i < n && text[i] == ' ') ++i;
    if (i < n && text[i] == '-') {
      ++i;
      char option = i < n ? text[i] : '\0';
      if (i < n) ++i;
      if (option == 'l') {
        // The code may be cut short by the end of the text: "-lD" gives "D" and a bare "-l" gives
        // an empty code with languageGiven still set.
        std::size_t end = std::min(n, i + 2);
        out.languageGiven = true;
        out.language = std::string(text.substr(i, end - i));
        i = end;
      } else if (option == 's') {
        out.splash = false;
      } else if (option == 'v') {
        out.extendedCharts = true;
      }
      // Whatever is stuck to an option is dropped with it, so "-sabc" acts as "-s".
      skipToBlank();
    } else if (i < n && text[i] == '"') {
      std::size_t start = i + 1;
      std::size_t close = text.find('"', start);
      // Without a closing quote the name runs to the end of the text.
      if (close == std::string_view::npos) close = n;
      out.fileGiven = true;
      out.fileName = std::string(text.substr(start, close - start));
      out.splash = false;
      i = close < n ? close + 1 : n;
    } else {
      // Also reached after trailing blanks: an empty name that still counts.
      std::size_t start = i;
      skipToBlank();
      out.fileGiven = true;
      out.fileName = std::string(text.substr(start, i - start));
    }
  }
  return out;
}

CommandLine ParseArguments(const std::vector<std::string>& args) {
  CommandLine out;
  bool options = true;
  for (const std::string& arg : args) {
    // This test must come before the option test, where "--" would pass as an unknown
    // two-character option and be ignored.
    if (options && arg == "--") {
      options = false;
      continue;
    }
    // "-lDE" has four characters and is an option; "-lDEU" has five and is taken as a file name.
    const bool language = arg.size() >= 2 && arg[1] == 'l';
    if (options && !arg.empty() && arg[0] == '-' && arg.size() <= (language ? 4u : 2u)) {
      // The one option grammar: "-lDE", "-s", "-v", any other ignored.
      const CommandLine option = ParseCommandLine(arg);
      if (option.languageGiven) {
        out.languageGiven = true;
        out.language = option.language;
      }
      // Each option is parsed into a fresh CommandLine, so its flags are merged: a later "-v" must
      // not bring back the splash window that "-s" dropped.
      out.splash = out.splash && option.splash;
      out.extendedCharts = out.extendedCharts || option.extendedCharts;
      continue;
    }
    out.fileGiven = true;
    out.fileName = arg;
    if (arg.empty() || arg.find(' ') != std::string::npos) out.splash = false;
  }
  return out;
}

void ResolveCommandLineFile(CommandLine& commandLine, const std::string& startFolder) {
  std::string& name = commandLine.fileName;
  if (!commandLine.fileGiven || name.empty() || name.front() == '/') return;
  // With the start folder "/home/a", the name "../b.orv" becomes "/home/b.orv".
  name = (std::filesystem::path(startFolder) / name).lexically_normal().string();
}

std::string HandOverPath(const CommandLine& commandLine) {
  return commandLine.fileGiven ? commandLine.fileName : std::string();
}

std::string GetLanguageUI(plat::ProfilePort& profile) {
  std::string code = plat::AnsiUpper(profile.GetString("Options", "LanguageUI", ""));
  return code.empty() ? "EN" : code;
}

void SetLanguageUI(plat::ProfilePort& profile, const std::string& code) {
  profile.SetString("Options", "LanguageUI", code);
}

std::string GetStartupFamilyFile(plat::ProfilePort& profile) {
  return profile.GetPath(kStartUpSection, "FamilyFile", "");
}

std::string ChooseStartupFile(const CommandLine& commandLine, plat::ProfilePort& profile) {
  return commandLine.fileGiven ? commandLine.fileName : GetStartupFamilyFile(profile);
}

ClockCheck CheckClock(std::time_t now, std::optional<std::time_t> programFileTime) {
  ClockCheck out;
  // Without a file time the year is not tested either, and both flags stay false.
  if (!programFileTime) return out;
  out.warnEarly = now < *programFileTime;
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The year is taken in UTC, and tm_year counts from 1900: 206 gives 2106, which is expired.
  out.expired = utc.tm_year + 1900 > kLastClockYear;
  return out;
}

void ReturnAsTab::Load(plat::ProfilePort& profile) {
  state_ = profile.GetInt(kStartUpSection, "ReturnAsTab", -1);
}

// Load must run first, or state_ is still -1 and the question appears although an answer is
// stored. Yes or No is saved at once and not asked again; Cancel leaves -1 and counts as no for
// this call.
bool ReturnAsTab::IsReturnAsTab(plat::ProfilePort& profile) {
  if (state_ == -1) {
    int answer = plat::MessageBox(res::LoadString(res::kIdsReturnAsTabQuestion),
                                  res::LoadString(res::kIdsAppName), plat::kMbYesNoCancel);
    if (answer == plat::kIdYes || answer == plat::kIdNo) {
      state_ = answer == plat::kIdYes ? 1 : 0;
      profile.SetInt(kStartUpSection, "ReturnAsTab", state_);
    }
  }
  return state_ == 1;
}

}  // namespace shell
