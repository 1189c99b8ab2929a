// Sounds: synthesised effects, voices and music, written as content/sound/*.wav.
#pragma once

#include "Art.h"

namespace art {

// Writes every sound of the catalogue under out.content/sound and names it in out.audio. The
// noise that some sounds use is one sequence through the whole catalogue, so each sound depends
// on those made before it: keep the catalogue's order.
void makeSounds(Output& out);

}  // namespace art
