/*
 * Draws PDF documents through cairo, which is loaded at run time instead of being linked. The
 * constructor takes the library's functions and opens a surface whose output gathers in a string
 * in memory; the drawing methods then work on one cairo context, whose font, colour and line
 * settings last until changed. When the library cannot be loaded the context stays null, drawing
 * does nothing, and the failure comes out in Finish. Finish closes the surface and hands over the
 * bytes, and Save writes them to a file.
 */
#include "print/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "io/error_reason.h"
#include "io/output_file.h"
#include "print/run_time_library.h"
#include "text/cp437.h"

namespace {

// The library's calls, taken when a document is made (see RunTimeLibrary).
struct CairoCalls {
  // The pointer types are taken from cairo's own declarations, so a call through them is checked
  // by the compiler like a direct one.
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_fill) fill = nullptr;
  decltype(&cairo_line_to) line_to = nullptr;
  decltype(&cairo_move_to) move_to = nullptr;
  decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
  decltype(&cairo_rectangle) rectangle = nullptr;
  decltype(&cairo_select_font_face) select_font_face = nullptr;
  decltype(&cairo_set_dash) set_dash = nullptr;
  decltype(&cairo_set_font_size) set_font_size = nullptr;
  decltype(&cairo_set_line_width) set_line_width = nullptr;
  decltype(&cairo_set_source_rgb) set_source_rgb = nullptr;
  decltype(&cairo_show_page) show_page = nullptr;
  decltype(&cairo_show_text) show_text = nullptr;
  decltype(&cairo_stroke) stroke = nullptr;
  decltype(&cairo_surface_destroy) surface_destroy = nullptr;
  decltype(&cairo_surface_finish) surface_finish = nullptr;
  decltype(&cairo_surface_status) surface_status = nullptr;
  decltype(&cairo_text_extents) text_extents = nullptr;
  // Stops at the first function that cannot be taken, leaving the later pointers null. The table
  // may be used only when this returns true.
  bool Load(const RunTimeLibrary& lib) {
    return lib.Take(create, "cairo_create") && lib.Take(destroy, "cairo_destroy") &&
           lib.Take(fill, "cairo_fill") && lib.Take(line_to, "cairo_line_to") &&
           lib.Take(move_to, "cairo_move_to") &&
           lib.Take(pdf_surface_create_for_stream, "cairo_pdf_surface_create_for_stream") &&
           lib.Take(rectangle, "cairo_rectangle") &&
           lib.Take(select_font_face, "cairo_select_font_face") &&
           lib.Take(set_dash, "cairo_set_dash") && lib.Take(set_font_size, "cairo_set_font_size") &&
           lib.Take(set_line_width, "cairo_set_line_width") &&
           lib.Take(set_source_rgb, "cairo_set_source_rgb") &&
           lib.Take(show_page, "cairo_show_page") && lib.Take(show_text, "cairo_show_text") &&
           lib.Take(stroke, "cairo_stroke") && lib.Take(surface_destroy, "cairo_surface_destroy") &&
           lib.Take(surface_finish, "cairo_surface_finish") &&
           lib.Take(surface_status, "cairo_surface_status") &&
           lib.Take(text_extents, "cairo_text_extents");
  }
};

}  // namespace

// Cairo keeps the address of bytes for as long as the surface lives, so this object must not move;
// the document holds it on the heap for its whole life.
struct PdfDocument::Drawing {
  RunTimeLibrary library{"libcairo.so.2"};
  CairoCalls c;
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool finished = false;
};

namespace {

// Cairo calls this with each piece of output; closure is the bytes string given when the surface
// was created.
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
  // Without the library nothing is drawn and Finish says why.
  if (!drawing_->c.Load(drawing_->library)) return;
  // Cairo reports a failed creation through the status of the object it returns, not through a
  // null pointer. A null surface therefore means only that the library did not load, which is how
  // Finish tells the two apart.
  drawing_->surface =
      drawing_->c.pdf_surface_create_for_stream(Collect, &drawing_->bytes, width, height);
  drawing_->cr = drawing_->c.create(drawing_->surface);
  drawing_->c.set_source_rgb(drawing_->cr, 0, 0, 0);
}

// Destroying a surface that was not finished makes cairo finish it, which can still call Collect.
// Both objects are released here, before drawing_ takes away the string and the library they need.
PdfDocument::~PdfDocument() {
  if (drawing_->cr) drawing_->c.destroy(drawing_->cr);
  if (drawing_->surface) drawing_->c.surface_destroy(drawing_->surface);
}

