#pragma once
// Compares the layout a world's interface left with what a full layout pass gives: every
// rect's transform (local and world position) and screen rect, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lk::test {

class LayoutCheck {
 public:
  struct Placed {
    Vec3 local, world;
    Rect screen;
  };

  // Every rect the layout places (under an enabled root canvas) as it stands: its
  // transform first (ScreenRect lays out the chain it walks), then its screen rect.
  void Snapshot(World& w, std::vector<Placed>& out) {
    w.FindObjectsOfType(rects_, true);
    std::erase_if(rects_, [](const RectTransform* rt) {
      const Canvas* c = Canvas::RootCanvasOf(rt->gameObject());
      return !c || !c->isActiveAndEnabled();
    });
    out.clear();
    for (RectTransform* rt : rects_)
      out.push_back({rt->transform().localPosition(), rt->transform().position(), {}});
    RectTransform::LayoutPass pass;
    for (size_t i = 0; i < rects_.size(); ++i) out[i].screen = rects_[i]->ScreenRect();
  }

  // What the world's layout left, then what a layout at the next frame's start makes of
  // it, each against a full pass; false (with a failure naming the first rect off) when
  // either differs. What a frame left is not checked after a frame whose end changed
  // the layout (a deferred destroy): the next frame's start lays that out.
  bool MatchesFullPass(World& w, const std::string& when, bool checkLeft = true) {
    UISystem& ui = *UISystem::Of(w);
    Snapshot(w, left_);
    ui.LayoutAll();
    Snapshot(w, started_);
    ui.ForceFullLayout();
    Snapshot(w, full_);
    return (!checkLeft || Same(left_, when + ", as left")) &&
           Same(started_, when + ", as the next frame starts");
  }

 private:
  bool Same(const std::vector<Placed>& got, const std::string& what) {
    if (got.size() != full_.size()) {
      ADD_FAILURE() << what << ": " << got.size() << " rects, a full pass sees " << full_.size();
      return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
      const Placed& g = got[i];
      const Placed& f = full_[i];
      if (std::memcmp(&g.local, &f.local, sizeof(Vec3)) == 0 &&
          std::memcmp(&g.world, &f.world, sizeof(Vec3)) == 0 &&
          std::memcmp(&g.screen, &f.screen, sizeof(Rect)) == 0)
        continue;
      ADD_FAILURE() << what << " at " << Screen::width() << "x" << Screen::height() << ": "
                    << rects_[i]->gameObject().name() << " at (" << g.local.x << ", " << g.local.y << ") in ("
                    << g.screen.x << ", " << g.screen.y << ", " << g.screen.width << ", " << g.screen.height
                    << "), a full pass puts it at (" << f.local.x << ", " << f.local.y << ") in ("
                    << f.screen.x << ", " << f.screen.y << ", " << f.screen.width << ", " << f.screen.height
                    << ")";
      return false;
    }
    return true;
  }

  std::vector<RectTransform*> rects_;
  std::vector<Placed> left_, started_, full_;
};

}  // namespace lk::test
