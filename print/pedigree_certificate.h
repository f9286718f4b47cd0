// The pedigree certificate on A4 across: the bird and four generations of its ancestors, "Padre"
// and "Madre" on the first branches, each ancestor met more than once marked alike in each of
// its boxes, F with the common ancestors' shares, and lines for the breeder's signature and club.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "breeding/inbreeding_summary.h"
#include "breeding/kinship.h"
#include "data/bird_name.h"

struct PedigreeHeading {
  std::string breeder;           // number, and name and surnames when enrolled (UTF-8)
  std::string date;              // dd/mm/aaaa
  BirdNames names;               // how each bird is written
  InbreedingSummary inbreeding;  // the bird's F and its common ancestors
};

// The heading of a bird's certificate: its breeder as enrolled, today's date, its F and common
// ancestors.
PedigreeHeading CertificateHeading(const std::filesystem::path& dir, const BirdBaseReader& base,
                                   const BirdNames& names, const std::string& key,
                                   const BaseInbreeding* kept = nullptr);

// The certificate's PDF; false, with the reason in Spanish, when it could not be made.
bool PedigreeCertificatePdf(const Pedigree& pedigree, int bird, const PedigreeHeading& heading,
                            std::string& pdf, std::string& error);
// The same as text lines (code page 437), for a printer that takes text.
std::vector<std::string> PedigreeCertificateLines(const Pedigree& pedigree, int bird,
                                                  const PedigreeHeading& heading);
