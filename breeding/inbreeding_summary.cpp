/*
 * Works out F, the generations behind it and the common ancestors' shares, for one bird or for the
 * young of a pair, and words them in Spanish. SummarizeInbreeding takes F from the kept
 * BaseInbreeding when it can and otherwise loads a Pedigree; the ancestors are listed from a
 * Pedigree either way, a shorter one when the whole is too deep. Read the outcome first:
 * SummaryFailure words a failure, SummaryLines and CommonAncestorsLine a worked summary.
 * InbreedingOfYoung is a lighter path to F alone.
 */
#include "breeding/inbreeding_summary.h"

#include "breeding/base_inbreeding.h"
#include "breeding/kinship.h"
#include "data/text_field.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

// F and the generations from the F kept for the base; false when a bird is missing or on a loop
// (the pedigree then tells which).
bool FromKeptInbreeding(const BirdBaseReader& base, const std::vector<std::string>& keys,
                        const BaseInbreeding& kept, InbreedingSummary& out) {
  // All keys are resolved before out is touched, so a false return leaves it as it was for the
  // caller to fill from a loaded pedigree.
  std::vector<int> nodes;
  for (const std::string& k : keys) {
    const int node = kept.NodeOf(base, k);
    if (node < 0 || kept.OnALoop(node)) return false;
    nodes.push_back(node);
  }
  for (const std::string& k : keys) {
    const BirdRecord& r = base.At(static_cast<size_t>(base.IndexOf(k)));
    out.keys.push_back(Trimmed(r.birdKey));
    out.varieties.push_back(Trimmed(r.variety));
  }
  if (keys.size() == 2) {
    // The F of young is the kinship of their parents, who are themselves the first generation: a
    // male with 2 generations and a hen with none give 3.
    out.f = kept.Kinship(nodes[0], nodes[1]);
    out.generations = 1 + std::max(kept.Generation(nodes[0]), kept.Generation(nodes[1]));
  } else {
    out.f = kept.Inbreeding(nodes[0]);
    out.generations = kept.Generation(nodes[0]);
  }
  return true;
}

}  // namespace

InbreedingSummary SummarizeInbreeding(const BirdBaseReader& base,
                                      const std::vector<std::string>& keys, int generations,
                                      const BaseInbreeding* kept) {
  InbreedingSummary out;
  const bool pair = keys.size() == 2;
  // N generations of the bird's pedigree; of the young's for a pair, whose first generation the
  // male and the hen are.
  const auto depth = [&](int n) { return n == 0 ? -1 : pair ? n - 1 : n; };
  const auto parents = [&](const Pedigree& p) {
    const int first = p.NodeOf(keys[0]);
    return pair ? std::pair{first, p.NodeOf(keys[1])} : std::pair{p.Sire(first), p.Dam(first)};
  };
  Pedigree pedigree;
  // The kept F rests on the whole pedigree, so a request for a set number of generations cannot
  // use it.
  const bool fromKept = kept && generations == 0 && FromKeptInbreeding(base, keys, *kept, out);
  // The whole pedigree is read only when nothing kept says its F, or when it is short enough for
  // its common ancestors to be listed whole.
  if (!fromKept || out.generations <= kCommonAncestorGenerations) {
    if (!pedigree.Load(base, keys, depth(generations), out.error)) {
      out.outcome = InbreedingSummary::Loop;
      out.loopKey = pedigree.LoopKey();
      return out;
    }
  }
  if (!fromKept) {
    std::vector<int> nodes;
    for (const std::string& k : keys) {
      nodes.push_back(pedigree.NodeOf(k));
      if (nodes.back() < 0) {
        out.outcome = InbreedingSummary::NotInBase;
        out.missingKey = k;
        return out;
      }
      out.keys.push_back(pedigree.KeyOf(nodes.back()));
      out.varieties.push_back(pedigree.VarietyOf(nodes.back()));
    }
    const auto [sire, dam] = parents(pedigree);
    out.f = pedigree.Kinship(sire, dam);
    out.generations =
        pair ? 1 + pedigree.GenerationsUsed({sire, dam}) : pedigree.GenerationsUsed(nodes);
  }
  Pedigree near;
  // This test has to agree with the one that decided on loading pedigree above: with a kept F,
  // pedigree is loaded only when whole is true.
  const bool whole = out.generations <= kCommonAncestorGenerations;
  if (!whole) {
    out.commonGenerations = kCommonAncestorGenerations;
    // F stays that of the deeper pedigree while the shares come from this one, so they need not
    // add up to it. For a pair the 6 generations become a depth of 5.
    if (!near.Load(base, keys, depth(kCommonAncestorGenerations), out.error)) {
      out.outcome = InbreedingSummary::Loop;
      return out;
    }
  }
  const Pedigree& listed = whole ? pedigree : near;
  const auto [s, d] = parents(listed);
  if (s >= 0 && d >= 0)
    for (const auto& c : listed.CommonAncestors(s, d))
      out.common.push_back({listed.KeyOf(c.ancestor), listed.VarietyOf(c.ancestor), c.value});
  return out;
}

