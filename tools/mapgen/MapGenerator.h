#pragma once
// Makes a map from a seed, as a designer would write it in content/maps/: a stack of rooms
// joined by doorways, the exit's alcove behind its gate at the top and the start in the bottom
// room; pillars for cover, standing guards and guards walking rings of points, and sometimes a
// boss holding an arena before the gate. Every size and count is drawn from the seed through
// the engine's own draws, so a seed gives the same text on every machine and library.

#include <cstdint>
#include <string>

namespace nk::tools {

// The layout text of `seed`, in the designer's format (the idea line names the seed).
std::string GenerateMapLayout(uint32_t seed);

}  // namespace nk::tools
