#pragma once

namespace lk {
// Parses the command line, sets up the services a run uses (log, assets, preferences,
// events, platform, seed), loads the scene and runs it in the window or headless
// frontend. Returns the process exit code.
int RunApp(int argc, char** argv);
}  // namespace lk
