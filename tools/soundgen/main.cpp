// soundgen: makes the game's music and sound effects. The build runs it to fill
// <build>/assets/sounds; the same command always writes the same bytes.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Clips.h"
#include "Wav.h"

namespace {

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: soundgen OUTDIR [CLIP...]\n"
               "Writes the game's sound clips as 16-bit 44.1 kHz WAV files into OUTDIR (made if\n"
               "missing). With CLIP names (e.g. win.wav or win), writes only those.\n"
               "Clips:");
  for (const soundgen::Clip& clip : soundgen::AllClips()) std::fprintf(to, " %s", clip.file);
  std::fprintf(to, "\n");
}

// An empty list selects every clip; otherwise a name must match exactly, with or without the
// extension.
bool Wanted(const soundgen::Clip& clip, const std::vector<std::string>& names) {
  if (names.empty()) return true;
  const std::string file = clip.file;
  // Relies on a dot and three letters at the end: "win.wav" gives "win".
  const std::string stem = file.substr(0, file.size() - 4);
  for (const std::string& n : names)
    if (n == file || n == stem) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  // A leading dash is treated as a mistaken option, not a directory. Usage errors exit with 2,
  // failures while generating with 1.
  if (argc < 2 || argv[1][0] == '-') {
    PrintUsage(stderr);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  // The check above guarantees argc >= 2, so this range is valid, and empty when only OUTDIR is
  // given.
  const std::vector<std::string> names(argv + 2, argv + argc);
  // All names are checked before the directory is created or a clip is made, so a typo changes
  // nothing on disk.
  for (const std::string& n : names) {
    bool known = false;
    for (const soundgen::Clip& clip : soundgen::AllClips()) known = known || Wanted(clip, {n});
    if (!known) {
      std::fprintf(stderr, "soundgen: no clip named '%s'\n", n.c_str());
      return 2;
    }
  }
  // The first exception ends the run; clips already renamed into place stay there.
  try {
    std::filesystem::create_directories(outDir);
    int written = 0;
    for (const soundgen::Clip& clip : soundgen::AllClips()) {
      if (!Wanted(clip, names)) continue;
      const soundgen::Buffer samples = clip.make();
      // Write beside and rename, so an interrupted build never leaves half a file behind.
      const std::filesystem::path file = outDir / clip.file;
      const std::filesystem::path partial = outDir / (std::string(clip.file) + ".part");
      // WriteWav has closed the file by the time it returns and throws on failure, so the rename
      // below only sees a fully written one.
      soundgen::WriteWav(partial, samples, 1, static_cast<int>(soundgen::kSampleRate));
      // Both paths lie in outDir, so this replaces an existing clip of that name without copying
      // data.
      std::filesystem::rename(partial, file);
      ++written;
    }
    std::printf("soundgen: wrote %d clip%s to %s\n", written, written == 1 ? "" : "s", outDir.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
