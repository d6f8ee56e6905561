#pragma once
// The frame's engine systems, in the order they run within each hook:
//   BeginFrame       the outside services (ads, analytics: their notifications and
//                    screens), input (keys, touches, the joystick axes), then the interface
//                    (layout, taps), then taps the interface left for the 3D scene;
//   AfterRoutines    physics (trigger enter, rigid bodies), then animators;
//   AfterLateUpdate  the interface layout, then the window frontend's drawing.
// Every registered system must be listed here: LK_REGISTER_SYSTEM of a name missing from
// the table does not compile, and SystemRegistry::Register refuses one (with a logged
// error) in every build.
#include <cstddef>
#include <iterator>
#include <string_view>

namespace lk {

inline constexpr std::string_view kSystemOrder[] = {
    "ServicePump",  "Input",           "UISystem",    "SceneTaps",
    "PhysicsWorld", "AnimationSystem", "RenderScene", "DrawHook",
};

// The system's place in the frame table; the table's size when it is not listed.
constexpr size_t SystemRank(std::string_view name) {
  for (size_t i = 0; i < std::size(kSystemOrder); ++i)
    if (kSystemOrder[i] == name) return i;
  return std::size(kSystemOrder);
}

constexpr bool InSystemOrder(std::string_view name) { return SystemRank(name) < std::size(kSystemOrder); }

}  // namespace lk
