#include "print/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "io/error_reason.h"
#include "io/output_file.h"
#include "text/cp437.h"

struct PdfDocument::Drawing {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool finished = false;
};

namespace {

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string CairoReason(cairo_status_t status) {
  return status == CAIRO_STATUS_NO_MEMORY ? Tx("no hay memoria suficiente")
                                          : Tx("no se ha podido dibujar el documento");
}

}  // namespace

PdfDocument::PdfDocument(double width, double height) : drawing_(std::make_unique<Drawing>()) {
  drawing_->surface = cairo_pdf_surface_create_for_stream(Collect, &drawing_->bytes, width, height);
  drawing_->cr = cairo_create(drawing_->surface);
  cairo_set_source_rgb(drawing_->cr, 0, 0, 0);
}

PdfDocument::~PdfDocument() {
  if (drawing_->cr) cairo_destroy(drawing_->cr);
  if (drawing_->surface) cairo_surface_destroy(drawing_->surface);
}

void PdfDocument::SetFont(Font font, double size) {
  cairo_select_font_face(
      drawing_->cr, font == Font::Mono ? "DejaVu Sans Mono" : "DejaVu Sans",
      CAIRO_FONT_SLANT_NORMAL,
      font == Font::SansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(drawing_->cr, size);
}

void PdfDocument::SetMonoAdvance(double points) {
  SetFont(Font::Mono, 12);
  cairo_text_extents_t m;
  cairo_text_extents(drawing_->cr, "M", &m);
  if (m.x_advance > 0) cairo_set_font_size(drawing_->cr, 12 * points / m.x_advance);
}

double PdfDocument::TextWidth(std::string_view utf8) {
  const std::string text(utf8);
  cairo_text_extents_t e;
  cairo_text_extents(drawing_->cr, text.c_str(), &e);
  return e.x_advance;
}

void PdfDocument::Text(double x, double y, std::string_view utf8) {
  const std::string text(utf8);
  cairo_move_to(drawing_->cr, x, y);
  cairo_show_text(drawing_->cr, text.c_str());
}

void PdfDocument::SetLineWidth(double width) {
  cairo_set_line_width(drawing_->cr, width);
}

void PdfDocument::SetGrey(double level) {
  cairo_set_source_rgb(drawing_->cr, level, level, level);
}

void PdfDocument::SetColour(double red, double green, double blue) {
  cairo_set_source_rgb(drawing_->cr, red, green, blue);
}

void PdfDocument::SetDashed(bool dashed) {
  const double pattern[] = {4, 3};
  cairo_set_dash(drawing_->cr, pattern, dashed ? 2 : 0, 0);
}

void PdfDocument::FillRectangle(double x, double y, double width, double height) {
  cairo_rectangle(drawing_->cr, x, y, width, height);
  cairo_fill(drawing_->cr);
}

void PdfDocument::Polyline(const std::vector<double>& points) {
  if (points.size() < 4) return;
  cairo_move_to(drawing_->cr, points[0], points[1]);
  for (size_t i = 2; i + 1 < points.size(); i += 2)
    cairo_line_to(drawing_->cr, points[i], points[i + 1]);
  cairo_stroke(drawing_->cr);
}

void PdfDocument::Line(double x1, double y1, double x2, double y2) {
  cairo_move_to(drawing_->cr, x1, y1);
  cairo_line_to(drawing_->cr, x2, y2);
  cairo_stroke(drawing_->cr);
}

void PdfDocument::Rectangle(double x, double y, double width, double height) {
  cairo_rectangle(drawing_->cr, x, y, width, height);
  cairo_stroke(drawing_->cr);
}

void PdfDocument::NextPage() {
  cairo_show_page(drawing_->cr);
}

bool PdfDocument::Finish(std::string& bytes, std::string& error) {
  Drawing& d = *drawing_;
  if (!d.finished) {
    // Finishing emits the page in hand unless it is an empty one after others.
    cairo_destroy(d.cr);
    d.cr = nullptr;
    cairo_surface_finish(d.surface);
    d.finished = true;
  }
  const cairo_status_t status = cairo_surface_status(d.surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = CairoReason(status);
    return false;
  }
  bytes = d.bytes;
  return true;
}

bool PdfDocument::Save(const std::filesystem::path& path, bool replace, std::string& error) {
  std::string bytes;
  if (!Finish(bytes, error)) return false;
  OutputFile out(path);
  if (!out.Write(bytes) || !out.Commit(replace)) {
    error = out.Reason();
    return false;
  }
  return true;
}
