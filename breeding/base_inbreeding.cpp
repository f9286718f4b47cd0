/*
 * Gives the inbreeding of the birds of a base and the kinship of pairs, using stored F values so
 * that a pair costs one walk over its ancestors. The shelf answers from memory while folder and
 * file identity match; otherwise Open tries the kept file, and failing that works the pedigree out
 * and writes it. A kept file that fails a check counts as absent. The kinship sums depend on a
 * parent having a lower generation number than its young, which sets the order in which birds are
 * visited.
 */
#include "breeding/base_inbreeding.h"

#include <cstdint>
#include <cstring>

#include "data/record_file.h"

namespace fs = std::filesystem;

namespace {

// Changing Header, or the order or types of the arrays after it, calls for another value here:
// otherwise an old file of the same length could be taken for a new one.
constexpr char kMagic[8] = {'Z', 'O', 'R', 'V', 'E', 'L', 'F', '1'};

// What heads the file: the base it was made from and how many records and birds follow.
struct Header {
  // Eight characters and six 8-byte numbers, 56 bytes without padding. They are written as they
  // lie in memory, so the file follows the byte order of the machine.
  char magic[8];
  uint64_t device, inode, size;
  int64_t modified;
  uint64_t records, nodes;
};

template <typename T>
size_t BytesOf(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}

}  // namespace

// The answer is also -1 when the record lies beyond the table, or when its own entry in the table
// is -1.
int BaseInbreeding::NodeOf(const BirdBaseReader& base, std::string_view key) const {
  const long record = base.IndexOf(key);
  if (record < 0 || static_cast<size_t>(record) >= p_.nodeOfRecord.size()) return -1;
  return p_.nodeOfRecord[static_cast<size_t>(record)];
}

// An unknown parent is passed as F = -1, which suits the standard variance 1/2 - (Fs + Fd)/4: two
// unknown parents give 1, and one unknown with the other at F = 0 gives 3/4.
double BaseInbreeding::Mendelian(size_t node) const {
  const int s = p_.sire[node], d = p_.dam[node];
  const double fs = s < 0 ? -1 : p_.f[static_cast<size_t>(s)];
  const double fd = d < 0 ? -1 : p_.f[static_cast<size_t>(d)];
  return MendelianVariance(fs, fd);
}

// The caller passes l filled with zeros, one entry per node, and an empty touched. Each step up
// halves the share: a parent gets 1/2, a grandparent 1/4, and a grandparent reached through both
// parents 1/4 + 1/4 = 1/2.
void BaseInbreeding::Contributions(int node, std::vector<double>& l,
                                   std::vector<int>& touched) const {
  // A generation at a time from the node up: every bird is done before its parents, which are of
  // an earlier generation.
  const int top = p_.generation[static_cast<size_t>(node)];
  std::vector<std::vector<int>> byGeneration(static_cast<size_t>(top) + 1);
  l[static_cast<size_t>(node)] = 1;
  touched.push_back(node);
  byGeneration[static_cast<size_t>(top)].push_back(node);
  for (int g = top; g >= 0; --g)
    for (const int bird : byGeneration[static_cast<size_t>(g)]) {
      const double half = l[static_cast<size_t>(bird)] / 2;
      for (const int parent :
           {p_.sire[static_cast<size_t>(bird)], p_.dam[static_cast<size_t>(bird)]}) {
        if (parent < 0) continue;
        double& lp = l[static_cast<size_t>(parent)];
        // Zero means not reached yet, so a bird enters the lists once however many paths lead to
        // it; later paths just add to its share. It joins the list of a lower generation, never
        // the one being walked.
        if (lp == 0) {
          touched.push_back(parent);
          byGeneration[static_cast<size_t>(p_.generation[static_cast<size_t>(parent)])].push_back(
              parent);
        }
        lp += half;
      }
    }
}

double BaseInbreeding::Kinship(int a, int b) const {
  if (a < 0 || b < 0) return 0;
  // A bird with itself: 1/2 when its F is 0, more when it is inbred.
  if (a == b) return (1 + Inbreeding(a)) / 2;
  // A of a and b is the sum over their common ancestors of L_a L_b D.
  std::vector<double> la(p_.Size(), 0), lb(p_.Size(), 0);
  std::vector<int> ta, tb;
  Contributions(a, la, ta);
  Contributions(b, lb, tb);
  // A bird missing from either list has a zero share on that side and adds nothing, so the shorter
  // list is enough. For full siblings whose two parents have no known parents, each parent adds
  // 1/2 * 1/2 * 1 = 1/4; the sum is 1/2 and the kinship 1/4.
  const std::vector<int>& fewer = ta.size() < tb.size() ? ta : tb;
  double sum = 0;
  for (const int j : fewer)
    sum +=
        la[static_cast<size_t>(j)] * lb[static_cast<size_t>(j)] * Mendelian(static_cast<size_t>(j));
  return sum / 2;
}

