#include "app/window/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

#include "app/window/TextOutline.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace lk {

namespace {
constexpr float kPi = 3.14159265358979f;

// The image's own rect, shrunk to the sprite's aspect ratio (centred) when asked.
Rect Fitted(const Rect& r, const Image& image) {
  if (!image.preserveAspect || !image.sprite || image.sprite->height <= 0 || r.height <= 0.0f) return r;
  const float want = image.sprite->aspect();
  if (r.width / r.height > want) {
    const float w = r.height * want;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  const float h = r.width / want;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}
}  // namespace

bool UiRenderer::Init(GpuCache* cache, Fonts* fonts, std::string& error) {
  cache_ = cache;
  fonts_ = fonts;
  return batch_.Init(error);
}

void UiRenderer::Release() { batch_.Release(); }

Vec2 UiRenderer::PlaceText(const Rect& rect, Vec2 size, Vec2 pivot) {
  return {std::round(rect.x + (rect.width - size.x) * pivot.x),
          std::round(rect.y + (rect.height - size.y) * pivot.y)};
}

void UiRenderer::Render(World& world, glm::ivec2 viewport) {
  images_ = texts_ = textsLaidOut_ = 0;
  // Texts gone (or not drawn for a few seconds) drop their runs.
  if (++frame_ % 120 == 0) std::erase_if(runs_, [&](const auto& e) { return frame_ - e.second.drawn > 120; });
  UISystem* ui = UISystem::Of(world);
  if (!ui || viewport.x <= 0 || viewport.y <= 0) return;
  ui->LayoutAll();
  ui->canvases(canvases_);
  if (canvases_.empty()) return;
  // Drawing resizes nothing: each rect's size is worked out once for the whole frame.
  RectTransform::LayoutPass pass;

  gl::Viewport(0, 0, viewport.x, viewport.y);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  batch_.Begin(
      glm::ortho(0.0f, static_cast<float>(viewport.x), 0.0f, static_cast<float>(viewport.y), -1.0f, 1.0f));
  for (Canvas* canvas : canvases_) {
    if (!canvas->isActiveAndEnabled()) continue;
    objects_.clear();
    UISystem::CollectObjects(*canvas, objects_);
    for (GameObject* go : objects_) {
      RectTransform* rt = go->GetComponent<RectTransform>();
      if (!rt) continue;
      const Rect rect = rt->ScreenRect(viewport.x, viewport.y);
      TurnFor(*rt, canvas->transform(), rect);
      for (const auto& c : go->components()) {
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<Image*>(c.get()))
          DrawImage(*image, rect);
        else if (auto* text = dynamic_cast<Text*>(c.get()))
          DrawText(*text, rect);
      }
    }
  }
  batch_.End();
  gl::DepthMask(GL_TRUE);
}

void UiRenderer::TurnFor(const RectTransform& rt, const Transform& canvas, const Rect& rect) {
  // Only the turn in the canvas plane shows on screen; ScreenRect has the rest of the
  // placement (offsets and scale) already.
  const Quat q = glm::inverse(canvas.rotation()) * rt.transform().rotation();
  const Vec3 x = q * Vec3(1.0f, 0.0f, 0.0f);
  const float angle = std::atan2(x.y, x.x);
  if (std::abs(angle) <= 1e-6f) {
    turn_ = Turn{};  // all unturned widgets alike, so a text's run sees no change
    return;
  }
  turn_.on = true;
  turn_.cos = std::cos(angle);
  turn_.sin = std::sin(angle);
  // A mirrored axis puts the pivot at the other side of the (unmirrored) screen rect.
  Vec2 pivot = rt.pivot();
  const Vec3 scale = rt.transform().lossyScale() / canvas.lossyScale();
  if (scale.x < 0.0f) pivot.x = 1.0f - pivot.x;
  if (scale.y < 0.0f) pivot.y = 1.0f - pivot.y;
  turn_.about = rect.min() + rect.size() * pivot;
}

Vec3 UiRenderer::Turned(const Vec2& p) const {
  if (!turn_.on) return Vec3(p, 0.0f);
  const Vec2 d = p - turn_.about;
  return Vec3(turn_.about.x + d.x * turn_.cos - d.y * turn_.sin,
              turn_.about.y + d.x * turn_.sin + d.y * turn_.cos, 0.0f);
}

