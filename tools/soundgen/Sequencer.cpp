/*
 * Turns short text scores into timed notes and renders a finished song into one loop buffer.
 * ParseMelody and ParseChords read the text; BassLine, ChordHits and Arpeggio turn chord spans
 * into parts, and Grid does the same for drum patterns. Positions are in beats from the start of
 * the song, and become samples only in MixLoop, so parts can be filtered, joined and transposed
 * freely before that. RenderLoop comes last and sets the final level. Malformed scores throw
 * std::invalid_argument.
 */
#include "Sequencer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace soundgen {

namespace {

// Beat positions are sums of doubles, and lengths such as 0.1 have no exact binary form.
// Comparisons with bar and chord ends therefore allow this much error.
constexpr double kEpsilon = 1e-9;

// C++ keeps the sign of the dividend in %, so -29 % 12 is -5; adding 12 and reducing again gives
// 7. Callers depend on this when they subtract a MIDI note from a pitch class.
int Mod12(int x) { return ((x % 12) + 12) % 12; }

// %g drops trailing zeros, so an error message says "3.5" or "4" and not "4.000000".
std::string Beats(double beats) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", beats);
  return text;
}

// Splits on white space; '|' is always a token of its own.
std::vector<std::string_view> Tokens(std::string_view text) {
  // The tokens are views into the text, so they are valid only as long as the caller's string.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '|') {
      out.push_back(text.substr(i, 1));
      ++i;
    } else {
      // c is no separator here, so the token holds at least one character. ParseMelody relies on
      // that when it calls back().
      size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n' && text[j] != '\r' &&
             text[j] != '|')
        ++j;
      out.push_back(text.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

// Callers carry on after a failed check as if the value were valid, so this must not return. Bars
// are numbered from 1 in messages.
[[noreturn]] void Fail(const std::string& what, int bar, std::string_view token) {
  throw std::invalid_argument(what + " in bar " + std::to_string(bar) + " at '" + std::string(token) + "'");
}

// "C", "F#", "Bb" at the front of s: the pitch class, and how many characters it took.
bool ParsePitchClass(std::string_view s, int& pc, size_t& used) {
  // Indexed from the letter A, while the values count semitones from C.
  static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') return false;
  pc = kLetters[s[0] - 'A'];
  used = 1;
  if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
    // Cb gives -1 here and B# gives 12; Mod12 folds them to 11 and 0. The octave crossing is lost
    // in that step, and ParseMelody puts it back.
    pc += s[1] == '#' ? 1 : -1;
    used = 2;
  }
  pc = Mod12(pc);
  return true;
}

// Accepts the score's short form ".5" by putting a zero in front. The end pointer is taken after
// that, because the assignment may move the text.
bool ParseNumber(std::string_view s, double& value) {
  std::string text(s);
  if (!text.empty() && text[0] == '.') text = "0" + text;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "1x" is rejected and not read as 1.
  return ec == std::errc() && ptr == end;
}

bool ParseInt(std::string_view s, int& value) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc() && ptr == end && !s.empty();
}

// The tones are semitones above the root, with 14 as the ninth. The table is static, so the
// returned pointer stays valid; nullptr means the name is unknown. Names must match in full, so
// "7" cannot catch "7sus4".
const std::vector<int>* Quality(std::string_view name) {
  struct Entry {
    std::string_view name;
    std::vector<int> tones;
  };
  static const std::vector<Entry> kQualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},           {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},      {"m9", {0, 3, 7, 10, 14}},
      {"add9", {0, 4, 7, 14}},   {"madd9", {0, 3, 7, 14}},   {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},   {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},      {"dim", {0, 3, 6}},         {"maj9", {0, 4, 7, 11, 14}},
      {"9", {0, 4, 7, 10, 14}},
  };
  for (const Entry& e : kQualities)
    if (e.name == name) return &e.tones;
  return nullptr;
}

bool Has(const std::vector<int>& tones, int semis) {
  return std::find(tones.begin(), tones.end(), semis) != tones.end();
}

}  // namespace