// Works out one hen's relationship with all the listed birds at once, then picks the males from
// it. Rows and columns of unknown birds keep their 0.
std::vector<std::vector<double>> BaseInbreeding::KinshipTable(const std::vector<int>& males,
                                                              const std::vector<int>& hens) const {
  std::vector<std::vector<double>> f(males.size(), std::vector<double>(hens.size(), 0));
  // The candidates' ancestors, youngest first (Colleau's column goes up them, then down).
  std::vector<char> in(p_.Size(), 0);
  std::vector<int> birds;
  for (const auto* group : {&males, &hens})
    for (const int b : *group)
      if (b >= 0 && !in[static_cast<size_t>(b)]) {
        in[static_cast<size_t>(b)] = 1;
        birds.push_back(b);
      }
  // The list grows while it is walked, so it is indexed: push_back may move the elements and would
  // leave iterators dangling. The marks in "in" keep a shared ancestor from being added twice.
  for (size_t k = 0; k < birds.size(); ++k)
    for (const int parent :
         {p_.sire[static_cast<size_t>(birds[k])], p_.dam[static_cast<size_t>(birds[k])]})
      if (parent >= 0 && !in[static_cast<size_t>(parent)]) {
        in[static_cast<size_t>(parent)] = 1;
        birds.push_back(parent);
      }
  // In this order the first sweep meets each bird before its parents, and the same list read
  // backwards meets the parents first.
  std::stable_sort(birds.begin(), birds.end(), [&](int a, int b) {
    return p_.generation[static_cast<size_t>(a)] > p_.generation[static_cast<size_t>(b)];
  });
  std::vector<double> v(p_.Size(), 0), mendelian(p_.Size(), 0);
  for (const int b : birds) mendelian[static_cast<size_t>(b)] = Mendelian(static_cast<size_t>(b));
  for (size_t h = 0; h < hens.size(); ++h) {
    if (hens[h] < 0) continue;
    // Only birds in this list ever receive a value, so clearing these is enough to reuse v for the
    // next hen.
    for (const int b : birds) v[static_cast<size_t>(b)] = 0;
    v[static_cast<size_t>(hens[h])] = 1;
    for (const int b : birds) {
      const double x = v[static_cast<size_t>(b)];
      if (x == 0) continue;
      for (const int parent : {p_.sire[static_cast<size_t>(b)], p_.dam[static_cast<size_t>(b)]})
        if (parent >= 0) v[static_cast<size_t>(parent)] += x / 2;
    }
    // After the upward sweep v holds each ancestor's share in the hen. Weighted by the variances
    // and carried down from parents to young, it becomes her relationship with each bird. For a
    // full brother with unknown grandparents: each parent holds 1/2 * 1 = 1/2, he gets 1/4 + 1/4 =
    // 1/2, and the table 1/4, as Kinship gives.
    for (const int b : birds) v[static_cast<size_t>(b)] *= mendelian[static_cast<size_t>(b)];
    for (auto i = birds.rbegin(); i != birds.rend(); ++i) {
      double half = 0;
      for (const int parent : {p_.sire[static_cast<size_t>(*i)], p_.dam[static_cast<size_t>(*i)]})
        if (parent >= 0) half += v[static_cast<size_t>(parent)] / 2;
      v[static_cast<size_t>(*i)] += half;
    }
    for (size_t m = 0; m < males.size(); ++m)
      if (males[m] >= 0) f[m][h] = v[static_cast<size_t>(males[m])] / 2;
  }
  return f;
}

