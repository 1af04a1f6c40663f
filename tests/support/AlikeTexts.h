#pragma once
// Texts that agree over their first letters and differ, or end, at any
// letter after them: what makes a descent that weighs only the start of
// each key decide from the letters further on.

#include <initializer_list>
#include <string>
#include <vector>

namespace alike {

// Every start of stem from three letters on, and each of those with its
// last letter replaced by each of lasts.
inline std::vector<std::string> TextsThatBeginAlike(const std::string& stem,
                                                    std::initializer_list<char> lasts) {
  std::vector<std::string> texts;
  for (std::size_t length = 3; length <= stem.size(); ++length) {
    texts.push_back(stem.substr(0, length));
    for (const char last : lasts) texts.push_back(stem.substr(0, length - 1) + last);
  }
  return texts;
}

}  // namespace alike