// Walks the tokens with a running beat. In 4/4, "E5:.5 G5:.5 C6:1>" puts notes at beats 0, 0.5 and
// 1 and leaves the beat at 2, so the bar still needs two more beats before its '|'.
std::vector<SeqNote> ParseMelody(std::string_view text, int beatsPerBar) {
  std::vector<SeqNote> out;
  double beat = 0.0, barStart = 0.0;
  int bar = 1;
  // Runs at each '|' and once for an unclosed last bar. A bar that is too short or too long
  // throws, so a mistake cannot shift the bars that follow.
  auto closeBar = [&](std::string_view token) {
    if (std::fabs(beat - barStart - beatsPerBar) > kEpsilon)
      Fail("melody has " + Beats(beat - barStart) + " beats", bar, token);
    barStart = beat;
    ++bar;
  };
  for (std::string_view token : Tokens(text)) {
    if (token == "|") {
      closeBar(token);
      continue;
    }
    float velocity = 0.8f;
    std::string_view body = token;
    // The accent mark is cut from body and not from token, so error messages still show the note
    // as it was written.
    if (body.back() == '>') {
      velocity = 1.0f;
      body.remove_suffix(1);
    } else if (body.back() == '_') {
      velocity = 0.55f;
      body.remove_suffix(1);
    }
    const size_t colon = body.find(':');
    double length = 0.0;
    // The missing colon is tested first: with npos, colon + 1 would wrap to 0 and the whole body
    // would be read as a length.
    if (colon == std::string_view::npos || !ParseNumber(body.substr(colon + 1), length) || length <= 0.0)
      Fail("bad note length", bar, token);
    const std::string_view name = body.substr(0, colon);
    // A rest adds no note but still moves the beat on below.
    if (name != "r") {
      int pc = 0, octave = 0;
      size_t used = 0;
      if (!ParsePitchClass(name, pc, used) || !ParseInt(name.substr(used), octave)) Fail("bad pitch", bar, token);
      // Written pitch: the letter picks the class; B#/Cb cross into the neighbouring octave.
      int midi = 12 * (octave + 1) + pc;
      // C5 is 12 * 6 + 0 = 72. Cb5 has pitch class 11 and first comes out as 83, so an octave is
      // taken off to reach 71. B#4 goes the other way, from 60 to 72.
      if (name[0] == 'C' && used == 2 && name[1] == 'b') midi -= 12;
      if (name[0] == 'B' && used == 2 && name[1] == '#') midi += 12;
      out.push_back({beat, length, midi, velocity});
    }
    beat += length;
  }
  // Text that ends with '|' has already closed its last bar, so only left-over beats are checked
  // here.
  if (beat - barStart > kEpsilon) closeBar("end");
  return out;
}

std::vector<ChordSpan> ParseChords(std::string_view text, int beatsPerBar) {
  std::vector<ChordSpan> out;
  // Begins with one bar so that chords before the first '|' have a place to go.
  std::vector<std::vector<std::string_view>> bars(1);
  for (std::string_view token : Tokens(text)) {
    if (token == "|")
      bars.emplace_back();
    else
      bars.back().push_back(token);
  }
  // A closing '|' opens a bar that never gets a chord, and that one is dropped. An empty bar
  // anywhere else is an error.
  if (bars.back().empty()) bars.pop_back();
  double beat = 0.0;
  for (size_t b = 0; b < bars.size(); ++b) {
    const int barNumber = static_cast<int>(b) + 1;
    if (bars[b].empty()) Fail("empty bar", barNumber, "|");
    // Lengths: given ones first, the rest share what is left.
    std::vector<double> lengths(bars[b].size(), 0.0);
    std::vector<std::string_view> names(bars[b].size());
    double given = 0.0;
    int open = 0;
    for (size_t i = 0; i < bars[b].size(); ++i) {
      const std::string_view token = bars[b][i];
      const size_t colon = token.find(':');
      names[i] = token.substr(0, colon);
      if (colon != std::string_view::npos) {
        if (!ParseNumber(token.substr(colon + 1), lengths[i]) || lengths[i] <= 0.0)
          Fail("bad chord length", barNumber, token);
        given += lengths[i];
      } else {
        ++open;
      }
    }
    // In 4/4, "C:3 G" leaves one beat for G, and "C Am" gives two beats to each. If the given
    // lengths already fill the bar, an open chord has no room and parsing fails.
    const double share = open > 0 ? (beatsPerBar - given) / open : 0.0;
    if (open > 0 && share <= kEpsilon) Fail("no room for chord", barNumber, bars[b][0]);
    // With every length given there is nothing left to stretch, so they must add up to the bar.
    if (open == 0 && std::fabs(given - beatsPerBar) > kEpsilon)
      Fail("chords have " + Beats(given) + " beats", barNumber, bars[b][0]);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string_view name = names[i];
      ChordSpan span;
      span.beat = beat;
      span.beats = lengths[i] > 0.0 ? lengths[i] : share;
      size_t used = 0;
      if (!ParsePitchClass(name, span.root, used)) Fail("bad chord root", barNumber, name);
      name.remove_prefix(used);
      // The root is also the bass unless a slash names another note, as in "C/G".
      span.bass = span.root;
      const size_t slash = name.find('/');
      if (slash != std::string_view::npos) {
        size_t bassUsed = 0;
        // The bass note must reach the end of the name, so trailing characters after it are an
        // error.
        if (!ParsePitchClass(name.substr(slash + 1), span.bass, bassUsed) || slash + 1 + bassUsed != name.size())
          Fail("bad bass note", barNumber, names[i]);
        name = name.substr(0, slash);
      }
      const std::vector<int>* tones = Quality(name);
      if (!tones) Fail("unknown chord", barNumber, names[i]);
      span.tones = *tones;
      out.push_back(span);
      beat += span.beats;
    }
  }
  return out;
}

