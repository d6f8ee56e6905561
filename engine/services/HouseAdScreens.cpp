/*
 * Builds the object trees of a house ad: a full-screen page with a close button, and a banner
 * strip at the top or bottom edge. Both start from a root canvas marked DontDestroyOnLoad, and
 * both place their parts through MakeRect and AddLabel. Taps are reported only through the
 * callbacks passed in, which the buttons keep; nothing here closes or hides an ad. The caller gets
 * the root back and controls the tree through it.
 */
#include "engine/services/HouseAdScreens.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace lk {
namespace {

// Over every canvas a scene has.
constexpr int kScreenOrder = 1000;

// Equal anchors give a rect of exactly `size` around one point. Where the anchors span the parent,
// `size` is added to the stretched extent, so 0 means as wide or high as the parent.
GameObject& MakeRect(World& world, const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 pos, Vec2 size, Vec2 pivot = Vec2(0.5f, 0.5f)) {
  GameObject& go = world.CreateObject(name, parent);
  auto& rect = go.AddComponent<RectTransform>();
  rect.SetAnchorMin(anchorMin);
  rect.SetAnchorMax(anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
  return go;
}

// Passes one anchor as both minimum and maximum, so `size` is the label's real size. The returned
// reference is to a component in the tree and lasts no longer than its object.
Text& AddLabel(World& world, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
               int fontSize, const std::string& text, Color color) {
  GameObject& go = MakeRect(world, name, parent, anchor, anchor, pos, size);
  auto& label = go.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  label.bold = true;
  label.color = color;
  return label;
}

}  // namespace

HouseAdScreen BuildHouseAdScreen(World& world, bool rewarded, const std::string& countdown,
                                 std::function<void()> onTap, std::function<void()> onClose) {
  HouseAdScreen built;
  GameObject& root = world.CreateObject("Ad Screen");
  world.DontDestroyOnLoad(&root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kScreenOrder;
  canvas.expand = true;
  GameObject& content =
      MakeRect(world, "Ad Content", &root.transform(), Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  content.AddComponent<Image>().color = rewarded ? Color(0.1f, 0.06f, 0.2f, 1) : Color(0.06f, 0.12f, 0.2f, 1);
  // The whole page is the tap target, since the content stretches over the root with no margin.
  content.AddComponent<Button>().AddListener(std::move(onTap));
  AddLabel(world, "Ad Title", &content.transform(), Vec2(0.5f, 0.64f), Vec2(0, 0), Vec2(480, 90), 52,
           rewarded ? "REWARDED VIDEO" : "HOUSE AD", Color(1, 0.95f, 0.4f, 1));
  AddLabel(world, "Ad Body", &content.transform(), Vec2(0.5f, 0.54f), Vec2(0, 0), Vec2(480, 60), 28,
           "Lookout: hide, seek, escape!", Color(1, 1, 1, 1));
  if (rewarded) {
    // Set for rewarded ads only, so callers must allow for a screen without a countdown. The label
    // lives under the root and goes with it.
    built.countdown = &AddLabel(world, "Ad Countdown", &content.transform(), Vec2(0.5f, 0.42f), Vec2(0, 0),
                                Vec2(400, 60), 34, countdown, Color(0.6f, 1, 0.6f, 1));
  }
  // A child of the root beside the content, not inside it, with its own button. Its centre is 52
  // units in from the top right corner and its half size is 38, which leaves a margin of 14.
  GameObject& close =
      MakeRect(world, "Close Ad", &root.transform(), Vec2(1, 1), Vec2(1, 1), Vec2(-52, -52), Vec2(76, 76));
  close.AddComponent<Image>().color = Color(0.85f, 0.85f, 0.88f, 1);
  close.AddComponent<Button>().AddListener(std::move(onClose));
  AddLabel(world, "Label", &close.transform(), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(76, 76), 40, "X",
           Color(0.15f, 0.15f, 0.2f, 1));
  built.root = &root;
  return built;
}

GameObject& BuildHouseAdBanner(World& world, bool top, const Color& background, std::function<void()> onTap,
                               bool shown) {
  GameObject& root = world.CreateObject("Ad Banner Canvas");
  world.DontDestroyOnLoad(&root);
  root.SetActive(shown);
  Canvas& canvas = root.AddComponent<Canvas>();
  // One below the full-screen ad, so that page covers the banner when both are up.
  canvas.sortingOrder = kScreenOrder - 1;
  canvas.expand = true;  // the same units as a game canvas that keeps the banner's strip clear
  // The same value serves as anchor and pivot: 1 hangs the strip from the top edge, 0 stands it on
  // the bottom edge, and either way it stays fully on screen.
  const Vec2 anchor(0.5f, top ? 1.0f : 0.0f);
  // The background colour fills the strip across the whole width, as a phone's banner does.
  GameObject& backing = MakeRect(world, "Ad Banner Backing", &root.transform(), Vec2(0, anchor.y),
                                 Vec2(1, anchor.y), Vec2(0, 0), Vec2(0, 76), Vec2(0.5f, top ? 1.0f : 0.0f));
  Image& fill = backing.AddComponent<Image>();
  fill.color = background;
  // Only the 480-wide strip takes taps; those on the backing beside it are not caught by this
  // image.
  fill.raycastTarget = false;
  GameObject& strip = MakeRect(world, "Ad Banner", &root.transform(), anchor, anchor, Vec2(0, 0),
                               Vec2(480, 76), Vec2(0.5f, top ? 1.0f : 0.0f));
  strip.AddComponent<Image>().color = background;
  strip.AddComponent<Button>().AddListener(std::move(onTap));
  AddLabel(world, "Label", &strip.transform(), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(460, 70), 24,
           "Lookout house ad: play again!", Color(0.2f, 0.2f, 0.25f, 1));
  return root;
}

}  // namespace lk
