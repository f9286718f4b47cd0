/*
 * Lays out a bird's pedigree of four generations of ancestors, either as a one-page PDF or as
 * plain text lines. CertificateHeading gathers the date, the breeder and the inbreeding summary,
 * and both outputs take that heading. Each then fills the same numbered boxes from the pedigree
 * and letters the ancestors that occur more than once, so the two agree on places and marks.
 * Stored text is in code page 437: the PDF needs it converted to UTF-8, while the text lines are
 * returned in code page 437.
 */
#include "print/pedigree_certificate.h"

#include <ctime>
#include <map>
#include <vector>

#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "print/pdf_document.h"
#include "text/cp437.h"

namespace {

constexpr double kWidth = kA4Long, kHeight = kA4Short;  // A4 across
// Five columns 160 points apart start at 24, so the last box ends at 24 + 4 * 160 + 150 = 814,
// inside the page's 841.89. The 10 points between a box and the next column hold the brackets.
constexpr double kTop = 112, kBottom = 540, kLeft = 24, kColumn = 160, kBoxWidth = 150;
// Generations 0 to 4 take 1 + 2 + 4 + 8 + 16 = 31 boxes, and index 0 stays empty.
constexpr int kBoxes = 32;  // heap numbering: node k's father is 2k, its mother 2k + 1; 1 the bird

std::string Utf8(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

// Sets the font on each call, so no text depends on what was drawn before it.
void Text(PdfDocument& doc, double x, double y, double size, const std::string& utf8,
          bool bold = false) {
  doc.SetFont(bold ? PdfDocument::Font::SansBold : PdfDocument::Font::Sans, size);
  doc.Text(x, y, utf8);
}

// Going upwards guarantees that box k / 2 is filled before its parents are asked for. Box 5, for
// example, is the dam of box 2: the father's mother. An unknown bird is -1 and is passed on to
// Sire and Dam as it is.
std::vector<int> Boxes(const Pedigree& pedigree, int bird) {
  std::vector<int> nodes(kBoxes, -1);
  nodes[1] = bird;
  for (int k = 2; k < kBoxes; ++k)
    nodes[k] = k % 2 == 0 ? pedigree.Sire(nodes[k / 2]) : pedigree.Dam(nodes[k / 2]);
  return nodes;
}

// The ancestors met in more than one box, each with its letter: what the breeder's eye seeks.
std::map<int, char> RepeatedAncestors(const std::vector<int>& nodes) {
  std::map<int, int> seen;
  for (int k = 2; k < kBoxes; ++k)
    if (nodes[k] >= 0) ++seen[nodes[k]];
  std::map<int, char> marks;
  // Letters follow box order, nearest generation first. The 30 ancestor boxes hold at most 15
  // different birds that repeat, so the letters reach O at the furthest.
  char next = 'A';
  for (int k = 2; k < kBoxes; ++k)
    if (nodes[k] >= 0 && seen[nodes[k]] > 1 && !marks.count(nodes[k]) && next <= 'Z')
      marks[nodes[k]] = next++;
  return marks;
}

}  // namespace

PedigreeHeading CertificateHeading(const std::filesystem::path& dir, const BirdBaseReader& base,
                                   const BirdNames& names, const std::string& key,
                                   const BaseInbreeding* kept) {
  PedigreeHeading h{names.Split(key).breeder, {}, names, SummarizeInbreeding(base, {key}, 0, kept)};
  char today[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%d/%m/%Y", &local);
  h.date = today;
  BreederRecord breeder{};
  std::string error;
  const auto file = DataFilePath(dir, kBreederFile);
  // With the error code, exists reports a failure without throwing. If the file or the breeder is
  // not found, the heading keeps just the breeder part of the key.
  std::error_code ec;
  if (file && std::filesystem::exists(*file, ec) &&
      FindBreederIgnoringCase(dir, ToUpper(h.breeder), breeder, error) == BreederFound)
    h.breeder += " " + Trimmed(breeder.name) + " " + Trimmed(breeder.surnames);
  // Converted once, after the stored names are joined on. Both outputs use heading.breeder as
  // UTF-8 and must not convert it again.
  h.breeder = Utf8(h.breeder);
  return h;
}

bool PedigreeCertificatePdf(const Pedigree& pedigree, int bird, const PedigreeHeading& heading,
                            std::string& pdf, std::string& error) {
  PdfDocument doc(kWidth, kHeight);
  Text(doc, kLeft, 36, 18, "Certificado de pedigrí", true);
  Text(doc, kLeft, 54, 10,
       "Pájaro: " + Utf8(heading.names.Name(pedigree.KeyOf(bird), pedigree.VarietyOf(bird))));
  Text(doc, kLeft, 67, 10, "Criador: " + heading.breeder);
  Text(doc, kLeft, 80, 10, Utf8(SummaryLines(heading.inbreeding, heading.names).f));
  Text(doc, kLeft, 93, 8, Utf8(CommonAncestorsLine(heading.inbreeding, heading.names, 6)));
  Text(doc, kWidth - 170, 36, 10, "Fecha: " + heading.date);

  const std::vector<int> nodes = Boxes(pedigree, bird);
  const std::map<int, char> marks = RepeatedAncestors(nodes);
  doc.SetLineWidth(0.6);
  for (int k = 1; k < kBoxes; ++k) {
    // The generation is the position of k's highest bit, and the slot is what remains. Box 5 gives
    // generation 2 and slot 1 of 4.
    int generation = 0;
    while ((2 << generation) <= k) ++generation;
    const int slots = 1 << generation, slot = k - slots;
    const double slotHeight = (kBottom - kTop) / slots;
    // The last generation has 428 / 16 = 26.75 points per slot, too little for the usual 34, so
    // its boxes shrink to 23.75.
    const double boxHeight = generation == 4 ? slotHeight - 3 : 34;
    const double x = kLeft + generation * kColumn;
    // Centring each box in its slot puts a bird midway between its parents. Box 5 has slots of 107
    // points, so y = 112 + 107 + 36.5 = 255.5.
    const double y = kTop + slot * slotHeight + (slotHeight - boxHeight) / 2;
    doc.Rectangle(x, y, kBoxWidth, boxHeight);
    if (k > 1) {  // the bracket from the child's box
      const int child = k / 2, childGeneration = generation - 1;
      const double childSlot = (kBottom - kTop) / (1 << childGeneration);
      const double cy = kTop + (child - (1 << childGeneration)) * childSlot + childSlot / 2;
      // The bracket leaves the child's right edge, turns halfway across the gap and enters this
      // box at mid-height. For box 5 it starts at x 334, y 219, turns at 339 and goes down to
      // 272.5.
      const double start = x - (kColumn - kBoxWidth), middle = x - (kColumn - kBoxWidth) / 2;
      doc.Line(start, cy, middle, cy);
      doc.Line(middle, cy, middle, y + boxHeight / 2);
      doc.Line(middle, y + boxHeight / 2, x, y + boxHeight / 2);
    }
    if (k == 2 || k == 3) Text(doc, x, y - 3, 8, k == 2 ? "Padre" : "Madre", true);
    if (nodes[k] < 0) continue;  // an unknown ancestor: an empty box
    const BirdParts parts = heading.names.Split(pedigree.KeyOf(nodes[k]));
    const double size = generation == 4 ? 6.5 : 7.5, line = size + 1.5;
    Text(doc, x + 3, y + line, size,
         Utf8(Tx("Anilla: ") + parts.ring + Tx("  Año: ") + parts.year));
    Text(doc, x + 3, y + 2 * line, size, Utf8("Criador: " + parts.breeder));
    std::string variety = pedigree.VarietyOf(nodes[k]);
    // Cut before the conversion, while one byte is still one character; cutting UTF-8 could split
    // an accented letter.
    if (variety.size() > 30) variety.resize(30);
    Text(doc, x + 3, y + 3 * line, size, Utf8("Variedad: " + variety));
    if (const auto mark = marks.find(nodes[k]); mark != marks.end())
      Text(doc, x + kBoxWidth - 14, y + line + 1, size + 2, std::string("(") + mark->second + ")",
           true);
  }
  if (!marks.empty())
    Text(doc, kLeft + 4 * kColumn - 20, kBottom + 14, 7,
         "(A), (B)...: el mismo antepasado en varias casillas");
  doc.SetLineWidth(0.5);
  Text(doc, kLeft, kHeight - 22, 9, "Firma del criador:");
  doc.Line(kLeft + 85, kHeight - 22, kLeft + 320, kHeight - 22);
  Text(doc, kLeft + 360, kHeight - 22, 9, "Club:");
  doc.Line(kLeft + 390, kHeight - 22, kWidth - kLeft, kHeight - 22);
  return doc.Finish(pdf, error);
}

std::vector<std::string> PedigreeCertificateLines(const Pedigree& pedigree, int bird,
                                                  const PedigreeHeading& heading) {
  // Indexed by box number; from box 8 on the label is the generation instead.
  static const char* const kNames[] = {"",          "Pájaro",    "Padre",     "Madre",
                                       "Abuelo p.", "Abuela p.", "Abuelo m.", "Abuela m."};
  std::vector<std::string> lines;
  // Takes UTF-8 and stores code page 437. The summary lines below are already in code page 437 and
  // so are pushed directly.
  const auto add = [&](const std::string& utf8) { lines.push_back(cp437::FromUtf8(utf8)); };
  add("        Certificado de pedigrí                          Fecha: " + heading.date);
  add("        Pájaro: " +
      Utf8(heading.names.Name(pedigree.KeyOf(bird), pedigree.VarietyOf(bird))));
  add("        Criador: " + heading.breeder);
  lines.push_back("        " + SummaryLines(heading.inbreeding, heading.names).f);
  lines.push_back("        " + CommonAncestorsLine(heading.inbreeding, heading.names, 4));
  lines.push_back("");
  const std::vector<int> nodes = Boxes(pedigree, bird);
  const std::map<int, char> marks = RepeatedAncestors(nodes);
  for (int k = 2; k < kBoxes; ++k) {
    int generation = 0;
    while ((2 << generation) <= k) ++generation;
    const std::string who = k < 8 ? kNames[k] : "Gen. " + std::to_string(generation);
    // Pads the label to 12 columns, so that the names line up: Padre has 5 letters and gets 7
    // blanks. Counting bytes works because the labels from box 2 on are plain ASCII.
    std::string text = "        " + who + std::string(12 - who.size() % 12, ' ');
    text += nodes[k] < 0
                ? "(desconocido)"
                : Utf8(heading.names.Name(pedigree.KeyOf(nodes[k]), pedigree.VarietyOf(nodes[k])));
    if (nodes[k] >= 0 && marks.count(nodes[k]))
      text += std::string(" (") + marks.at(nodes[k]) + ")";
    add(text);
  }
  lines.push_back("");
  add("        Firma del criador: ____________________   Club: ____________________");
  return lines;
}
