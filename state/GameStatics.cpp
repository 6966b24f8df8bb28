// The reset of all statics: the game's and the runtime's register themselves where they are.
#include "state/GameStatics.h"

void GameStatics::Reset() { platform::Statics::ResetAll(); }
