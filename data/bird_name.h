// A bird written one way in every text we add (tools, certificate, CSV, reports to come): the
// breeder number, "-", the ring and the year in brackets, then the variety when there is one:
// "12AB-401 (2026) Verde". The specified screens keep their own split of a key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BirdParts {
  std::string breeder, ring, year;  // code page 437
};
// The same parts as views into the text split.
struct BirdPartViews {
  std::string_view breeder, ring, year;
};

class BirdNames {
 public:
  // Knows where a key's breeder number ends from the numbers of the breeders enrolled.
  explicit BirdNames(std::vector<std::string> breederNumbers);
  // The numbers of the breeder file of dir, read without creating it; none when it cannot be read.
  static BirdNames OfDataDirectory(const std::filesystem::path& dir);

  // The longest enrolled number the key starts with, when a ring and a year are left after it;
  // otherwise its first four characters, as the screens read a key. The year is the last four.
  BirdParts Split(std::string_view key) const;
  BirdPartViews SplitViews(std::string_view key) const;
  // "12AB-401 (2026)", and " Verde" after it when the variety (trailing blanks dropped) has text.
  std::string Name(std::string_view key, std::string_view variety = {}) const;

 private:
  static uint32_t Packed(std::string_view text);
  std::vector<std::string> numbers_;  // longest first
  // The numbers of 1 to 4 characters packed, sorted, by length: a key's number is found in a
  // few steps (the file's numbers are never longer).
  std::vector<uint32_t> packed_[5];
  bool longer_ = false;  // a number of more than four characters: then numbers_ is searched
};

// The parts of a ring as written on a card: what comes before its first "-" (the breeder) and
// after it; a ring without one, or starting with it, is all ring. Joined again with a "-" when
// the breeder part is not empty, they give the ring back as it was.
BirdParts SplitCardRing(std::string_view ring);
BirdPartViews SplitCardRingViews(std::string_view ring);

// A bird as it is typed outside the search screens, from words[at] on: breeder number, ring and
// year ("12AB 401 2026"), or the ring as written on a card and the year ("12AB-401 2026"). Its
// key as the search screens form it, and at moved past its words; none when the words run out.
// Words in code page 437.
std::optional<std::string> TakeBirdKey(const std::vector<std::string>& words, size_t& at);
