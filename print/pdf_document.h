// One PDF document, drawn page by page in DejaVu fonts: every PDF of the program is made here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Page sizes in points.
constexpr double kA4Short = 595.28, kA4Long = 841.89;

class PdfDocument {
 public:
  // The first page is begun at once; width and height in points.
  PdfDocument(double width, double height);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  enum class Font { Mono, Sans, SansBold };
  void SetFont(Font font, double size);
  // The monospaced font sized so that one character advances exactly this many points.
  void SetMonoAdvance(double points);
  double TextWidth(std::string_view utf8);
  // A line of UTF-8 text with its baseline starting at (x, y), y counted from the top.
  void Text(double x, double y, std::string_view utf8);
  void SetLineWidth(double width);
  void SetGrey(double level);  // 0 black to 1 white, for lines and text alike
  void SetColour(double red, double green, double blue);  // each 0 to 1
  // Lines drawn from now on dashed, or whole again.
  void SetDashed(bool dashed);
  void Line(double x1, double y1, double x2, double y2);
  void Rectangle(double x, double y, double width, double height);
  void FillRectangle(double x, double y, double width, double height);
  // A line through the points in turn: x0, y0, x1, y1, ...
  void Polyline(const std::vector<double>& points);
  // Ends the page and begins the next; an empty page left at the end is not part of the document.
  void NextPage();

  // Ends the last page and gives the document's bytes; false, with the reason in Spanish, when
  // it could not be made. The document takes no more drawing afterwards.
  bool Finish(std::string& bytes, std::string& error);
  // Finish, then the bytes to path as an output that is whole or absent (an existing file is
  // replaced only when replace says so).
  bool Save(const std::filesystem::path& path, bool replace, std::string& error);

 private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
};