// Tries each inversion in close position from low upwards and picks the one that moves least from
// the previous chord. With no previous chord it picks the one nearest the middle of the range.
std::vector<int> VoiceChord(const ChordSpan& chord, int low, int high, const std::vector<int>& previous,
                            size_t maxNotes) {
  std::vector<int> pcs;
  for (int tone : chord.tones) {
    const int pc = Mod12(chord.root + tone);
    if (std::find(pcs.begin(), pcs.end(), pc) == pcs.end()) pcs.push_back(pc);
  }
  // Too many notes: the fifth goes first, then the root (the bass has it).
  const int fifth = Mod12(chord.root + 7);
  // Dm7 cut to three notes loses its A and keeps D, F and C. Only a perfect fifth counts as the
  // fifth, and at least one note remains even if maxNotes is 0.
  while (pcs.size() > std::max<size_t>(1, maxNotes)) {
    auto it = std::find(pcs.begin(), pcs.end(), fifth);
    if (it == pcs.end()) it = std::find(pcs.begin(), pcs.end(), Mod12(chord.root));
    if (it == pcs.end()) it = pcs.end() - 1;
    pcs.erase(it);
  }
  // Each note is the first of its pitch class above the one before. For C major with low 55, the
  // rotations give 60 64 67, then 64 67 72, then 55 60 64.
  auto stack = [&](size_t rotation) {
    std::vector<int> notes;
    for (size_t i = 0; i < pcs.size(); ++i) {
      const int pc = pcs[(i + rotation) % pcs.size()];
      const int from = notes.empty() ? low : notes.back() + 1;
      notes.push_back(from + Mod12(pc - from));
    }
    return notes;
  };
  auto mean = [](const std::vector<int>& v) {
    double s = 0.0;
    for (int x : v) s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  };
  std::vector<int> best;
  double bestScore = 1e18;
  for (size_t r = 0; r < pcs.size(); ++r) {
    std::vector<int> notes = stack(r);
    // With high at 71, the rotation 64 67 72 is out. As a first chord, 60 64 67 then wins: its
    // mean of 63.67 lies closest to the middle, 63.
    if (notes.back() > high) continue;
    double score = 0.0;
    if (previous.empty()) {
      score = std::fabs(mean(notes) - (low + high) / 2.0);
    } else {
      // Sums the distance from each note to its nearest old note. From 60 64 67 to A minor, 57 60
      // 64 moves 3 and 60 64 69 moves 2; with half the shift of the mean added, they score 4.67
      // and 2.33, so the second is chosen.
      for (int n : notes) {
        int nearest = 1000;
        for (int p : previous) nearest = std::min(nearest, std::abs(n - p));
        score += nearest;
      }
      score += 0.5 * std::fabs(mean(notes) - mean(previous));
    }
    // The strict comparison lets the earlier rotation win a tie.
    if (score < bestScore) {
      bestScore = score;
      best = notes;
    }
  }
  // If no rotation fits under high, the first one is used anyway, so notes can go above high when
  // the range is too narrow.
  return best.empty() ? stack(0) : best;
}

std::vector<SeqNote> BassLine(const std::vector<ChordSpan>& chords, const std::vector<Step>& pattern,
                              int lowest) {
  std::vector<SeqNote> out;
  for (const ChordSpan& chord : chords) {
    // Places the bass within the octave that starts at lowest: with 36, C becomes 36 and G becomes
    // 43. The root is placed separately because a slash chord has a different bass.
    const int bass = lowest + Mod12(chord.bass - lowest);
    const int root = lowest + Mod12(chord.root - lowest);
    // The intervals follow the chord, so a diminished chord gets its flat fifth and a sus chord
    // its fourth or second in place of the third.
    const int fifth = Has(chord.tones, 7) ? 7 : Has(chord.tones, 6) ? 6 : 7;
    const int third = Has(chord.tones, 4) ? 4 : Has(chord.tones, 3) ? 3 : Has(chord.tones, 5) ? 5 : 2;
    for (const Step& step : pattern) {
      // Steps beyond the end of the chord are skipped, which lets a pattern written for a full bar
      // serve half-bar chords too.
      if (step.at >= chord.beats - kEpsilon) continue;
      int midi = bass;
      // 'R' and '8' follow the bass note, the others the root. 'L' is the fifth below the root and
      // can go under lowest: for C at 36 it is 31.
      switch (step.degree) {
        case 'R': midi = bass; break;
        case '8': midi = bass + 12; break;
        case '5': midi = root + fifth; break;
        case '3': midi = root + third; break;
        case 'L': midi = root + fifth - 12; break;
        default: throw std::invalid_argument(std::string("unknown bass degree ") + step.degree);
      }
      // A note is cut at the end of its chord so that it does not sound over the next one.
      out.push_back({chord.beat + step.at, std::min(step.beats, chord.beats - step.at), midi, step.velocity});
    }
  }
  return out;
}

