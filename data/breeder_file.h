// "CRIADOR.DAT": the operations on the breeder file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/breeder_record.h"

constexpr const char* kBreederFile = "CRIADOR.DAT";

enum FindResult { BreederNotFound = 0, BreederFound = 1, BreederFileFailed = -1 };
// Trimmed comparison, case included. On found, current holds the record; otherwise it holds the
// file's last record (unchanged when the file is empty). A file that cannot be read is a failure
// with its reason, never an unknown breeder.
FindResult FindBreeder(const std::filesystem::path& dir, std::string_view number,
                       BreederRecord& current, std::string& error);
// The same, comparing the numbers upper-cased: for a number stored in lower case.
FindResult FindBreederIgnoringCase(const std::filesystem::path& dir, std::string_view number,
                                   BreederRecord& current, std::string& error);
// Field comparison of the 4-character numbers; record left as it was when none matches.
// Returns 1 when a record was loaded, 0 when none has the number.
int LoadBreeder(const std::filesystem::path& dir, BreederRecord& record);
// Rewrites the first record with the same number, or appends. False, with error, on failure.
bool SaveBreeder(const std::filesystem::path& dir, const BreederRecord& record, std::string& error);
bool AppendBreeder(const std::filesystem::path& dir, const BreederRecord& record,
                   std::string& error);
// Rewrites the record that was read from place n: there when it still holds what was read,
// otherwise at the first record with the number it had (the file changed meanwhile). False,
// with the reason, when it is no longer in the file: nothing is then written.
bool RewriteBreeder(const std::filesystem::path& dir, long n, const BreederRecord& asRead,
                    const BreederRecord& changed, std::string& error);
// Replaces only the stored working year of the first record with the same number.
bool SaveWorkingYear(const std::filesystem::path& dir, const BreederRecord& record,
                     std::string& error);

// Removes record k; the file as it was is kept as "CRIADOR.BAK". False, with the reason, on a
// failure, which leaves the breeder file as it was.
bool DeleteBreeder(const std::filesystem::path& dir, long k, std::string& error);

// Every whole record of the file, in order; false when it could not be read.
bool ReadAllBreeders(const std::filesystem::path& dir, std::vector<BreederRecord>& out,
                     std::string& error);