void UiRenderer::DrawRect(const Vec2& min, const Vec2& max, const Color& color, GLuint texture,
                          const Vec4& uv) {
  // Unturned widgets keep the plain rect, so they draw exactly as before.
  if (!turn_.on) {
    batch_.Rect(min, max, color, texture, uv);
    return;
  }
  const Vec3 corners[4] = {Turned(min), Turned({max.x, min.y}), Turned(max), Turned({min.x, max.y})};
  batch_.Quad(corners, uv, color, texture);
}

void UiRenderer::DrawImage(Image& image, const Rect& bounds) {
  const Color& color = image.color;
  if (color.a <= 0.0f || bounds.width <= 0.0f || bounds.height <= 0.0f) return;
  // A plain or white image is its tint alone; one that hides what is under it everywhere
  // is drawn without blending, which on a software rasteriser saves reading it back.
  const GpuTexture* t = image.sprite ? cache_->SpriteTexture(*image.sprite) : nullptr;
  const GLuint texture = t && !t->white ? t->id : 0;
  batch_.SetBlend(color.a < 1.0f || (t && !t->opaque));
  const Rect r = Fitted(bounds, image);
  ++images_;
  if (image.type != ImageType::Filled) {
    DrawRect(r.min(), r.max(), color, texture);
    return;
  }
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      DrawRect(r.min(), {r.x + r.width * amount, r.y + r.height}, color, texture, {0, 0, amount, 1});
      break;
    case FillMethod::Vertical:
      DrawRect(r.min(), {r.x + r.width, r.y + r.height * amount}, color, texture, {0, 0, 1, amount});
      break;
    case FillMethod::Radial360:
      RadialFill(r, amount, color, texture);
      break;
  }
}

void UiRenderer::RadialFill(const Rect& r, float amount, const Color& color, GLuint texture) {
  // A fan from the centre, clockwise from straight up, through every rect corner the
  // sweep passes: between corners the edge is straight, so those points cover it exactly.
  const Vec2 c = r.center();
  const Vec2 half = r.size() * 0.5f;
  auto edgePoint = [&](float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  const float end = amount * 2.0f * kPi;
  const float cornerAngle = std::atan2(half.x, half.y);  // from up, clockwise, to the top-right corner
  std::vector<float> angles = {0.0f};
  for (float a : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2.0f * kPi - cornerAngle})
    if (a < end) angles.push_back(a);
  angles.push_back(end);
  auto uvOf = [&](const Vec2& p) { return Vec2((p.x - r.x) / r.width, (p.y - r.y) / r.height); };
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    const Vec2 a = edgePoint(angles[i]), b = edgePoint(angles[i + 1]);
    // One triangle as a quad with a doubled corner: the batch draws quads only.
    const Vec3 corners[4] = {Turned(c), Turned(b), Turned(a), Turned(a)};
    const Vec2 uvs[4] = {uvOf(c), uvOf(b), uvOf(a), uvOf(a)};
    batch_.Quad(corners, uvs, color, texture);
  }
}

UiRenderer::TextRaster UiRenderer::RasterOf(const Text& text, const Rect& rect) {
  TextRaster r;
  const float scale = std::abs(text.transform().lossyScale().y);
  r.pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
  r.pivot = Text::AlignmentPivot(text.alignment);
  r.align = r.pivot.x < 0.25f ? LineAlign::Left : r.pivot.x > 0.75f ? LineAlign::Right : LineAlign::Center;
  r.wrap = std::max(0, static_cast<int>(std::floor(rect.width)));
  r.style = text.bold ? FontStyle::Bold : FontStyle::Normal;
  return r;
}

void UiRenderer::RectQuad(const Vec2& min, const Vec2& max, const Color& color, GpuVertex out[4]) const {
  // The corners and texture coordinates DrawRect gives a whole texture.
  const Vec3 corners[4] = {Turned(min), Turned({max.x, min.y}), Turned(max), Turned({min.x, max.y})};
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SpriteBatch::MakeQuad(corners, uvs, color, out);
}

