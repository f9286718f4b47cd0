/*
 * Opens the bird base first, then reads settings and names, because gathering the pedigree needs
 * all three; a missing base or a pedigree error returns nullopt, so a caller never gets
 * half-filled records.
 */
#include "genetics/carrier_records.h"

#include "shell/screen_files.h"
#include "shell/screenkit.h"

std::optional<CarrierRecords> ReadCarrierRecords(Program& p, int row,
                                                 const std::vector<std::string>& asked) {
  PrintAt(p, row, 21, "Calculando... Espera un momento, por favor.");
  // Presented at once, so the notice is visible while the reading below runs.
  p.console.Present();
  std::shared_ptr<const BirdBaseReader> base = OpenBirdBaseFor(p, nullptr, false);
  if (!base) return std::nullopt;
  CarrierRecords r{
      ReadGeneticsSettings(p.dir).settings, base, BirdNames::OfDataDirectory(p.dir), {}};
  r.pedigree = GatherColourPedigree(p.dir, *base, r.names, r.settings, asked);
  if (!r.pedigree.error.empty()) {
    ShowFailure(p, r.pedigree.error);
    return std::nullopt;
  }
  return r;
}
