#pragma once
// The interface of the desktop's house ads: the full-screen ad and the banner strip, each
// on a canvas of its own over every canvas a scene has, kept across scene loads. They only
// draw and report taps; what a tap means is the ad service's (LocalAdMediation).
//   screen: "Ad Content" (the whole ad, tappable), "Ad Title", "Ad Body", on a rewarded
//           video "Ad Countdown", and "Close Ad";
//   banner: "Ad Banner Backing" across the width and the tappable "Ad Banner" strip.
#include <functional>
#include <string>

#include "engine/render/Color.h"

namespace lk {

class GameObject;
class Text;
class World;

struct HouseAdScreen {
  GameObject* root = nullptr;
  // The rewarded video's countdown label; nullptr on an interstitial.
  Text* countdown = nullptr;
};

// A full-screen ad; `countdown` is the first text of a rewarded video's countdown.
HouseAdScreen BuildHouseAdScreen(World& world, bool rewarded, const std::string& countdown,
                                 std::function<void()> onTap, std::function<void()> onClose);

// The banner at the top or bottom of the screen, its strip filled with `background`;
// built switched off unless `shown`.
GameObject& BuildHouseAdBanner(World& world, bool top, const Color& background, std::function<void()> onTap,
                               bool shown = true);

}  // namespace lk