namespace {

// " de las últimas 6 generaciones" when the shares cover only the last generations.
std::string LastGenerations(const InbreedingSummary& s) {
  return s.commonGenerations
             ? Tx(" de las últimas ") + std::to_string(s.commonGenerations) + Tx(" generaciones")
             : std::string();
}

}  // namespace

// Tells a pair by the number of birds found, so a summary that stopped at a missing hen would read
// as a single bird: check the outcome before calling.
InbreedingLines SummaryLines(const InbreedingSummary& s, const BirdNames& names) {
  InbreedingLines out;
  const bool pair = s.keys.size() == 2;
  const auto name = [&](size_t i) { return names.Name(s.keys[i], s.varieties[i]); };
  if (pair) {
    out.birds = {Tx("Macho: ") + name(0), Tx("Hembra: ") + name(1)};
    out.f = Tx("Coeficiente de consanguinidad de sus crías (F): ") + PercentText(s.f);
  } else if (!s.keys.empty()) {
    out.birds = {Tx("Pájaro: ") + name(0)};
    out.f = Tx("Coeficiente de consanguinidad (F): ") + PercentText(s.f);
  }
  out.marked = IsMarked(s.f);
  out.generations = Tx("Generaciones de pedigrí usadas: ") + std::to_string(s.generations);
  out.reference = InbreedingReference();
  out.common = s.common.empty()
                   ? Tx("No hay antepasados comunes") + LastGenerations(s) + "."
                   : Tx("Antepasados comunes") + LastGenerations(s) + Tx(" y su aportación:");
  for (const AncestorShare& a : s.common)
    out.shares.push_back({names.Name(a.key, a.variety), PercentText(a.share)});
  return out;
}

// These are 1/4, 1/8 and 1/16, for shared ancestors that are not inbred themselves. The last
// equals kInbreedingMark, so a change of the mark should be weighed against this text.
std::string InbreedingReference() {
  return Tx("F de las crías de hermanos 25 %, de medio hermanos 12,5 %, de primos 6,25 %");
}

std::string CommonAncestorsLine(const InbreedingSummary& s, const BirdNames& names, size_t most) {
  if (s.common.empty()) return Tx("No hay antepasados comunes") + LastGenerations(s) + ".";
  std::string text = Tx("Antepasados comunes") + LastGenerations(s) + ": ";
  // The shares run from the largest down, so the cut drops the smallest: with 5 ancestors and most
  // at 3, three are written and "; ..." follows.
  for (size_t i = 0; i < s.common.size() && i < most; ++i)
    text += (i ? "; " : "") + names.Name(s.common[i].key) + " " + PercentText(s.common[i].share);
  if (s.common.size() > most) text += "; ...";
  return text;
}

std::string SummaryFailure(const InbreedingSummary& s, const BirdNames& names) {
  // A loop met while loading the shorter pedigree leaves loopKey empty, and the text in error
  // serves instead. Any outcome but Loop is worded as a missing bird, so call this only after a
  // failure.
  if (s.outcome == InbreedingSummary::Loop)
    return s.loopKey.empty() ? s.error : LoopText(names.Name(s.loopKey));
  return Tx("El pájaro ") + names.Name(s.missingKey) +
         Tx(" no está en la base general de pájaros; si es nuevo, regenera la base.");
}

YoungInbreeding InbreedingOfYoung(const BirdBaseReader& base, const std::string& male,
                                  const std::string& hen, const BaseInbreeding* kept) {
  YoungInbreeding y;
  std::vector<std::string> keys;
  for (const std::string& k : {male, hen})
    if (!k.empty()) keys.push_back(k);
  if (keys.empty()) return y;
  int m = -1, h = -1;
  if (kept) {
    m = male.empty() ? -1 : kept->NodeOf(base, male);
    h = hen.empty() ? -1 : kept->NodeOf(base, hen);
    // Either node may be -1 here, for an empty key or a bird not found, so OnALoop has to accept
    // that.
    if (kept->OnALoop(m) || kept->OnALoop(h)) {
      y.outcome = YoungInbreeding::Loop;
      return y;
    }
  }
  Pedigree pedigree;
  if (!kept) {
    std::string error;
    if (!pedigree.Load(base, keys, -1, error)) {
      y.outcome = YoungInbreeding::Loop;
      return y;
    }
    m = pedigree.NodeOf(male);
    h = pedigree.NodeOf(hen);
  }
  // One parent found is enough to go on: pedigree.Kinship gives 0 when the other is unknown, and
  // the outcome is Known with an F of 0.
  if (m < 0 && h < 0) {
    y.outcome = YoungInbreeding::NoPedigree;
    return y;
  }
  y.outcome = YoungInbreeding::Known;
  y.f = kept ? kept->Kinship(m, h) : pedigree.Kinship(m, h);
  return y;
}

std::string YoungInbreedingValue(const YoungInbreeding& y) {
  switch (y.outcome) {
    case YoungInbreeding::Known:
      return PercentText(y.f);
    case YoungInbreeding::NoPedigree:
      return Tx("sin pedigrí");
    case YoungInbreeding::Loop:
      return Tx("ciclo");
    default:
      return {};
  }
}
