// The four music loops. Each is 16 bars in four phrases: A (the tune), A' (the tune again,
// ending at home), B (a contrasting lift) and A'' (the tune's hook over a new turn that leads
// back to the top). Menu pieces are gentle, round pieces drive; day pieces are in a major key,
// night pieces are softer (the menu) or cooler and minor (the round).
#include "Music.h"

#include "Clips.h"

namespace soundgen {

namespace {

// Instruments that need a setting besides the event do not fit Voice, so this wrapper and the ones
// below bind the setting and leave the event open. The capture is by value because MixLoop calls
// the voice later, when the parameter here no longer exists.
Voice PluckVoice(double brightness) {
  return [brightness](const NoteEvent& e) { return Pluck(e, brightness); };
}
Voice BassVoice(BassKind kind) {
  return [kind](const NoteEvent& e) { return Bass(e, kind); };
}
Voice KickVoice(double punch) {
  return [punch](const NoteEvent& e) { return Kick(e, punch); };
}
Voice HatVoice(bool open) {
  return [open](const NoteEvent& e) { return HiHat(e, open); };
}
Voice LeadVoice(double width) {
  return [width](const NoteEvent& e) { return SquareLead(e, width); };
}
// The whole PadTone is copied into the voice, so a temporary such as {850.0, 0.9, 0.6, 7.0} can be
// passed.
Voice PadVoice(PadTone tone) {
  return [tone](const NoteEvent& e) { return Pad(e, tone); };
}

}  // namespace

// Sunny main menu: a bouncing marimba tune over off-beat plucks, in C major at 120 bpm.
Song MenuDaySong() {
  // The parsers, Bars and Grid all count bars with this number, and MixLoop takes the loop length
  // from song.beatsPerBar, so both must come from the same constant. Here 16 bars of 4 beats at
  // 120 bpm make 64 half-second beats, a loop of 32 seconds.
  constexpr int kBeats = 4;
  Song song;
  song.bpm = 120.0;
  song.beatsPerBar = kBeats;
  song.bars = 16;
  song.glueDb = -6.0;
  song.roomSize = 0.5;
  song.damping = 0.5;
  song.reverbLevel = 0.22;
  song.echoBeats = 0.75;
  song.echoFeedback = 0.3;

  // Chords without a length share their bar equally, so "Dm G" gives two beats to each. The two
  // literals join with nothing between them: the '|' that ends the first keeps "C" and "F" from
  // running together as one token.
  const auto chords = ParseChords(
      "C | Am | F | G | C | Am | Dm G | C |"
      "F | G | Em | Am | Dm | G | C Am | Dm7 G7",
      kBeats);
  // Each bar must add up to kBeats or ParseMelody throws. A trailing '>' accents a note and '_'
  // softens it, as with the two quiet pickup notes before B.
  const auto tune = ParseMelody(
      // A
      "E5:.5 G5:.5 C6:1> G5:.5 E5:.5 G5:1 | A5:.5 G5:.5 E5:1 C5:1 E5:1 |"
      "F5:.5 A5:.5 C6:1> A5:.5 F5:.5 A5:1 | G5:1.5 F5:.5 E5:.5 D5:.5 r:1 |"
      // A'
      "E5:.5 G5:.5 C6:1> G5:.5 E5:.5 G5:1 | A5:.5 C6:.5 E6:1> D6:.5 C6:.5 A5:1 |"
      "F5:.5 A5:.5 D6:1 B5:.5 G5:.5 F5:.5 D5:.5 | E5:.5 D5:.5 C5:1 r:1 G4:.5_ B4:.5_ |"
      // B
      "C5:.5 F5:1 A5:1.5> G5:.5 F5:.5 | G5:1.5 D5:.5 B4:1 D5:1 |"
      "E5:.5 G5:1 B5:1.5> A5:.5 G5:.5 | A5:1.5 E5:.5 C5:.5 D5:.5 E5:1 |"
      // A''
      "F5:.5 A5:.5 D6:1> C6:.5 A5:.5 F5:1 | G5:.5 B5:.5 D6:1> C6:.5 B5:.5 G5:1 |"
      "C6:1> G5:.5 E5:.5 A5:1 E5:.5 C5:.5 | D5:.5 F5:.5 A5:.5 C6:.5 B5:.5 A5:.5 G5:.5 F5:.5",
      kBeats);

  // After the notes come the track's gain and its effect sends. MixLoop multiplies the sends by
  // the gain, so changing the gain keeps the balance of dry and wet sound.
  song.tracks.push_back({"marimba", Marimba, tune, 0.6f, 0.3f, 0.12f});
  // Bars 8 to 16, counted from zero with the end left out, are B and A''. Bars keeps the notes at
  // their song positions, so this octave doubling lines up with the marimba. Louder with 0.55
  // makes it softer: a plain note goes from 0.8 to 0.44.
  song.tracks.push_back({"glockenspiel", Glockenspiel, Louder(Transpose(Bars(tune, kBeats, 8, 16), 12), 0.55f),
                         0.22f, 0.5f, 0.25f});
  // Steps count from the start of the chord, not of the bar. Under "Dm G" each chord plays only
  // 0.5 and 1.5, which still lands on all four off-beats of the bar.
  song.tracks.push_back({"off-beat plucks", PluckVoice(0.45),
                         ChordHits(chords, {{0.5, 0.4, 'R', 0.7f}, {1.5, 0.4, 'R', 0.55f},
                                            {2.5, 0.4, 'R', 0.7f}, {3.5, 0.4, 'R', 0.55f}},
                                   55, 71, 3),
                         0.5f, 0.25f, 0.0f});
  // Eight half-beat steps fill one bar. On a triad, index 3 wraps to the lowest note an octave up;
  // on Dm7 or G7 it is the fourth chord note. The arpeggio is built over the whole song before
  // Bars cuts it, so its voicing in bar 9 follows on from bar 8.
  song.tracks.push_back({"arpeggio", PluckVoice(0.3),
                         Bars(Arpeggio(chords, 0.5, 0.45, {0, 1, 2, 3, 2, 1, 2, 3}, 60, 79, 0.55f), kBeats, 8, 16),
                         0.45f, 0.35f, 0.2f});
  // The roots lie from MIDI 36 to 47. A chord of two beats gets just the first two steps, both on
  // its root, and the fifths and octaves are heard in full bars.
  song.tracks.push_back({"bass", BassVoice(BassKind::Bouncy),
                         BassLine(chords, {{0.0, 0.9, 'R', 0.9f}, {1.5, 0.45, 'R', 0.6f}, {2.0, 0.9, '5', 0.8f},
                                           {3.0, 0.45, '8', 0.65f}, {3.5, 0.45, '5', 0.6f}},
                                  36),
                         0.36f, 0.05f, 0.0f});
  // Four steps to a beat make 16 characters a bar. The strong hit falls on the first beat and the
  // weaker one on the third.
  song.tracks.push_back({"kick", KickVoice(0.3), Grid("X.......x.......", 4, kBeats, 0, 16), 0.55f, 0.0f, 0.0f});
  song.tracks.push_back({"clap", Clap, Grid("....x.......x...", 4, kBeats, 0, 16), 0.6f, 0.35f, 0.0f});
  // '-' is a quiet hit and not a rest, so the shaker runs in unbroken sixteenths with the accents
  // between the beats.
  song.tracks.push_back({"shaker", Shaker, Grid("o-x-o-x-o-x-o-x-", 4, kBeats, 0, 16), 0.4f, 0.1f, 0.0f});
  // The pattern is two bars long with an empty first bar, so the woodblock answers only in every
  // second bar, half a beat before the next one.
  song.tracks.push_back({"woodblock", Woodblock,
                         Grid("................|..............x.", 4, kBeats, 0, 16), 0.7f, 0.3f, 0.2f});
  return song;
}

// Night menu: the same tune as a music-box lullaby in 3/4, over a soft pad and a harp-like
// waltz accompaniment, at 96 bpm.
Song MenuNightSong() {
  // With three beats a bar, a drum grid needs 12 characters and a full-bar chord lasts 3.0 beats.
  // The loop is 48 beats at 96 bpm, 30 seconds.
  constexpr int kBeats = 3;
  Song song;
  song.bpm = 96.0;
  song.beatsPerBar = kBeats;
  song.bars = 16;
  song.glueDb = -5.0;
  song.roomSize = 0.85;
  song.damping = 0.35;
  song.reverbLevel = 0.45;
  song.preDelay = 0.03;
  song.echoBeats = 1.0;
  song.echoFeedback = 0.35;

  const auto chords = ParseChords(
      "C | Am | F | G | C | Am | G7 | C |"
      "F | G | Em | Am | Dm | G | C | G7",
      kBeats);
  const auto tune = ParseMelody(
      // A
      "E5:1 G5:1 C6:1> | A5:2 E5:1 | F5:1 A5:1 C6:1> | G5:1.5 F5:.5 D5:1 |"
      // A'
      "E5:1 G5:1 C6:1> | E6:1.5> D6:.5 C6:1 | D6:1.5 C6:.5 B5:1 | C6:3 |"
      // B
      "C6:1.5> A5:.5 F5:1 | D6:1.5> B5:.5 G5:1 | B5:1.5> G5:.5 E5:1 | C6:1 B5:1 A5:1 |"
      // A''
      "F5:1 A5:1 D6:1> | D6:1.5 C6:.5 B5:1 | C6:2> G5:1 | G5:2 F5:1_",
      kBeats);

  song.tracks.push_back({"music box", MusicBox, tune, 0.55f, 0.55f, 0.3f});
  song.tracks.push_back({"music box, high", MusicBox, Louder(Transpose(Bars(tune, kBeats, 8, 16), 12), 0.4f),
                         0.34f, 0.7f, 0.35f});
  // One hit of 3.0 beats sustains each chord through its bar, since no bar here is split. The
  // limit of four notes lets G7 sound complete, while triads give three.
  song.tracks.push_back({"pad", PadVoice({850.0, 0.9, 0.6, 7.0}), ChordHits(chords, {{0.0, 3.0, 'R', 0.6f}}, 52, 67, 4),
                         0.4f, 0.6f, 0.0f});
  // Notes last a full beat but start every half beat, so neighbours overlap like undamped harp
  // strings. The six-step order fills exactly one bar of three beats.
  song.tracks.push_back({"harp", PluckVoice(0.22),
                         Arpeggio(chords, 0.5, 1.0, {0, 1, 2, 3, 2, 1}, 55, 74, 0.55f), 0.5f, 0.5f, 0.0f});
  song.tracks.push_back({"bass", BassVoice(BassKind::Round),
                         BassLine(chords, {{0.0, 2.0, 'R', 0.8f}, {2.0, 1.0, '5', 0.5f}}, 36), 0.27f, 0.15f, 0.0f});
  // The kick takes the first beat and the shaker below takes the second and third, which gives the
  // waltz its sway.
  song.tracks.push_back({"kick", KickVoice(0.0), Grid("x...........", 4, kBeats, 0, 16), 0.44f, 0.1f, 0.0f});
  song.tracks.push_back({"shaker", Shaker, Grid("....o...o...", 4, kBeats, 0, 16), 0.5f, 0.35f, 0.0f});
  return song;
}

// Daytime round: a bright, bouncy square-lead hook with marimba, pumping bass and a full kit,
// in G major at 132 bpm.
Song RoundDaySong() {
  // The loop is 64 beats at 132 bpm, about 29.1 seconds.
  constexpr int kBeats = 4;
  Song song;
  song.bpm = 132.0;
  song.beatsPerBar = kBeats;
  song.bars = 16;
  song.glueDb = -9.0;
  song.roomSize = 0.45;
  song.damping = 0.5;
  song.reverbLevel = 0.16;
  song.echoBeats = 0.75;
  song.echoFeedback = 0.3;

  // The split bars "C D" and "G Em" need rhythms that still work when cut to two beats; the
  // patterns below are built for that.
  const auto chords = ParseChords(
      "G | Em | C | D | G | Em | C D | G |"
      "C | D | Bm | Em | C | D | G Em | C D",
      kBeats);
  const auto tune = ParseMelody(
      // A: the hook
      "G5:.5> G5:.5 D5:.5 G5:.5 B5:1> A5:.5 G5:.5 | B5:.5> B5:.5 G5:.5 B5:.5 E6:1> D6:.5 B5:.5 |"
      "C6:.5> B5:.5 A5:.5 G5:.5 E5:.5 G5:.5 A5:1 | A5:1.5> F#5:.5 D5:1 E5:.5 F#5:.5 |"
      // A'
      "G5:.5> G5:.5 D5:.5 G5:.5 B5:1> A5:.5 G5:.5 | B5:.5> B5:.5 G5:.5 B5:.5 E6:.5> D6:.5 B5:.5 G5:.5 |"
      "A5:.5 C6:.5 E6:.5 C6:.5 D6:.5> C6:.5 B5:.5 A5:.5 | G5:1.5> D5:.5 G5:1 r:1 |"
      // B
      "E5:.5 G5:1> E5:.5 G5:.5 A5:1 r:.5 | F#5:.5 A5:1> F#5:.5 A5:.5 B5:1 r:.5 |"
      "B5:.5 D6:1> B5:.5 D6:.5 E6:.5 D6:.5 B5:.5 | E6:1.5> D6:.5 B5:.5 A5:.5 G5:.5 F#5:.5 |"
      // A''
      "G5:.5> G5:.5 E5:.5 G5:.5 C6:1> B5:.5 A5:.5 | A5:.5> A5:.5 F#5:.5 A5:.5 D6:1> C6:.5 A5:.5 |"
      "B5:.5 D6:.5 G6:1> E6:.5 D6:.5 B5:.5 G5:.5 | A5:1> G5:.5 E5:.5 F#5:1> A5:.5 F#5:.5",
      kBeats);

  // The second half has the same onsets as the first, two beats later, so two-beat chords keep the
  // syncopation going. ChordHits does not read the degree, so 'R' is there only to fill the field.
  const std::vector<Step> stabs = {{0.0, 0.4, 'R', 0.85f}, {0.75, 0.3, 'R', 0.6f}, {1.5, 0.4, 'R', 0.75f},
                                   {2.0, 0.4, 'R', 0.8f},  {2.75, 0.3, 'R', 0.6f}, {3.5, 0.4, 'R', 0.7f}};
  // Beats 2 to 4 repeat the root, root, octave, fifth figure of the first two beats. A two-beat
  // chord therefore plays the figure once in full and the next chord starts it again on its own
  // root.
  const std::vector<Step> bass = {{0.0, 0.7, 'R', 1.0f},  {0.75, 0.25, 'R', 0.7f}, {1.0, 0.45, '8', 0.85f},
                                  {1.5, 0.45, '5', 0.75f}, {2.0, 0.7, 'R', 0.95f},  {2.75, 0.25, 'R', 0.7f},
                                  {3.0, 0.45, '8', 0.85f}, {3.5, 0.45, '5', 0.75f}};
  // The tune is written an octave above where the lead plays it. The marimba on the next track
  // keeps the written pitch, so the two sound in octaves.
  song.tracks.push_back({"lead", LeadVoice(0.3), Transpose(tune, -12), 0.75f, 0.15f, 0.15f});
  song.tracks.push_back({"marimba", Marimba, tune, 0.25f, 0.2f, 0.1f});
  song.tracks.push_back({"stabs", PluckVoice(0.6), ChordHits(chords, stabs, 55, 72, 3), 0.34f, 0.2f, 0.0f});
  // Only B gets this track. With a triad voiced 67, 71, 74, indices 3 and 4 wrap to 79 and 83. The
  // wrapped notes are not checked against the upper limit of 84.
  song.tracks.push_back({"glockenspiel", Glockenspiel,
                         Bars(Arpeggio(chords, 0.5, 0.4, {0, 1, 2, 3, 4, 3, 2, 1}, 67, 84, 0.5f), kBeats, 8, 12),
                         0.24f, 0.3f, 0.2f});
  song.tracks.push_back({"bass", BassVoice(BassKind::Bouncy), BassLine(chords, bass, 36), 0.28f, 0.03f, 0.0f});

  song.tracks.push_back({"kick", KickVoice(1.0), Grid("X.....x.X.....x.", 4, kBeats, 0, 16), 0.55f, 0.0f, 0.0f});
  // The snare is pieced together from bar ranges that must meet without overlapping: a gap would
  // silence a bar and an overlap would double its hits. Bars 8 and 16 carry fills, one leading
  // into B and the other back to the top.
  const char* backbeat = "....X.......X...";
  auto snare = Join(Grid(backbeat, 4, kBeats, 0, 7), Grid("....X.......Xoxx", 4, kBeats, 7, 8));
  snare = Join(snare, Grid(backbeat, 4, kBeats, 8, 15));
  snare = Join(snare, Grid("....X.......X.ox", 4, kBeats, 15, 16));
  song.tracks.push_back({"snare", Snare, snare, 0.55f, 0.2f, 0.0f});
  // The clap keeps the plain backbeat through the fill bars too, so the pulse stays steady while
  // the snare moves.
  song.tracks.push_back({"clap", Clap, Grid(backbeat, 4, kBeats, 0, 16), 0.7f, 0.25f, 0.0f});
  // The second bar leaves out its last hit, at step 14, because the open hat on the next track
  // plays there.
  song.tracks.push_back({"hi-hat", HatVoice(false), Grid("x.o.x.o.x.o.x.o.|x.o.x.o.x.o.x...", 4, kBeats, 0, 16),
                         0.85f, 0.05f, 0.0f});
  song.tracks.push_back({"open hat", HatVoice(true), Grid("................|..............x.", 4, kBeats, 0, 16),
                         0.5f, 0.1f, 0.0f});
  // A crash marks the top of the loop and the start of B. Each Grid call covers a single bar.
  song.tracks.push_back({"crash", Crash, Join(Grid("X...............", 4, kBeats, 0, 1),
                                              Grid("X...............", 4, kBeats, 8, 9)),
                         0.4f, 0.3f, 0.0f});
  return song;
}

// Night round: the same drive, but cooler: a hollow square lead with echoes, e-piano sevenths,
// a resonant saw bass and glassy bells, in A minor at 128 bpm.
Song RoundNightSong() {
  // The loop is 64 beats at 128 bpm, exactly 30 seconds.
  constexpr int kBeats = 4;
  Song song;
  song.bpm = 128.0;
  song.beatsPerBar = kBeats;
  song.bars = 16;
  song.glueDb = -9.0;
  song.roomSize = 0.7;
  song.damping = 0.4;
  song.reverbLevel = 0.28;
  song.echoBeats = 0.75;
  song.echoFeedback = 0.42;

  // E7 brings in G#, a note outside natural A minor. The tune uses G#5 only over E7, so changing
  // one of those chords means checking the melody above it.
  const auto chords = ParseChords(
      "Am7 | Fmaj7 | Dm7 | E7 | Am7 | Fmaj7 | Dm7 E7 | Am |"
      "Fmaj7 | G | Em7 | Am7 | Fmaj7 | G | Am7 | Dm7 E7",
      kBeats);
  const auto tune = ParseMelody(
      // A
      "E5:.5 A5:.5 C6:.5> B5:.5 A5:1 E5:.5 G5:.5 | A5:.5 C6:.5 F6:.5> E6:.5 C6:1 A5:.5 C6:.5 |"
      "D6:.5 C6:.5 A5:.5 F5:.5 D6:1> E6:.5 F6:.5 | E6:1.5> D6:.5 B5:.5 G#5:.5 E5:1 |"
      // A'
      "E5:.5 A5:.5 C6:.5> B5:.5 A5:1 E5:.5 G5:.5 | A5:.5 C6:.5 F6:.5> E6:.5 C6:.5 A5:.5 F5:.5 A5:.5 |"
      "D6:.5 F6:.5> E6:.5 D6:.5 B5:.5 G#5:.5 B5:.5 D6:.5 | C6:.5 B5:.5 A5:2> r:1 |"
      // B
      "C6:1.5> A5:.5 F5:1 A5:1 | B5:1.5> G5:.5 D5:1 G5:1 |"
      "E5:.5 G5:.5 B5:.5 E6:.5> D6:1 B5:1 | C6:1.5> B5:.5 A5:.5 G5:.5 E5:1 |"
      // A''
      "A5:.5 C6:.5 F6:.5> E6:.5 C6:1 A5:.5 C6:.5 | B5:.5 D6:.5 G6:.5> F6:.5 D6:1 B5:.5 D6:.5 |"
      "E6:1> C6:.5 A5:.5 B5:.5 C6:.5 D6:.5 E6:.5 | F6:.5> E6:.5 D6:.5 C6:.5 B5:1 G#5:.5 B5:.5",
      kBeats);

  // The last hit starts at 2.5, so a two-beat chord plays only the first two. In a full bar it
  // ends at 3.9, just short of the next chord.
  const std::vector<Step> piano = {{0.0, 1.4, 'R', 0.8f}, {1.5, 0.4, 'R', 0.55f}, {2.5, 1.4, 'R', 0.7f}};
  // Eight steps of 0.45 beats leave a small gap after each note and keep the line detached. The
  // closing fifth is reached only by chords that last a whole bar.
  const std::vector<Step> bass = {{0.0, 0.45, 'R', 1.0f},  {0.5, 0.45, 'R', 0.6f}, {1.0, 0.45, '8', 0.8f},
                                  {1.5, 0.45, 'R', 0.6f},  {2.0, 0.45, 'R', 0.95f}, {2.5, 0.45, 'R', 0.6f},
                                  {3.0, 0.45, '8', 0.8f},  {3.5, 0.45, '5', 0.7f}};
  song.tracks.push_back({"lead", LeadVoice(0.5), Transpose(tune, -12), 0.48f, 0.3f, 0.3f});
  // The bells double the tune only in A'', and the bell arpeggio below plays only in B, so the two
  // never start notes in the same bars.
  song.tracks.push_back({"bells", FmBell, Louder(Bars(tune, kBeats, 12, 16), 0.6f), 0.16f, 0.4f, 0.3f});
  song.tracks.push_back({"e-piano", EPiano, ChordHits(chords, piano, 52, 71, 4), 0.1f, 0.35f, 0.0f});
  song.tracks.push_back({"pad", PadVoice({700.0, 0.5, 0.4, 10.0}), ChordHits(chords, {{0.0, 4.0, 'R', 0.6f}}, 57, 76, 4),
                         0.16f, 0.5f, 0.0f});
  // The order reaches index 4, which is the lowest note an octave up for a four-note chord, but
  // the second note an octave up for the plain G triad.
  song.tracks.push_back({"bell arpeggio", FmBell,
                         Bars(Arpeggio(chords, 0.5, 0.5, {0, 2, 1, 3, 2, 4, 3, 1}, 69, 88, 0.5f), kBeats, 8, 12),
                         0.16f, 0.4f, 0.35f});
  // With 33 as the lowest note, the A of the home chord sits at the very bottom. With 36, as in
  // the other songs, it would be placed at 45.
  song.tracks.push_back({"bass", BassVoice(BassKind::Saw), BassLine(chords, bass, 33), 0.38f, 0.05f, 0.0f});

  song.tracks.push_back({"kick", KickVoice(0.9), Grid("X...X...X...X...", 4, kBeats, 0, 16), 0.35f, 0.0f, 0.0f});
  const char* backbeat = "....X.......X...";
  // The snare follows the plan of the day round, with louder fills in bars 8 and 16.
  auto snare = Join(Grid(backbeat, 4, kBeats, 0, 7), Grid("....X.......XxXX", 4, kBeats, 7, 8));
  snare = Join(snare, Grid(backbeat, 4, kBeats, 8, 15));
  snare = Join(snare, Grid("....X.......X.xx", 4, kBeats, 15, 16));
  song.tracks.push_back({"snare", Snare, snare, 0.35f, 0.3f, 0.0f});
  song.tracks.push_back({"clap", Clap, Grid(backbeat, 4, kBeats, 0, 16), 0.63f, 0.4f, 0.0f});
  song.tracks.push_back({"hi-hat", HatVoice(false), Grid("o-x-o-x-o-x-o-x-", 4, kBeats, 0, 16), 0.62f, 0.1f, 0.0f});
  song.tracks.push_back({"open hat", HatVoice(true), Grid("................|..............x.", 4, kBeats, 0, 16),
                         0.4f, 0.2f, 0.0f});
  song.tracks.push_back({"crash", Crash, Join(Grid("X...............", 4, kBeats, 0, 1),
                                              Grid("X...............", 4, kBeats, 8, 9)),
                         0.28f, 0.4f, 0.0f});
  return song;
}

// The song is built and rendered anew on every call, with nothing kept between calls.
Buffer MenuDay() { return RenderLoop(MenuDaySong()); }
Buffer MenuNight() { return RenderLoop(MenuNightSong()); }
Buffer RoundDay() { return RenderLoop(RoundDaySong()); }
Buffer RoundNight() { return RenderLoop(RoundNightSong()); }

}  // namespace soundgen
