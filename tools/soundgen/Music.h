// The scores of the four music loops, before they are rendered.
#pragma once

#include "Sequencer.h"

namespace soundgen {

Song MenuDaySong();
Song MenuNightSong();
Song RoundDaySong();
Song RoundNightSong();

}  // namespace soundgen
