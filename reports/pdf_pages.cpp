/*
 * Turns a print job's byte stream into an A4 PDF with cairo. WriteJobPdf has JobSheets cut the
 * stream into sheets of UTF-8 lines, draws one page per sheet and leaves the closing and the error
 * check to FinishPdf.
 */
#include "reports/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "shell/cp437.h"

namespace {

constexpr size_t kLineWidth = 80;
constexpr double kA4Width = 595.28, kA4Height = 841.89;  // points
constexpr double kLinePitch = 12;                        // 6 lines to the inch
constexpr double kTopMargin = 36;
constexpr double kAdvance = 7.0;  // a little over 10 characters to the inch: 80 columns fit with
                                  // a 6 mm margin on each side

// One printed line as UTF-8; control characters print as nothing.
std::string LineUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b < 32) continue;
    cp437::AppendUtf8(out, cp437::ToUnicode(b));
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> JobSheets(std::string_view stream) {
  std::vector<std::vector<std::string>> sheets;
  std::vector<std::string> sheet;
  size_t i = 0;
  while (i < stream.size()) {
    size_t end = stream.find_first_of("\n\f", i);
    if (end == std::string_view::npos) end = stream.size();
    std::string_view line = stream.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end < stream.size() && stream[end] == '\f') {
      if (!line.empty()) sheet.push_back(LineUtf8(line));
      sheets.push_back(std::move(sheet));
      sheet.clear();
      i = end + 1;
      // The line end after a form feed is skipped here; otherwise the next sheet would begin with
      // an empty line.
      if (stream.substr(i, 2) == "\r\n")
        i += 2;
      else if (stream.substr(i, 1) == "\n")
        i += 1;
      continue;
    }
    // A line of 170 characters becomes pieces of 80, 80 and 10. The test comes after the push, so
    // an empty line still yields one entry and keeps its height on the page.
    for (size_t start = 0;;) {
      sheet.push_back(LineUtf8(line.substr(start, kLineWidth)));
      start += kLineWidth;
      if (start >= line.size()) break;
    }
    i = end + 1;
  }
  // Text after the last form feed still gets a sheet; a stream that ends with one adds no blank
  // page.
  if (!sheet.empty()) sheets.push_back(std::move(sheet));
  return sheets;
}

bool WriteJobPdf(const std::filesystem::path& path, std::string_view stream, std::string& error) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kA4Width, kA4Height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  cairo_text_extents_t m;
  cairo_text_extents(cr, "M", &m);
  // Scales the font until M is kAdvance wide: an advance of 7.2 at size 12 would give 12 * 7 /
  // 7.2, about 11.67.
  if (m.x_advance > 0) cairo_set_font_size(cr, 12 * kAdvance / m.x_advance);
  const double left = (kA4Width - kAdvance * kLineWidth) / 2;
  for (const std::vector<std::string>& sheet : JobSheets(stream)) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = kTopMargin + kLinePitch;
    for (const std::string& line : sheet) {
      cairo_move_to(cr, left, y);
      cairo_show_text(cr, line.c_str());
      y += kLinePitch;
    }
    cairo_show_page(cr);
  }
  return FinishPdf(cr, surface, error);
}

bool FinishPdf(cairo_t* cr, cairo_surface_t* surface, std::string& error) {
  cairo_destroy(cr);
  // Finishing writes out what is left, so the status is read after it, and before the surface is
  // destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}