std::shared_ptr<const BaseInbreeding> BaseInbreeding::Read(const fs::path& dir,
                                                           const BirdBaseReader& base) {
  const auto path = DataFilePath(dir, kBaseInbreedingFile);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return nullptr;
  // Read straight into the pedigree's parts: the file is never held twice.
  RecordFile file(*path, 1);
  Header h;
  // The file is opened with records of one byte, so Count() is its length in bytes and ReadBlock
  // takes byte positions counted from 1.
  if (!file.IsOpen() || file.Count() < static_cast<long>(sizeof h) ||
      !file.ReadBlock(1, sizeof h, &h))
    return nullptr;
  // The base must have an identity here; Open checks that before calling.
  const FileIdentity& id = *base.Identity();
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.device != id.device ||
      h.inode != id.inode || h.size != id.size || h.modified != id.modified ||
      h.records != base.Count() || h.nodes > h.records)
    return nullptr;
  const size_t records = h.records, nodes = h.nodes;
  // 4 bytes per record and 25 per node: with 10 records and 8 nodes, 56 + 40 + 200 = 296. The
  // length is compared before the arrays are sized, so a cut-off file is dropped without
  // allocating them.
  const size_t expected = sizeof(Header) + records * sizeof(int32_t) +
                          nodes * (sizeof(uint32_t) + 3 * sizeof(int32_t) + sizeof(double) + 1);
  if (static_cast<size_t>(file.Count()) != expected) return nullptr;
  BasePedigree p;
  p.nodeOfRecord.resize(records);
  p.recordOfNode.resize(nodes);
  p.sire.resize(nodes);
  p.dam.resize(nodes);
  p.generation.resize(nodes);
  p.f.resize(nodes);
  p.loop.resize(nodes);
  long at = sizeof(Header) + 1;
  // Reads the next array and moves on by its length. The order of the calls below must be that of
  // Write. An empty array counts as read, without touching the file.
  const auto take = [&](auto& v) {
    const long n = static_cast<long>(BytesOf(v));
    const bool read = n == 0 || file.ReadBlock(at, n, v.data());
    at += n;
    return read;
  };
  if (!take(p.nodeOfRecord) || !take(p.recordOfNode) || !take(p.sire) || !take(p.dam) ||
      !take(p.generation) || !take(p.f) || !take(p.loop))
    return nullptr;
  // A damaged file is worked out again, never followed out of bounds: parents are older birds.
  const auto node = [&](int32_t k) { return k >= -1 && k < static_cast<int64_t>(nodes); };
  for (const int32_t k : p.nodeOfRecord)
    if (!node(k)) return nullptr;
  for (size_t k = 0; k < nodes; ++k) {
    if (p.recordOfNode[k] >= records || !node(p.sire[k]) || !node(p.dam[k]) || p.generation[k] < 0)
      return nullptr;
    // A strictly lower generation also rules out a loop in the stored links. The range test above
    // must come first, because parent is used as an index here.
    for (const int32_t parent : {p.sire[k], p.dam[k]})
      if (parent >= 0 && p.generation[static_cast<size_t>(parent)] >= p.generation[k])
        return nullptr;
  }
  auto kept = std::make_shared<BaseInbreeding>(std::move(p), id);
  kept->fromFile_ = true;
  return kept;
}

void BaseInbreeding::Write(const fs::path& dir) const {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.device = identity_.device;
  h.inode = identity_.inode;
  h.size = identity_.size;
  h.modified = identity_.modified;
  h.records = p_.nodeOfRecord.size();
  h.nodes = p_.Size();
  std::string error;
  // A folder that takes no file only costs the work again next time.
  ReplaceDataFileWith(
      dir, kBaseInbreedingFile,
      [&](const ChunkWriter& write) {
        // This order is the file's layout, which Read follows. The chain stops at the first write
        // that fails.
        return write(&h, sizeof h) && write(p_.nodeOfRecord.data(), BytesOf(p_.nodeOfRecord)) &&
               write(p_.recordOfNode.data(), BytesOf(p_.recordOfNode)) &&
               write(p_.sire.data(), BytesOf(p_.sire)) && write(p_.dam.data(), BytesOf(p_.dam)) &&
               write(p_.generation.data(), BytesOf(p_.generation)) &&
               write(p_.f.data(), BytesOf(p_.f)) && write(p_.loop.data(), BytesOf(p_.loop));
      },
      error);
}

std::shared_ptr<const BaseInbreeding> BaseInbreeding::Open(const fs::path& dir,
                                                           const BirdBaseReader& base,
                                                           Progress* progress, size_t computeUpTo) {
  if (base.Failed()) return nullptr;
  if (base.Identity())
    if (auto kept = Read(dir, base)) return kept;
  // The limit applies to the computing alone: a larger base with a valid kept file has already
  // been answered above.
  if (base.Count() > computeUpTo) return nullptr;
  BasePedigree pedigree = PedigreeOfEveryBird(base, 0, InbreedingMethod::Cheaper, progress);
  if (pedigree.stopped) return nullptr;
  auto worked = std::make_shared<BaseInbreeding>(std::move(pedigree),
                                                 base.Identity().value_or(FileIdentity{}));
  // Asked after the computing, which can take long: a result from a base altered meanwhile is
  // returned but not filed under the old identity.
  if (base.Identity() && !base.Changed()) worked->Write(dir);
  return worked;
}

std::shared_ptr<const BaseInbreeding> BaseInbreedingShelf::Open(const fs::path& dir,
                                                                const BirdBaseReader& base,
                                                                Progress* progress,
                                                                size_t computeUpTo) {
  // A base without an identity never matches, since nothing could tell whether it is still the
  // same file.
  if (kept_ && dir == dir_ && base.Identity() && identity_ == base.Identity()) return kept_;
  auto opened = BaseInbreeding::Open(dir, base, progress, computeUpTo);
  if (base.Identity() && opened) {
    kept_ = opened;
    dir_ = dir;
    identity_ = base.Identity();
  } else {
    // What was held belonged to another base or state, so it is let go. Callers who still have the
    // pointer keep their copy alive.
    kept_.reset();
  }
  return opened;
}
