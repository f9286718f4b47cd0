/*
 * Cuts a bird's key into breeder number, ring and year, and joins the parts again as text for
 * people. The constructor indexes the enrolled numbers, and SplitViews looks them up to find where
 * the breeder number ends; Split and Name build on it. A ring written on a card needs no index,
 * being cut at its first dash. The view functions return pieces of the caller's text, which must
 * outlive them, while Split and SplitCardRing return copies.
 */
#include "data/bird_name.h"

#include <algorithm>
#include <system_error>

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

BirdNames::BirdNames(std::vector<std::string> breederNumbers) {
  for (std::string& n : breederNumbers) {
    n = TrimBoth(n);
    // Blank numbers are dropped because an empty one would be a prefix of every key.
    if (!n.empty()) numbers_.push_back(std::move(n));
  }
  std::sort(numbers_.begin(), numbers_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // A single number over four characters sends the whole lookup to numbers_, since packed_ does
  // not hold that number.
  for (const std::string& n : numbers_) {
    if (n.size() > 4)
      longer_ = true;
    else
      packed_[n.size()].push_back(Packed(n));
  }
  for (auto& p : packed_) std::sort(p.begin(), p.end());
}

BirdNames BirdNames::OfDataDirectory(const fs::path& dir) {
  std::vector<std::string> numbers;
  const auto file = DataFilePath(dir, kBreederFile);
  std::error_code ec;
  std::vector<BreederRecord> breeders;
  std::string error;
  if (file && fs::exists(*file, ec) && ReadAllBreeders(dir, breeders, error))
    for (const BreederRecord& b : breeders) numbers.push_back(Trimmed(b.breederNumber));
  return BirdNames(std::move(numbers));
}

namespace {}  // namespace

uint32_t BirdNames::Packed(std::string_view text) {
  uint32_t v = 0;
  // "12" becomes 0x3132. Four bytes fill the 32 bits, so a fifth would push out the first.
  for (char c : text) v = v << 8 | static_cast<unsigned char>(c);
  return v;
}

namespace {

BirdParts Owned(const BirdPartViews& v) {
  return {std::string(v.breeder), std::string(v.ring), std::string(v.year)};
}

}  // namespace

BirdParts BirdNames::Split(std::string_view key) const {
  return Owned(SplitViews(key));
}

BirdPartViews BirdNames::SplitViews(std::string_view key) const {
  const std::string_view k = TrimRightView(key);
  BirdPartViews parts;
  if (k.size() <= 4) {
    parts.year = k;
    return parts;
  }
  parts.year = k.substr(k.size() - 4);
  const std::string_view body = k.substr(0, k.size() - 4);
  size_t breeder = std::min<size_t>(4, body.size());
  if (longer_) {
    for (const std::string& n : numbers_) {
      if (n.size() < body.size() && body.substr(0, n.size()) == n) {
        breeder = n.size();
        break;
      }
    }
  } else {
    // The body has at least one character here, so size() - 1 cannot wrap. With "12" and "12AB"
    // enrolled, "12AB4012026" matches at length 4 first and gives "12AB", "401" and "2026".
    for (size_t length = std::min<size_t>(4, body.size() - 1); length >= 1; --length) {
      const std::vector<uint32_t>& p = packed_[length];
      if (std::binary_search(p.begin(), p.end(), Packed(body.substr(0, length)))) {
        breeder = length;
        break;
      }
    }
  }
  parts.breeder = TrimRightView(body.substr(0, breeder));
  std::string_view ring = body.substr(breeder);
  if (!ring.empty() && ring.front() == '-') ring.remove_prefix(1);  // a 10-character ring's own
  parts.ring = ring;
  return parts;
}

std::string BirdNames::Name(std::string_view key, std::string_view variety) const {
  if (TrimRight(key).empty()) return {};
  const BirdParts parts = Split(key);
  std::string name = parts.breeder;
  if (!parts.ring.empty()) name += (name.empty() ? "" : "-") + parts.ring;
  // A key of four characters or fewer is all year, so the name is then just "(2026)".
  name += (name.empty() ? "(" : " (") + parts.year + ")";
  const std::string v = TrimBoth(variety);
  if (!v.empty()) name += " " + v;
  return name;
}

BirdParts SplitCardRing(std::string_view ring) {
  return Owned(SplitCardRingViews(ring));
}

BirdPartViews SplitCardRingViews(std::string_view ring) {
  const std::string_view r = TrimRightView(ring);
  BirdPartViews parts;
  const size_t dash = r.find('-');
  if (dash == std::string_view::npos || dash == 0) {
    parts.ring = r;
  } else {
    parts.breeder = r.substr(0, dash);
    parts.ring = r.substr(dash + 1);
  }
  return parts;
}

std::optional<std::string> TakeBirdKey(const std::vector<std::string>& words, size_t& at) {
  if (at >= words.size()) return std::nullopt;
  const std::string& first = words[at];
  const size_t dash = first.find('-');
  if (dash != std::string::npos && dash > 0 && at + 1 < words.size()) {
    at += 2;
    return SearchBirdKey(first.substr(0, dash), first.substr(dash + 1), words[at - 1]);
  }
  // Three words are needed from at on. When they run out, at stays where it was, so the caller can
  // still report or reread them.
  if (at + 2 >= words.size()) return std::nullopt;
  at += 3;
  return SearchBirdKey(first, words[at - 2], words[at - 1]);
}