bool UiRenderer::LayOut(TextRun& run, const Text& text, const TextRaster& raster, const TextShape& shape,
                        const Rect& rect, const Color& outline) {
  ++textsLaidOut_;
  const float radius = shape.radius;
  // The texture names change only with the letters and how they are rasterised.
  if (run.key.empty() || run.shape != shape || run.text != text.text) {
    run.key = "text:" + std::to_string(raster.pixelSize) + ":" + std::to_string(raster.wrap) + ":" +
              std::to_string(static_cast<int>(raster.style)) + ":" +
              std::to_string(static_cast<int>(raster.align)) + ":" + text.text;
    run.outlineKey = radius > 0.0f ? "outline:" + std::to_string(radius) + ":" + run.key : std::string();
  }
  run.text = text.text;
  run.font = text.font;
  run.shape = shape;
  run.color = text.color;
  run.outline = outline;
  run.rect = rect;
  run.turn = turn_;
  run.fill = run.rim = nullptr;

  const GpuTexture* t = cache_->FindTexture(run.key);
  const GpuTexture* rim = radius > 0.0f ? cache_->FindTexture(run.outlineKey) : nullptr;
  if (!t || (radius > 0.0f && !rim)) {
    const TextBitmap bitmap =
        fonts_->Render(text.text, raster.pixelSize, raster.style, raster.wrap, raster.align);
    if (bitmap.width <= 0) return false;
    if (!t) t = cache_->Texture(run.key, bitmap.width, bitmap.height, bitmap.rgba.data(), false);
    if (!t) return false;
    if (radius > 0.0f) {
      const TextOutline o = OutlineOf(bitmap, radius);
      rim = cache_->Texture(run.outlineKey, o.bitmap.width, o.bitmap.height, o.bitmap.rgba.data(), false);
    }
  }
  // Textures are freed only between frames and by a clear, so the count now covers both.
  run.texturesFreed = cache_->texturesFreed();
  const Vec2 size(static_cast<float>(t->width), static_cast<float>(t->height));
  const Vec2 at = PlaceText(rect, size, raster.pivot);
  if (rim) {
    // The letters sit `margin` pixels in from the rim bitmap's corner.
    const Vec2 margin(static_cast<float>((rim->width - t->width) / 2),
                      static_cast<float>((rim->height - t->height) / 2));
    RectQuad(at - margin, at + size + margin, outline.WithAlpha(outline.a * text.color.a), run.quads[0]);
  }
  RectQuad(at, at + size, text.color, run.quads[1]);
  run.fill = t;
  run.rim = rim;
  return true;
}

void UiRenderer::DrawText(Text& text, const Rect& rect) {
  if (text.text.empty() || text.color.a <= 0.0f || !fonts_ || !fonts_->isOpen()) return;
  const float scale = std::abs(text.transform().lossyScale().y);
  const TextRaster raster = RasterOf(text, rect);
  if (raster.pixelSize <= 0) return;
  // The rim in pixels, in quarter pixels so the cache sees few sizes; never thinner than
  // a pixel and a half, or a small screen would lose it in the letters' own soft edge.
  const Color outline = text.EffectiveOutlineColor();
  const float radius = outline.a > 0.0f
                           ? std::round(std::max(kMinOutlinePixels, text.outlineWidth * scale) * 4.0f) / 4.0f
                           : 0.0f;
  const TextShape shape{raster.pixelSize, raster.wrap, raster.style, raster.align, radius};
  TextRun& run = runs_[&text];
  run.drawn = frame_;
  const bool same = run.texturesFreed == cache_->texturesFreed() && run.shape == shape && run.rect == rect &&
                    run.turn == turn_ && run.color == text.color && run.outline == outline &&
                    run.text == text.text && run.font == text.font;
  if (!same && !LayOut(run, text, raster, shape, rect, outline)) return;
  if (!run.fill) return;
  batch_.SetBlend(true);
  if (run.rim) {
    cache_->Keep(*run.rim);
    batch_.Vertices(run.quads[0], 1, run.rim->id);
  }
  cache_->Keep(*run.fill);
  batch_.Vertices(run.quads[1], 1, run.fill->id);
  ++texts_;
}

}  // namespace lk
