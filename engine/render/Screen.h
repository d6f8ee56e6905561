#pragma once
// The size in pixels of what the game is drawn into. One per process: the window
// frontend sets it on start and on every resize; headless runs keep the portrait
// phone default.
namespace lk {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int width();
  static int height();
  // Sizes below 1 pixel are raised to 1, so nothing divides by zero.
  static void SetSize(int width, int height);
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
  // Back to the headless default (tests that change the size).
  static void Reset() { SetSize(kDefaultWidth, kDefaultHeight); }
};

// Restores the previous screen size when it goes out of scope.
class ScreenSizeScope {
 public:
  ScreenSizeScope(int width, int height) : w_(Screen::width()), h_(Screen::height()) {
    Screen::SetSize(width, height);
  }
  ~ScreenSizeScope() { Screen::SetSize(w_, h_); }
  ScreenSizeScope(const ScreenSizeScope&) = delete;
  ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

 private:
  int w_, h_;
};

}  // namespace lk
