#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {
namespace {

constexpr std::array<char16_t, 256> kTable = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Unicode -> byte, sorted once for binary search.
const std::array<std::pair<char32_t, unsigned char>, 256>& ReverseTable() {
  static const auto table = [] {
    std::array<std::pair<char32_t, unsigned char>, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {kTable[b], static_cast<unsigned char>(b)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t ToUnicode(unsigned char byte) {
  return kTable[byte];
}

int FromUnicode(char32_t ch) {
  const auto& t = ReverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(ch, static_cast<unsigned char>(0)));
  if (it == t.end() || it->first != ch) return -1;
  return it->second;
}

namespace {

// Letters that code page 437 lacks, and the letter it has that comes nearest: the same letter
// with a like mark where there is one (Ő, Ű take the umlaut), else the base letter.
constexpr std::pair<char32_t, char> kNearest[] = {
    {U'À', 'A'},    {U'Á', 'A'},    {U'Â', 'A'}, {U'Ã', 'A'}, {U'È', 'E'},    {U'Ê', 'E'},
    {U'Ë', 'E'},    {U'Ì', 'I'},    {U'Í', 'I'}, {U'Î', 'I'}, {U'Ï', 'I'},    {U'Ð', 'D'},
    {U'Ò', 'O'},    {U'Ó', 'O'},    {U'Ô', 'O'}, {U'Õ', 'O'}, {U'Ø', 'O'},    {U'Ù', 'U'},
    {U'Ú', 'U'},    {U'Û', 'U'},    {U'Ý', 'Y'}, {U'Þ', 'T'}, {U'ã', 'a'},    {U'õ', 'o'},
    {U'ø', 'o'},    {U'ý', 'y'},    {U'þ', 't'}, {U'ð', 'd'}, {U'Ā', 'A'},    {U'ā', 'a'},
    {U'Ă', 'A'},    {U'ă', 'a'},    {U'Ą', 'A'}, {U'ą', 'a'}, {U'Ć', 'C'},    {U'ć', 'c'},
    {U'Č', 'C'},    {U'č', 'c'},    {U'Ď', 'D'}, {U'ď', 'd'}, {U'Đ', 'D'},    {U'đ', 'd'},
    {U'Ē', 'E'},    {U'ē', 'e'},    {U'Ę', 'E'}, {U'ę', 'e'}, {U'Ě', 'E'},    {U'ě', 'e'},
    {U'Ğ', 'G'},    {U'ğ', 'g'},    {U'İ', 'I'}, {U'ı', 'i'}, {U'Ł', 'L'},    {U'ł', 'l'},
    {U'Ń', 'N'},    {U'ń', 'n'},    {U'Ň', 'N'}, {U'ň', 'n'}, {U'Ő', '\x99'}, {U'ő', '\x94'},
    {U'Œ', 'O'},    {U'œ', 'o'},    {U'Ř', 'R'}, {U'ř', 'r'}, {U'Ś', 'S'},    {U'ś', 's'},
    {U'Ş', 'S'},    {U'ş', 's'},    {U'Š', 'S'}, {U'š', 's'}, {U'Ţ', 'T'},    {U'ţ', 't'},
    {U'Ť', 'T'},    {U'ť', 't'},    {U'Ū', 'U'}, {U'ū', 'u'}, {U'Ů', 'U'},    {U'ů', 'u'},
    {U'Ű', '\x9a'}, {U'ű', '\x81'}, {U'Ÿ', 'Y'}, {U'Ź', 'Z'}, {U'ź', 'z'},    {U'Ż', 'Z'},
    {U'ż', 'z'},    {U'Ž', 'Z'},    {U'ž', 'z'},
};

}  // namespace

int FromTyped(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  const int byte = FromUnicode(ch);
  if (byte >= 0) return byte;
  for (const auto& [letter, nearest] : kNearest)
    if (letter == ch) return static_cast<unsigned char>(nearest);
  return -1;
}

unsigned char UpperCase(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
  // The small letters of the code page that have a capital there: ñ ç é ü ä ö å æ.
  switch (byte) {
    case 0xA4:
      return 0xA5;
    case 0x87:
      return 0x80;
    case 0x82:
      return 0x90;
    case 0x81:
      return 0x9A;
    case 0x84:
      return 0x8E;
    case 0x94:
      return 0x99;
    case 0x86:
      return 0x8F;
    case 0x91:
      return 0x92;
    default:
      return byte;
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = s[i];
    const size_t n = b < 0x80             ? 1
                     : (b & 0xE0) == 0xC0 ? 2
                     : (b & 0xF0) == 0xE0 ? 3
                     : (b & 0xF8) == 0xF0 ? 4
                                          : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = s[i];
    char32_t c;
    size_t n;
    if (b < 0x80) {
      c = b, n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, n = 4;
    } else {
      ++i;  // stray continuation byte
      continue;
    }
    if (i + n > s.size()) break;
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    int byte = FromTyped(c);
    if (byte >= 0) out += static_cast<char>(byte);
  }
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  AppendAsUtf8(out, bytes);
  return out;
}

void AppendAsUtf8(std::string& out, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A run of plain ASCII goes as it is, at once.
    size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
           static_cast<unsigned char>(bytes[end]) < 0x80)
      ++end;
    if (end > i) {
      out.append(bytes.data() + i, end - i);
      if (end == bytes.size()) return;
      i = end;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n' || b == '\r' || b == '\f')
      out += static_cast<char>(b);
    else if (b < 0x20)
      out += ' ';
    else
      AppendUtf8(out, kTable[b]);
  }
}

std::string BlankControls(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

}  // namespace cp437
