// The game's instruments. Each one renders a single note into a fresh buffer that starts at the
// note's onset and holds its whole ring-out.
#pragma once

#include <cstdint>
#include <functional>

#include "Dsp.h"

namespace soundgen {

struct NoteEvent {
  double hz = 440.0;
  double seconds = 0.25;  // how long the key is held
  float velocity = 1.0f;  // 0..1
  uint32_t seed = 1;      // for the noise in mallets and drums
};

using Voice = std::function<Buffer(const NoteEvent&)>;

// Tuned percussion: rings on by itself whatever the held length.
Buffer Marimba(const NoteEvent& e);
Buffer MusicBox(const NoteEvent& e);
Buffer Glockenspiel(const NoteEvent& e);
Buffer FmBell(const NoteEvent& e);

// Held notes.
Buffer Pluck(const NoteEvent& e, double brightness);
struct PadTone {
  double cutoffHz = 1200.0;
  double attack = 0.4;
  double release = 0.8;
  double detuneCents = 8.0;
};
Buffer Pad(const NoteEvent& e, const PadTone& tone);
// width 0.5 is a hollow square; narrower pulses are brighter and more nasal.
Buffer SquareLead(const NoteEvent& e, double width);
Buffer EPiano(const NoteEvent& e);
Buffer Brass(const NoteEvent& e);

enum class BassKind { Round, Bouncy, Saw };
Buffer Bass(const NoteEvent& e, BassKind kind);

// Drums: the pitch of the event is ignored.
Buffer Kick(const NoteEvent& e, double punch);
Buffer Snare(const NoteEvent& e);
Buffer Clap(const NoteEvent& e);
Buffer HiHat(const NoteEvent& e, bool open);
Buffer Shaker(const NoteEvent& e);
Buffer Woodblock(const NoteEvent& e);
Buffer Crash(const NoteEvent& e);

}  // namespace soundgen