void PdfDocument::SetFont(Font font, double size) {
  if (!drawing_->cr) return;
  drawing_->c.select_font_face(
      drawing_->cr, font == Font::Mono ? "DejaVu Sans Mono" : "DejaVu Sans",
      CAIRO_FONT_SLANT_NORMAL,
      font == Font::SansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  drawing_->c.set_font_size(drawing_->cr, size);
}

// Measures an M at size 12 and scales in proportion. If it advances 7.2 points there and 6.6 are
// wanted, the size becomes 12 * 6.6 / 7.2 = 11. A measured advance of zero leaves the size at 12.
void PdfDocument::SetMonoAdvance(double points) {
  if (!drawing_->cr) return;
  SetFont(Font::Mono, 12);
  cairo_text_extents_t m;
  drawing_->c.text_extents(drawing_->cr, "M", &m);
  if (m.x_advance > 0) drawing_->c.set_font_size(drawing_->cr, 12 * points / m.x_advance);
}

// Measures in the font and size set last, so SetFont must come first. The result is the advance,
// which counts trailing blanks, and not the extent of the ink.
double PdfDocument::TextWidth(std::string_view utf8) {
  if (!drawing_->cr) return 0;
  const std::string text(utf8);
  cairo_text_extents_t e;
  drawing_->c.text_extents(drawing_->cr, text.c_str(), &e);
  return e.x_advance;
}

void PdfDocument::Text(double x, double y, std::string_view utf8) {
  if (!drawing_->cr) return;
  // Cairo wants a terminated string, which a string_view does not promise.
  const std::string text(utf8);
  drawing_->c.move_to(drawing_->cr, x, y);
  drawing_->c.show_text(drawing_->cr, text.c_str());
}

void PdfDocument::SetLineWidth(double width) {
  if (!drawing_->cr) return;
  drawing_->c.set_line_width(drawing_->cr, width);
}

void PdfDocument::SetGrey(double level) {
  if (!drawing_->cr) return;
  drawing_->c.set_source_rgb(drawing_->cr, level, level, level);
}

void PdfDocument::SetColour(double red, double green, double blue) {
  if (!drawing_->cr) return;
  drawing_->c.set_source_rgb(drawing_->cr, red, green, blue);
}

void PdfDocument::SetDashed(bool dashed) {
  if (!drawing_->cr) return;
  const double pattern[] = {4, 3};
  // A dash count of 0 turns dashing off; otherwise 4 units are drawn and 3 skipped.
  drawing_->c.set_dash(drawing_->cr, pattern, dashed ? 2 : 0, 0);
}

void PdfDocument::FillRectangle(double x, double y, double width, double height) {
  if (!drawing_->cr) return;
  drawing_->c.rectangle(drawing_->cr, x, y, width, height);
  drawing_->c.fill(drawing_->cr);
}

void PdfDocument::Polyline(const std::vector<double>& points) {
  if (!drawing_->cr) return;
  // A line needs two points, that is four numbers. In the loop below, a coordinate left without
  // its partner is ignored.
  if (points.size() < 4) return;
  drawing_->c.move_to(drawing_->cr, points[0], points[1]);
  for (size_t i = 2; i + 1 < points.size(); i += 2)
    drawing_->c.line_to(drawing_->cr, points[i], points[i + 1]);
  drawing_->c.stroke(drawing_->cr);
}

void PdfDocument::Line(double x1, double y1, double x2, double y2) {
  if (!drawing_->cr) return;
  drawing_->c.move_to(drawing_->cr, x1, y1);
  drawing_->c.line_to(drawing_->cr, x2, y2);
  drawing_->c.stroke(drawing_->cr);
}

void PdfDocument::Rectangle(double x, double y, double width, double height) {
  if (!drawing_->cr) return;
  drawing_->c.rectangle(drawing_->cr, x, y, width, height);
  drawing_->c.stroke(drawing_->cr);
}

// Settings carry over to the new page, since cairo clears only the page and not the state of the
// context.
void PdfDocument::NextPage() {
  if (!drawing_->cr) return;
  drawing_->c.show_page(drawing_->cr);
}

bool PdfDocument::Finish(std::string& bytes, std::string& error) {
  Drawing& d = *drawing_;
  if (!d.surface) {
    error = Tx("falta la biblioteca de PDF del sistema (libcairo2)");
    return false;
  }
  // The surface is closed only once, so Finish may be called again, or Save after it, and gives
  // the same result.
  if (!d.finished) {
    // Finishing emits the page in hand unless it is an empty one after others.
    drawing_->c.destroy(d.cr);
    // The null context turns later drawing calls into no-ops and keeps the destructor from
    // releasing it twice.
    d.cr = nullptr;
    drawing_->c.surface_finish(d.surface);
    d.finished = true;
  }
  // Asked after finishing, because the last output is written then and its errors count too.
  const cairo_status_t status = drawing_->c.surface_status(d.surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = CairoReason(status);
    return false;
  }
  bytes = d.bytes;
  return true;
}

bool PdfDocument::Save(const std::filesystem::path& path, bool replace, std::string& error) {
  std::string bytes;
  // The document is completed before the output file is touched, so a failed drawing never reaches
  // the path.
  if (!Finish(bytes, error)) return false;
  OutputFile out(path);
  if (!out.Write(bytes) || !out.Commit(replace)) {
    error = out.Reason();
    return false;
  }
  return true;
}
