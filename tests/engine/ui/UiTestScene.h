#pragma once
// A canvas at the reference resolution and helpers to hang widgets on it.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lk::test {

struct UiScene : ::testing::Test {
  ScreenSizeScope screen{540, 960};
  World w;
  GameObject& canvasObject = w.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  Input& input = *Input::Of(w);
  UISystem& ui = *UISystem::Of(w);

  // A rect under `parent` (the canvas by default), laid out like scene data would.
  RectTransform& Widget(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size,
                        GameObject* parent = nullptr) {
    GameObject& go = w.CreateObject(name, &(parent ? *parent : canvasObject).transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
  }
  // A centred box of the given size at a pixel offset from the centre of its parent.
  RectTransform& Box(const char* name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    return Widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, parent);
  }
  void Tap(Vec2 p) {
    input.QueueTap(p);
    w.Step(1.0f / 60);
  }
};

}  // namespace lk::test
