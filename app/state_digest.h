#pragma once
// A short hash of what a player could see of a running game: the level reached, the roles still
// standing, where every rigid body is (rounded to 1 mm and 0.1 degree, so that the hash speaks of
// the game and not of the last bits of a float), the screens shown, the sounds playing, the calls
// made of the host (a count and a hash of them with their arguments) and the ads shown by kind. Two
// runs that print the same digest played the same session.
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The state as text, one fact a line, in a fixed order (what the digest hashes).
std::string stateDigestText(engine::Engine& engine);
// 16 hex digits: FNV-1a (64 bits) of stateDigestText.
std::string stateDigest(engine::Engine& engine);

}  // namespace app