std::vector<SeqNote> ChordHits(const std::vector<ChordSpan>& chords, const std::vector<Step>& rhythm, int low,
                               int high, size_t maxNotes) {
  std::vector<SeqNote> out;
  std::vector<int> voicing;
  for (const ChordSpan& chord : chords) {
    // Each voicing is the starting point for the next, which keeps the hands close together from
    // chord to chord. Step degrees play no part here.
    voicing = VoiceChord(chord, low, high, voicing, maxNotes);
    for (const Step& step : rhythm) {
      if (step.at >= chord.beats - kEpsilon) continue;
      for (int midi : voicing)
        out.push_back({chord.beat + step.at, std::min(step.beats, chord.beats - step.at), midi, step.velocity});
    }
  }
  return out;
}

std::vector<SeqNote> Arpeggio(const std::vector<ChordSpan>& chords, double stepBeats, double noteBeats,
                              const std::vector<int>& order, int low, int high, float velocity) {
  std::vector<SeqNote> out;
  std::vector<int> voicing;
  for (const ChordSpan& chord : chords) {
    voicing = VoiceChord(chord, low, high, voicing, 4);
    const int k = static_cast<int>(voicing.size());
    size_t i = 0;
    // The order starts again with each chord. Unlike in ChordHits, notes are not cut at the
    // chord's end, so long ones ring into the next chord.
    for (double t = 0.0; t < chord.beats - kEpsilon; t += stepBeats, ++i) {
      const int index = order[i % order.size()];
      // Indices past the top of the voicing wrap to the bottom and go up an octave: with three
      // notes, index 4 is the second note plus 12. The order must not be empty or hold negative
      // indices.
      const int midi = voicing[static_cast<size_t>(index % k)] + 12 * (index / k);
      // Counted from the start of the chord; steps between beats play at 0.8 of the velocity.
      const bool onBeat = std::fabs(t - std::round(t)) < kEpsilon;
      out.push_back({chord.beat + t, noteBeats, midi, velocity * (onBeat ? 1.0f : 0.8f)});
    }
  }
  return out;
}

std::vector<SeqNote> Grid(std::string_view pattern, int stepsPerBeat, int beatsPerBar, int fromBar, int toBar) {
  std::string steps;
  for (char c : pattern)
    if (c != '|' && c != ' ') steps.push_back(c);
  const size_t perBar = static_cast<size_t>(stepsPerBeat * beatsPerBar);
  // A pattern must fill whole bars. One dropped character would otherwise shift every hit after
  // it.
  if (steps.empty() || steps.size() % perBar != 0)
    throw std::invalid_argument("drum grid '" + std::string(pattern) + "' is not whole bars");
  const size_t patternBars = steps.size() / perBar;
  std::vector<SeqNote> out;
  for (int bar = fromBar; bar < toBar; ++bar) {
    for (size_t s = 0; s < perBar; ++s) {
      // The pattern repeats from fromBar and not from the start of the song, so a one-bar fill
      // placed at bar 7 still starts with its first character.
      const char c = steps[(static_cast<size_t>(bar - fromBar) % patternBars) * perBar + s];
      float velocity = 0.0f;
      switch (c) {
        case 'X': velocity = 1.0f; break;
        case 'x': velocity = 0.75f; break;
        case 'o': velocity = 0.5f; break;
        case '-': velocity = 0.3f; break;
        case '.': break;
        default: throw std::invalid_argument(std::string("unknown drum step '") + c + "'");
      }
      // Drums ignore pitch, so 60 is just a constant. Each hit lasts one step.
      if (velocity > 0.0f)
        out.push_back({bar * beatsPerBar + static_cast<double>(s) / stepsPerBeat, 1.0 / stepsPerBeat, 60, velocity});
    }
  }
  return out;
}

