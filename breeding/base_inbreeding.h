// Every bird's F worked out once for a base and kept beside it, tied to the base file it was made
// from (device, inode, size and time): a pair card, the Consanguinidad screen, the certificate,
// the pair report and the plan's table then cost one kinship each, linear in the pedigree,
// instead of the F of the whole pedigree again. A base that changed is worked out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "breeding/kinship.h"
#include "data/bird_base_reader.h"
#include "data/progress.h"

constexpr const char* kBaseInbreedingFile = "zorvel-consanguinidad.dat";

class BaseInbreeding {
 public:
  // From the file when it was made from this very base, else worked out and written there (a
  // folder that takes no file gets it worked out all the same), telling progress how far it is.
  // Null for a base that failed, for one of more records than computeUpTo that has no such file,
  // and when progress asked to stop.
  static std::shared_ptr<const BaseInbreeding> Open(const std::filesystem::path& dir,
                                                    const BirdBaseReader& base,
                                                    Progress* progress = nullptr,
                                                    size_t computeUpTo = SIZE_MAX);
  // The same worked out in memory, nothing read or written.
  explicit BaseInbreeding(BasePedigree pedigree, FileIdentity identity = {})
      : p_(std::move(pedigree)), identity_(identity) {}

  // The bird of a key of base (its first record); -1 when the base lacks it.
  int NodeOf(const BirdBaseReader& base, std::string_view key) const;
  double Inbreeding(int node) const { return node < 0 ? 0 : p_.f[static_cast<size_t>(node)]; }
  // On a loop of the pedigree, or descending from one: no F.
  bool OnALoop(int node) const { return node >= 0 && p_.loop[static_cast<size_t>(node)]; }
  int Generation(int node) const { return node < 0 ? 0 : p_.generation[static_cast<size_t>(node)]; }
  // The coefficient of kinship of two birds (-1 is an unknown one): the F of their young.
  double Kinship(int a, int b) const;
  // The kinship of every male with every hen (-1: unknown birds), one pass over their ancestors
  // for each hen: f[male][hen].
  std::vector<std::vector<double>> KinshipTable(const std::vector<int>& males,
                                                const std::vector<int>& hens) const;
  const BasePedigree& Pedigree() const { return p_; }
  // It was read from the file, not worked out.
  bool FromFile() const { return fromFile_; }

 private:
  // The contributions of node's ancestors to its genes, from the node up; touched lists the
  // nodes given one.
  void Contributions(int node, std::vector<double>& l, std::vector<int>& touched) const;
  double Mendelian(size_t node) const;
  static std::shared_ptr<const BaseInbreeding> Read(const std::filesystem::path& dir,
                                                    const BirdBaseReader& base);
  void Write(const std::filesystem::path& dir) const;

  BasePedigree p_;
  FileIdentity identity_;
  bool fromFile_ = false;
};

// The F of the base as last opened in a run, kept while the base is the same file.
class BaseInbreedingShelf {
 public:
  std::shared_ptr<const BaseInbreeding> Open(const std::filesystem::path& dir,
                                             const BirdBaseReader& base,
                                             Progress* progress = nullptr,
                                             size_t computeUpTo = SIZE_MAX);
  void Forget() { kept_.reset(); }

 private:
  std::shared_ptr<const BaseInbreeding> kept_;
  std::filesystem::path dir_;
  std::optional<FileIdentity> identity_;
};
