#include "tools/pedigree_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <vector>

#include "data/bird_base.h"
#include "data/text_field.h"
#include "reports/pdf_pages.h"
#include "shell/cp437.h"

namespace {

constexpr double kWidth = 841.89, kHeight = 595.28;  // A4 across
constexpr double kTop = 96, kBottom = 575, kLeft = 24, kColumn = 160, kBoxWidth = 150;

std::string Utf8(const std::string& cp437Text) {
  return cp437::ToUtf8(cp437Text);
}

void Text(cairo_t* cr, double x, double y, double size, const std::string& utf8) {
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, utf8.c_str());
}

}  // namespace

bool WritePedigreePdf(const std::filesystem::path& path, Pedigree& pedigree, int bird,
                      const PedigreeHeading& heading, std::string& error) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Text(cr, kLeft, 36, 18, "Certificado de pedigrí");
  char f[64];
  std::snprintf(f, sizeof f, "%.2f %%", heading.inbreeding * 100);
  std::string fText = f;
  for (char& c : fText)
    if (c == '.') c = ',';
  Text(cr, kLeft, 54, 10,
       "Pájaro: " + Utf8(pedigree.KeyOf(bird) + " (" + pedigree.VarietyOf(bird) + ")"));
  Text(cr, kLeft, 67, 10, "Criador: " + heading.breeder);
  Text(cr, kLeft, 80, 10, "Coeficiente de consanguinidad (F): " + fText);
  Text(cr, kWidth - 170, 36, 10, "Fecha: " + heading.date);

  // Heap numbering: node k's father is 2k and its mother 2k + 1; 1 is the bird.
  std::vector<int> nodes(32, -1);
  nodes[1] = bird;
  for (int k = 2; k < 32; ++k)
    nodes[k] = k % 2 == 0 ? pedigree.Sire(nodes[k / 2]) : pedigree.Dam(nodes[k / 2]);
  cairo_set_line_width(cr, 0.6);
  for (int k = 1; k < 32; ++k) {
    int generation = 0;
    while ((2 << generation) <= k) ++generation;
    const int slots = 1 << generation, slot = k - slots;
    const double slotHeight = (kBottom - kTop) / slots;
    const double boxHeight = generation == 4 ? slotHeight - 3 : 34;
    const double x = kLeft + generation * kColumn;
    const double y = kTop + slot * slotHeight + (slotHeight - boxHeight) / 2;
    cairo_rectangle(cr, x, y, kBoxWidth, boxHeight);
    cairo_stroke(cr);
    if (k > 1) {  // the bracket from the child's box
      const int child = k / 2, childGeneration = generation - 1;
      const double childSlot = (kBottom - kTop) / (1 << childGeneration);
      const double cy = kTop + (child - (1 << childGeneration)) * childSlot + childSlot / 2;
      cairo_move_to(cr, x - (kColumn - kBoxWidth), cy);
      cairo_line_to(cr, x - (kColumn - kBoxWidth) / 2, cy);
      cairo_line_to(cr, x - (kColumn - kBoxWidth) / 2, y + boxHeight / 2);
      cairo_line_to(cr, x, y + boxHeight / 2);
      cairo_stroke(cr);
    }
    if (nodes[k] < 0) continue;  // an unknown ancestor: an empty box
    char key[15];
    Store(key, pedigree.KeyOf(nodes[k]));
    const BirdKeyParts parts = SplitBirdKey(key);
    const std::string ring = parts.remainder.size() <= 4 ? parts.remainder : parts.ring;
    const double size = generation == 4 ? 6.5 : 7.5, line = size + 1.5;
    Text(cr, x + 3, y + line, size, Utf8(Tx("Anilla: ") + ring + Tx("  Año: ") + parts.year));
    Text(cr, x + 3, y + 2 * line, size, Utf8("Criador: " + TrimRight(parts.breederNumber)));
    std::string variety = pedigree.VarietyOf(nodes[k]);
    if (variety.size() > 30) variety.resize(30);
    Text(cr, x + 3, y + 3 * line, size, Utf8("Variedad: " + variety));
  }
  cairo_show_page(cr);
  return FinishPdf(cr, surface, error);
}
