// Writing music down: melodies in a small note language, chord charts that turn into bass lines,
// chord hits and arpeggios, drum grids, and a song that renders into a seamless loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Instruments.h"

namespace soundgen {

// One note of a track, in beats from the start of the loop.
struct SeqNote {
  double beat = 0.0;
  double beats = 1.0;
  int midi = 60;
  float velocity = 0.8f;
};

// A melody such as "E5:.5 G5:.5 C6:1 r:2 | A5:4>": pitch (or r for a rest), a colon and the
// length in beats. A trailing '>' accents the note, '_' plays it softly. Every '|' must fall
// on a bar line; a mistake throws std::invalid_argument naming the bar.
std::vector<SeqNote> ParseMelody(std::string_view text, int beatsPerBar);

// A chord held over a span of the loop. Tones are semitones above the root.
struct ChordSpan {
  double beat = 0.0;
  double beats = 4.0;
  int root = 0;  // pitch class, C = 0
  int bass = 0;  // pitch class of the bass note (the root unless written as a slash chord)
  std::vector<int> tones;
};

// A chord chart such as "C | Am | Dm G | C/E F:1 G7:2": bars between '|'; the chords of a bar
// share it evenly unless they give their length in beats after a colon.
std::vector<ChordSpan> ParseChords(std::string_view text, int beatsPerBar);

// Close voicing of a chord between low and high (MIDI), led smoothly from the previous one.
std::vector<int> VoiceChord(const ChordSpan& chord, int low, int high, const std::vector<int>& previous,
                            size_t maxNotes);

// A step of an accompaniment pattern, in beats from the start of each chord. Steps that start
// after the chord has ended are dropped, so one pattern serves whole-bar and half-bar chords.
// degree (bass lines only): 'R' root, '3' third, '5' fifth, '8' octave, 'L' fifth below.
struct Step {
  double at = 0.0;
  double beats = 0.5;
  char degree = 'R';
  float velocity = 0.8f;
};

std::vector<SeqNote> BassLine(const std::vector<ChordSpan>& chords, const std::vector<Step>& pattern,
                              int lowest);
std::vector<SeqNote> ChordHits(const std::vector<ChordSpan>& chords, const std::vector<Step>& rhythm, int low,
                               int high, size_t maxNotes);
// Broken chords: `order` indexes the voicing, counting on into higher octaves past its top.
std::vector<SeqNote> Arpeggio(const std::vector<ChordSpan>& chords, double stepBeats, double noteBeats,
                              const std::vector<int>& order, int low, int high, float velocity);

// A drum grid, one character a step: 'X' 1.0, 'x' 0.75, 'o' 0.5, '-' 0.3, '.' rest ('|' and
// spaces are ignored). It repeats over bars [fromBar, toBar), counted from 0.
std::vector<SeqNote> Grid(std::string_view pattern, int stepsPerBeat, int beatsPerBar, int fromBar, int toBar);

// Keeps the notes of bars [fromBar, toBar).
std::vector<SeqNote> Bars(const std::vector<SeqNote>& notes, int beatsPerBar, int fromBar, int toBar);
std::vector<SeqNote> Transpose(std::vector<SeqNote> notes, int semitones);
std::vector<SeqNote> Louder(std::vector<SeqNote> notes, float factor);
std::vector<SeqNote> Join(std::vector<SeqNote> a, const std::vector<SeqNote>& b);

struct Track {
  std::string name;
  Voice voice;
  std::vector<SeqNote> notes;
  float gain = 1.0f;
  float reverb = 0.0f;  // send to the room
  float echo = 0.0f;    // send to the tempo echo
};

struct Song {
  double bpm = 120.0;
  int beatsPerBar = 4;
  int bars = 16;
  std::vector<Track> tracks;
  double roomSize = 0.6, damping = 0.5, preDelay = 0.02, reverbLevel = 0.3;
  double echoBeats = 0.75, echoFeedback = 0.35;
  double glueDb = 0.0;  // when below 0: compress the mix above this level under its peak
  double peakDb = -3.0;
};

// Mixes exactly `bars` bars at the tracks' own levels. Whatever rings past the end (notes,
// echoes, the room) wraps around into the beginning, so the loop repeats without a seam.
Buffer MixLoop(const Song& song);
// The mix, with its peak set to song.peakDb.
Buffer RenderLoop(const Song& song);

}  // namespace soundgen
