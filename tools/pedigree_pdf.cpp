/*
 * Draws a one-page landscape pedigree chart: a heading, then 31 boxes in five columns, the bird at
 * the left and its ancestors to the right. The ancestors are first gathered into an array in heap
 * order, and one loop then derives each box's place and bracket from its index alone. Pedigree
 * texts are CP437 and pass through Utf8 before Text. The path is used only by the final Save,
 * whose result is returned.
 */
#include "tools/pedigree_pdf.h"

#include <vector>

#include "data/bird_base.h"
#include "data/text_field.h"
#include "print/pdf_document.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

constexpr double kWidth = kA4Long, kHeight = kA4Short;  // A4 across
// The fifth column ends at 24 + 4 x 160 + 150 = 814, inside the long side of A4 at about 842
// points.
constexpr double kTop = 96, kBottom = 575, kLeft = 24, kColumn = 160, kBoxWidth = 150;

std::string Utf8(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

void Text(PdfDocument& doc, double x, double y, double size, const std::string& utf8) {
  doc.SetFont(PdfDocument::Font::Sans, size);
  doc.Text(x, y, utf8);
}

}  // namespace

bool WritePedigreePdf(const std::filesystem::path& path, Pedigree& pedigree, int bird,
                      const PedigreeHeading& heading, std::string& error) {
  PdfDocument doc(kWidth, kHeight);
  Text(doc, kLeft, 36, 18, "Certificado de pedigrí");
  const std::string fText = PercentText(heading.inbreeding);
  Text(doc, kLeft, 54, 10,
       "Pájaro: " + Utf8(heading.names.Name(pedigree.KeyOf(bird), pedigree.VarietyOf(bird))));
  Text(doc, kLeft, 67, 10, "Criador: " + heading.breeder);
  Text(doc, kLeft, 80, 10, "Coeficiente de consanguinidad (F): " + fText);
  Text(doc, kWidth - 170, 36, 10, "Fecha: " + heading.date);

  // Heap numbering: node k's father is 2k and its mother 2k + 1; 1 is the bird.
  std::vector<int> nodes(32, -1);
  nodes[1] = bird;
  // A child's index is lower than its parents', so nodes[k / 2] is settled before it is read; a -1
  // passes through Sire and Dam and blanks the whole branch.
  for (int k = 2; k < 32; ++k)
    nodes[k] = k % 2 == 0 ? pedigree.Sire(nodes[k / 2]) : pedigree.Dam(nodes[k / 2]);
  doc.SetLineWidth(0.6);
  for (int k = 1; k < 32; ++k) {
    // For k = 5 this gives generation 2, so 4 slots and slot 1: the second box down in the third
    // column.
    int generation = 0;
    while ((2 << generation) <= k) ++generation;
    const int slots = 1 << generation, slot = k - slots;
    const double slotHeight = (kBottom - kTop) / slots;
    // Sixteen slots share a height of 479, about 29.9 each, so boxes of 34 would overlap there.
    const double boxHeight = generation == 4 ? slotHeight - 3 : 34;
    const double x = kLeft + generation * kColumn;
    const double y = kTop + slot * slotHeight + (slotHeight - boxHeight) / 2;
    doc.Rectangle(x, y, kBoxWidth, boxHeight);
    if (k > 1) {  // the bracket from the child's box
      const int child = k / 2, childGeneration = generation - 1;
      const double childSlot = (kBottom - kTop) / (1 << childGeneration);
      const double cy = kTop + (child - (1 << childGeneration)) * childSlot + childSlot / 2;
      const double start = x - (kColumn - kBoxWidth), middle = x - (kColumn - kBoxWidth) / 2;
      doc.Line(start, cy, middle, cy);
      doc.Line(middle, cy, middle, y + boxHeight / 2);
      doc.Line(middle, y + boxHeight / 2, x, y + boxHeight / 2);
    }
    // KeyOf and VarietyOf index the nodes unchecked, so -1 must not reach them.
    if (nodes[k] < 0) continue;  // an unknown ancestor: an empty box
    const BirdParts parts = heading.names.Split(pedigree.KeyOf(nodes[k]));
    const double size = generation == 4 ? 6.5 : 7.5, line = size + 1.5;
    Text(doc, x + 3, y + line, size,
         Utf8(Tx("Anilla: ") + parts.ring + Tx("  Año: ") + parts.year));
    Text(doc, x + 3, y + 2 * line, size, Utf8("Criador: " + parts.breeder));
    std::string variety = pedigree.VarietyOf(nodes[k]);
    // Cut while still CP437, one byte a character; cutting the UTF-8 text could split a character.
    if (variety.size() > 30) variety.resize(30);
    Text(doc, x + 3, y + 3 * line, size, Utf8("Variedad: " + variety));
  }
  return doc.Save(path, true, error);
}
