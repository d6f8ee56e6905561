#pragma once
// The shipped game as tests, benchmarks and tools play it: the source tree's assets, the
// game scene loaded into a world, and a round started the way a returning player starts
// one, from the role buttons of the start screen.
#include <filesystem>
#include <string>
#include <string_view>

namespace lk {
class PreferencesStore;
class World;
}  // namespace lk

namespace lk::support {

// One frame as the window and the headless runner step it.
inline constexpr float kFrameStep = 1.0f / 60.0f;

// The source tree's assets folder when the build says where the tree is, else ./assets.
std::filesystem::path ShippedAssetsFolder();

// Points the asset database at the shipped assets, reads the shipped physics layers and
// keeps warnings off the standard error (errors stay on it), so a benchmark's or a
// fuzzer's output stays its own. The tests set the root alone and keep their warnings.
void UseShippedAssets();

// Both teaching cards read, in whatever store is in use (or in `store`): picking a side
// then starts the round at once instead of showing the side's card first.
void MarkTaught();
void MarkTaught(PreferencesStore& store);

// The side a role button picks, as the button is named: "Survivor" or "Impostor".
const char* SideName(bool impostor);

// The start screen's button that picks `side`: "Canvas/Start Screen/Role Buttons/Survivor"
// for "Survivor".
std::string RoleButtonPath(std::string_view side);

// Installs the scene loader and loads the shipped game scene into `world`, which gets the
// level and theme of the stored level number. Nothing has started yet: the first frame
// starts it. False, with the reason in `error`, when the scene does not load.
bool LoadShippedGame(World& world, std::string& error);

// Taps the start screen's role button: the round starts (roles and cones drawn, the
// start screen gone, the HUD up, the clock running) or, with that side's card unread, the
// card shows. False, with the reason in `error`, when the button is missing or not shown.
bool PressRoleButton(World& world, std::string_view side, std::string& error);

// A round of a loaded, started scene begun as a returning player begins it: both cards
// read (MarkTaught), then the role button pressed.
bool StartRound(World& world, bool impostor, std::string& error);

// `n` frames of `dt` seconds.
void StepFrames(World& world, int n, float dt = kFrameStep);

}  // namespace lk::support
