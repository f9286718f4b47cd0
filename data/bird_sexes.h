// The sexes of the birds: what the cards say (the male's and the hen's slot of every card) and
// what the breeder answered for a bird no card places, kept in "zorvel-sexos.txt" in the data
// folder. A card's slot always wins over what was answered.
//
//   zorvel sexos 1
//   M 12AB2122025
//   H 12AB2052025
//
// A line a bird: M (macho) or H (hembra), a blank, and the bird's key (code page 437, trailing
// blanks dropped). Written whole through the write floor, owner-only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

constexpr const char* kBirdSexesFile = "zorvel-sexos.txt";

enum class Sex { Unknown = 0, Male = 1, Hen = 2 };

// What every card of every enrolled breeder says of each bird it names as a parent; a bird on
// both slots is kept apart, as a contradiction of the cards themselves.
struct CardSexes {
  std::unordered_map<std::string, Sex> sexes;
  std::unordered_map<std::string, bool> both;
  std::string error;  // a file that could not be read (Spanish, code page 437)
};
CardSexes SexesOnTheCards(const std::filesystem::path& dir);

// The sexes the breeder answered.
class RememberedSexes {
 public:
  // Reads the file of dir; none when it is not there (or not ours).
  static RememberedSexes Of(const std::filesystem::path& dir);
  Sex Of(const std::string& key) const;
  void Set(const std::string& key, Sex sex);  // Unknown forgets it
  // The whole file again; false with the reason in Spanish (code page 437).
  bool Save(const std::filesystem::path& dir, std::string& error) const;
  const std::map<std::string, Sex>& All() const { return sexes_; }

 private:
  std::map<std::string, Sex> sexes_;
};

// A bird's sex: the cards' slot, else what was answered; contradiction set when the two differ
// (or the cards name it on both slots).
Sex SexOfBird(const std::string& key, const CardSexes& cards, const RememberedSexes& remembered,
              bool* contradiction = nullptr);
