#pragma once
// Frame time, game time and the time scale. Game time stops while the scale is 0;
// unscaled time never stops.
namespace lk {

struct Time {
  float deltaTime = 0.0f;          // game seconds of this frame (scaled)
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  double time = 0.0;               // game seconds since the world started
  double unscaledTime = 0.0;
  float timeScale = 1.0f;
  long long frameCount = 0;
};

}  // namespace lk
