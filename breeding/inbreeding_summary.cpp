#include "breeding/inbreeding_summary.h"

#include "breeding/kinship.h"

InbreedingSummary SummarizeInbreeding(const BirdBaseReader& base,
                                      const std::vector<std::string>& keys, int generations) {
  InbreedingSummary out;
  const bool pair = keys.size() == 2;
  // N generations of the bird's pedigree; of the young's for a pair, whose first generation the
  // male and the hen are.
  const auto depth = [&](int n) { return n == 0 ? -1 : pair ? n - 1 : n; };
  Pedigree pedigree;
  if (!pedigree.Load(base, keys, depth(generations), out.error)) {
    out.outcome = InbreedingSummary::Loop;
    return out;
  }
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
  const auto parents = [&](const Pedigree& p) {
    const int first = p.NodeOf(keys[0]);
    return pair ? std::pair{first, p.NodeOf(keys[1])} : std::pair{p.Sire(first), p.Dam(first)};
  };
  const auto [sire, dam] = parents(pedigree);
  out.f = pedigree.Kinship(sire, dam);
  out.generations =
      pair ? 1 + pedigree.GenerationsUsed({sire, dam}) : pedigree.GenerationsUsed(nodes);
  Pedigree near;
  const bool whole = out.generations <= kCommonAncestorGenerations;
  if (!whole) {
    out.commonGenerations = kCommonAncestorGenerations;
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
