/*
 * Turns a music string into a list of frequencies and durations, reading it once from left to
 * right. Commands for octave, length, tempo and mode only change the caller's state, and notes and
 * rests are timed from what that state holds at that point. The state outlives the call, so one
 * string's settings carry over to the next.
 */
#include "shell/music.h"

#include <cctype>
#include <cmath>

namespace {

// Reads an unsigned number at i; -1 when there is none.
int ReadNumber(std::string_view s, size_t& i) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    // Capped at 10000 so that a long run of digits cannot overflow, yet all its digits are
    // consumed.
    n = std::min(n * 10 + (s[i] - '0'), 10000);
    ++i;
  }
  return n;
}

double Duration(const MusicState& st, int length) {
  // A whole note is four beats, 4 * 60 / tempo seconds: at tempo 120 a quarter note lasts 240 /
  // 480 = 0.5 s.
  return 240.0 / (st.tempo * length);
}

void AddNote(std::vector<Note>& out, const MusicState& st, double freq, double seconds) {
  // The sounding part and the rest after it add up to the full time: 0.5 s in normal articulation
  // gives 0.4375 s of tone and 0.0625 s of silence.
  double part = st.articulation == 1 ? 1.0 : st.articulation == 2 ? 0.75 : 0.875;
  out.push_back({freq, seconds * part});
  if (part < 1.0) out.push_back({0, seconds * (1.0 - part)});
}

}  // namespace

std::vector<Note> ParseMusic(std::string_view s, MusicState& st) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  std::vector<Note> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
    if (c >= 'a' && c <= 'g') {
      int semi = kSemitone[c - 'a'];
      if (i < s.size() && (s[i] == '#' || s[i] == '+'))
        ++semi, ++i;
      else if (i < s.size() && s[i] == '-')
        --semi, ++i;
      int len = ReadNumber(s, i);
      // A missing or out-of-range length falls back to the one in force, which stays unchanged.
      if (len < 1 || len > 64) len = st.length;
      double seconds = Duration(st, len);
      while (i < s.size() && s[i] == '.') seconds *= 1.5, ++i;
      // Octave 3 holds middle C (261.63 Hz), as on the PC speaker.
      int midi = 12 * (st.octave + 2) + semi;
      double freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
      AddNote(out, st, freq, seconds);
    } else if (c == 'p') {
      int n = ReadNumber(s, i);
      if (n < 1 || n > 64) n = st.length;
      double seconds = Duration(st, n);
      while (i < s.size() && s[i] == '.') seconds *= 1.5, ++i;
      out.push_back({0, seconds});
    } else if (c == 'l') {
      int n = ReadNumber(s, i);
      if (n >= 1 && n <= 64) st.length = n;
    } else if (c == 'o') {
      int n = ReadNumber(s, i);
      if (n >= 0 && n <= 6) st.octave = n;
    } else if (c == 't') {
      int n = ReadNumber(s, i);
      if (n >= 32 && n <= 255) st.tempo = n;
    } else if (c == '>') {
      if (st.octave < 6) ++st.octave;
    } else if (c == '<') {
      if (st.octave > 0) --st.octave;
    } else if (c == 'm' && i < s.size()) {
      char m = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
      if (m == 'b')
        st.background = true;
      else if (m == 'f')
        st.background = false;
      else if (m == 'n')
        st.articulation = 0;
      else if (m == 'l')
        st.articulation = 1;
      else if (m == 's')
        st.articulation = 2;
    }
    // anything else (blanks, unknown letters) is skipped
  }
  return out;
}
