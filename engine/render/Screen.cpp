/*
 * Keeps one pixel size for the whole process, clamped on writing so that readers never see zero.
 */
#include "engine/render/Screen.h"

namespace lk {
namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int width, int height) {
  gWidth = width < 1 ? 1 : width;
  gHeight = height < 1 ? 1 : height;
}

}  // namespace lk
