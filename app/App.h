#pragma once
#include <functional>

namespace lk {
// Parses the command line, sets up the services a run uses (log, assets, preferences,
// events, platform, seed), loads the scene and runs it in the window or headless
// frontend. Returns the process exit code.
int RunApp(int argc, char** argv);

class World;
// Called with the world and the frame number before each frame of RunApp's runs (after the
// frontend's events), until replaced; a test drives a window run from it as a player
// would, by pushing input events. Empty for none.
void SetAppFrameHook(std::function<void(World&, long long frame)> hook);
}  // namespace lk