// Bars count from zero and toBar is left out. A note belongs to the bar where it starts, even if
// it rings on past toBar, and it keeps its position in the song.
std::vector<SeqNote> Bars(const std::vector<SeqNote>& notes, int beatsPerBar, int fromBar, int toBar) {
  std::vector<SeqNote> out;
  for (const SeqNote& n : notes)
    if (n.beat >= fromBar * beatsPerBar - kEpsilon && n.beat < toBar * beatsPerBar - kEpsilon) out.push_back(n);
  return out;
}

// Works on its own copy, so the same tune can feed several tracks at different pitches.
std::vector<SeqNote> Transpose(std::vector<SeqNote> notes, int semitones) {
  for (SeqNote& n : notes) n.midi += semitones;
  return notes;
}

// A factor below 1 makes the part softer. Velocities are not limited here, so a large factor can
// push them above 1.
std::vector<SeqNote> Louder(std::vector<SeqNote> notes, float factor) {
  for (SeqNote& n : notes) n.velocity *= factor;
  return notes;
}

// The result is not sorted by time. MixLoop places each note by its beat, so that does no harm.
std::vector<SeqNote> Join(std::vector<SeqNote> a, const std::vector<SeqNote>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gathers all tracks into a dry mix and two effect sends, then runs the echo, the reverb and the
// DC filter in that order.
Buffer MixLoop(const Song& song) {
  const double secondsPerBeat = 60.0 / song.bpm;
  const size_t n = static_cast<size_t>(ToSamples(song.bars * song.beatsPerBar * secondsPerBeat));
  Buffer dry(n, 0.0f), roomSend(n, 0.0f), echoSend(n, 0.0f);
  for (size_t t = 0; t < song.tracks.size(); ++t) {
    const Track& track = song.tracks[t];
    // A track plays the same note the same way many times: render each kind once, like a
    // sampler. (The noise of a mallet or drum is then that of its first hit.)
    std::map<std::tuple<int, double, float>, Buffer> rendered;
    for (size_t k = 0; k < track.notes.size(); ++k) {
      const SeqNote& note = track.notes[k];
      // The key includes velocity and length because both are passed to the voice and may change
      // more than the volume. The map belongs to one track, since another track has another voice.
      auto [it, fresh] = rendered.try_emplace({note.midi, note.beats, note.velocity});
      if (fresh) {
        NoteEvent e;
        e.hz = MidiToHz(note.midi);
        e.seconds = note.beats * secondsPerBeat;
        e.velocity = note.velocity;
        // Built from the track and note numbers alone, so different sounds get different noise
        // while each render of a song uses the same seeds.
        e.seed = static_cast<uint32_t>((t + 1) * 1000003u + k * 7919u + 12345u);
        it->second = track.voice(e);
      }
      const Buffer& sound = it->second;
      const long at = ToSamples(note.beat * secondsPerBeat);
      MixInto(dry, sound, at, track.gain, true);
      if (track.reverb > 0.0f) MixInto(roomSend, sound, at, track.gain * track.reverb, true);
      if (track.echo > 0.0f) MixInto(echoSend, sound, at, track.gain * track.echo, true);
    }
  }
  Echo echo(song.echoBeats * secondsPerBeat, song.echoFeedback, 3500.0);
  const Buffer echoes = ProcessLooped(echoSend, echo);
  for (size_t i = 0; i < n; ++i) {
    // The echoes go to the output and, at half level, into the room send, so the repeats get
    // reverb as well. For that the echo has to run before the reverb.
    dry[i] += echoes[i];
    roomSend[i] += 0.5f * echoes[i];
  }
  Reverb room(song.roomSize, song.damping, song.preDelay);
  const Buffer wet = ProcessLooped(roomSend, room);
  for (size_t i = 0; i < n; ++i) dry[i] += static_cast<float>(song.reverbLevel) * wet[i];
  DcBlocker dc;
  return ProcessLooped(dry, dc);
}

Buffer RenderLoop(const Song& song) {
  Buffer out = MixLoop(song);
  // A glueDb of 0 or more leaves the glue out.
  if (song.glueDb < 0.0) {
    // The threshold is set relative to the mix's own peak: with a peak of 0.8 and -6 dB it is
    // about 0.4. Changing all track gains by the same factor therefore leaves it in the same place
    // relative to the music.
    Glue glue(Peak(out) * DbToGain(song.glueDb), 3.0, 0.005, 0.12);
    out = ProcessLooped(out, glue);
  }
  // Comes last because the glue changes the peak.
  Normalize(out, song.peakDb);
  return out;
}

}  // namespace soundgen
