#pragma once
// The share of the window's pixels (per axis) the 3D view is drawn at, chosen from
// measured frame times so a large screen on a slow GPU holds its frame rate.
//
// Frame times are averaged over a window of frames. A window whose average is over the
// budget steps the scale down; one that leaves a quarter of the budget unused steps it
// back up. Drawing smaller only pays where stretching the view over the window is cheap
// (a GPU's texture units; not one core of a software rasteriser, where the full-window
// pass can cost more than the 3D it saves): when a reduced scale is clearly slower than
// full size was, or even the smallest view is slow and no faster, the governor goes back
// to full size and does not step down again for a while (twice as long after each try).
//
// A synced swap waits out the rest of every frame, so a frame that makes it reads as
// the whole budget and never shows its headroom: after a long run without a change at
// a reduced scale the governor tries one step up, and each try that has to be taken
// back within a window makes the next wait twice as long. The first frames, and those
// right after a change (the view's new buffers, the driver's own warm-up), are not counted.
//
// Pure arithmetic on the times it is fed: tests drive it with made-up clocks.
namespace lk {

class RenderScaleGovernor {
 public:
  struct Limits {
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.1f;
    double budget = 1.0 / 60.0;  // seconds per frame
    int window = 30;             // frames averaged per decision
    int settle = 3;              // frames skipped after a change
    double slowShare = 1.01;     // an average over budget * this steps down
    double fastShare = 0.75;     // an average under budget * this steps up
    double worseShare = 1.05;    // a reduced scale slower than full size * this is given up
    double paidShare = 0.95;     // the smallest view must be faster than full size * this
    int retryFrames = 600;       // frames before a try again (down when given up, up when stable)
    int maxRetryFrames = 4800;
  };

  RenderScaleGovernor() : RenderScaleGovernor(Limits{}) {}
  explicit RenderScaleGovernor(const Limits& limits);

  // The scale to draw the next frame at, from minScale to maxScale.
  float scale() const;
  // Adds one frame's time (seconds, without any wait the caller added to pace it). True
  // when the scale changed.
  bool AddFrame(double seconds);

  const Limits& limits() const { return limits_; }

 private:
  void Change(int level, bool tryingUp);
  void GiveUp();
  int levels() const;

  Limits limits_;
  int level_ = 0;  // steps below maxScale
  int skip_ = 0;
  int frames_ = 0;
  double sum_ = 0.0;
  int stable_ = 0;         // frames counted since the last change
  bool tryingUp_ = false;  // the last change was a try up, not yet borne out by a window
  double full_ = 0.0;      // the average at full size that started the steps down
  int barred_ = 0;         // frames left before full size may step down again
  int downWait_ = 0;
  int upWait_ = 0;
};

}  // namespace lk
