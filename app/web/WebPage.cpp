#include "app/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/platform/PreferencesStore.h"

namespace lk::web {
namespace {

bool gWritten = false;

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void OnWrite(std::string_view) { gWritten = true; }

void Tick(void* arg) {
  Loop& loop = *static_cast<Loop*>(arg);
  const bool more = loop.frame();
  // A batch of writes commits after the last one's hook: the frame's end sees them all.
  FlushStorage();
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = loop.finish();
  FlushStorage();
  std::exit(code);
}

}  // namespace

void FlushStorage() {
  if (!gWritten) return;
  gWritten = false;
  // The page's pre-run script mounted the folder and defines the flush (lookout_pre.js).
  EM_ASM({
    if (Module.lookoutFlush) Module.lookoutFlush();
  });
}

void RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  PreferencesStore::SetWriteHook(&OnWrite);
  // Lives as long as the page: the browser calls back into it after this returns to it.
  static Loop loop;
  loop = Loop{std::move(frame), std::move(finish)};
  // 0 frames per second: the browser's own display rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(&Tick, &loop, 0, 1);
  std::abort();  // not reached: the call above hands the thread to the browser
}

}  // namespace lk::web
