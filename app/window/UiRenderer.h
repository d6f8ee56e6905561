#pragma once
// Draws the interface over the 3D view: every root canvas in its drawing order, and
// inside each the active objects depth first in child order (later siblings on top):
// images as tinted rects (their sprite, or a plain colour; filled images cut by their
// fill), texts aligned in their rects. The floating joystick needs nothing of its
// own: it moves and shows its base and handle images, which draw like any other.
//
// A widget turned in the canvas plane (the screen arrow) draws turned about its pivot;
// its rect for layout and taps stays the unturned one.
//
// Texts are rasterised once per (string, pixel size, style, wrap width, line
// alignment) and kept while drawn; the size is the text's font size times its
// transform's scale, so a canvas that scales with the screen scales the letters too.
// Each text's outline (Text::outlineWidth, scaled the same way) is a second bitmap
// grown from the letters (TextOutline.h), drawn under them in the outline colour.
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/Fonts.h"
#include "app/window/GpuCache.h"
#include "app/window/SpriteBatch.h"
#include "engine/ui/Rect.h"

namespace lk {

class Canvas;
class Image;
class RectTransform;
class Text;
class Transform;
class World;

class UiRenderer {
 public:
  bool Init(GpuCache* cache, Fonts* fonts, std::string& error);
  void Release();

  // Lays the interface out for the screen as it is, then draws it on top of what is
  // in the framebuffer.
  void Render(World& world, glm::ivec2 viewport);

  // How a text in a rect of screen pixels is rasterised: the font's pixel size (0 or
  // less draws nothing), the style, the wrap width, and the alignment of its lines and
  // of its block in the rect.
  struct TextRaster {
    int pixelSize = 0;
    FontStyle style = FontStyle::Normal;
    int wrap = 0;
    LineAlign align = LineAlign::Left;
    Vec2 pivot{0.0f};
  };
  static TextRaster RasterOf(const Text& text, const Rect& rect);
  // Where a text block of `size` pixels sits in `rect` for an alignment pivot
  // (Text::AlignmentPivot), snapped to whole pixels so letters stay crisp.
  static Vec2 PlaceText(const Rect& rect, Vec2 size, Vec2 pivot);
  // The thinnest outline drawn, in pixels, however small the screen.
  static constexpr float kMinOutlinePixels = 1.5f;

  int imagesDrawn() const { return images_; }
  int textsDrawn() const { return texts_; }
  // Texts of the last frame whose run had to be laid out again (new, or changed).
  int textsLaidOut() const { return textsLaidOut_; }

 private:
  // The turn of the widget being drawn, relative to its canvas, about its pivot.
  struct Turn {
    bool on = false;
    float cos = 1.0f, sin = 0.0f;
    Vec2 about{0.0f};
    bool operator==(const Turn&) const = default;
  };
  void TurnFor(const RectTransform& rt, const Transform& canvas, const Rect& rect);
  Vec3 Turned(const Vec2& p) const;
  void DrawRect(const Vec2& min, const Vec2& max, const Color& color, GLuint texture,
                const Vec4& uv = {0, 0, 1, 1});
  void DrawImage(Image& image, const Rect& rect);
  void DrawText(Text& text, const Rect& rect);
  void RadialFill(const Rect& rect, float amount, const Color& color, GLuint texture);

  GpuCache* cache_ = nullptr;
  Fonts* fonts_ = nullptr;
  SpriteBatch batch_;
  std::vector<GameObject*> objects_;
  std::vector<Canvas*> canvases_;
  // Each text's run as last laid out: its texture names, the textures, and the quads of
  // its rim and letters, kept while its string, font, size, style, colours, rect and turn
  // stay as they were, so a text drawn as the frame before builds no string, looks up no
  // texture by name and places nothing; an entry not drawn for a while goes.
  struct TextShape {
    int pixelSize = 0, wrap = 0;
    FontStyle style = FontStyle::Normal;
    LineAlign align = LineAlign::Left;
    float radius = 0.0f;  // the rim's, 0 for none
    bool operator==(const TextShape&) const = default;
  };
  struct TextRun {
    // What the run was laid out from.
    std::string text, font;
    TextShape shape;
    Color color, outline;
    Rect rect;
    Turn turn;
    uint64_t texturesFreed = 0;  // the cache's count then: the textures below live while it holds
    // What it came to.
    std::string key, outlineKey;
    const GpuTexture* fill = nullptr;  // nullptr: nothing to draw
    const GpuTexture* rim = nullptr;
    GpuVertex quads[2][4];  // the rim's, then the letters'
    uint64_t drawn = 0;     // frame
  };
  bool LayOut(TextRun& run, const Text& text, const TextRaster& raster, const TextShape& shape,
              const Rect& rect, const Color& outline);
  void RectQuad(const Vec2& min, const Vec2& max, const Color& color, GpuVertex out[4]) const;
  std::unordered_map<const Text*, TextRun> runs_;
  uint64_t frame_ = 0;
  Turn turn_;
  int images_ = 0;
  int texts_ = 0;
  int textsLaidOut_ = 0;
};

}  // namespace lk
