/*
 * Fills lines greedily, word by word, closing a line when the next word and its blank would pass
 * the width.
 */
#include "text/line_wrap.h"

std::vector<std::string> WrappedLines(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  const auto put = [&](std::string_view word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    // A word too long for a line, a path most often, is cut after a "/" where it can be.
    while (word.size() > width) {
      // With width 10, "/home/user/data" has its last slash within the width at 5, so "/home/" is
      // cut off and "user/data" remains.
      const size_t slash = word.substr(0, width).rfind('/');
      const size_t cut = slash == std::string_view::npos ? width : slash + 1;
      put(word.substr(0, cut));
      // Closing the line here keeps put from adding a blank inside the cut word.
      lines.push_back(line);
      line.clear();
      word.remove_prefix(cut);
    }
    if (!word.empty()) put(word);
    i = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
