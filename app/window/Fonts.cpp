#include "app/window/Fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#ifndef LOOKOUT_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace lk {

namespace {

constexpr const char* kFamily = "WenQuanYi Micro Hei";
constexpr const char* kPackagedPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kMinSize = 4;
constexpr int kMaxSize = 512;

// Fontconfig always answers with its best match, which is some other family when
// the CJK one is missing; only accept an answer that really is that family, so the
// caller can fall back knowingly.
// A build without fontconfig (the browser's) finds the font at its packaged path only.
std::string FontconfigMatch(const char* family, bool requireFamily) {
  std::string out;
#ifdef LOOKOUT_NO_FONTCONFIG
  return out;
#else
  if (!FcInit()) return out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return out;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    // A face lists its family under several names (localised ones first, at times).
    bool familyOk = !requireFamily;
    FcChar8* got = nullptr;
    for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i)
      familyOk = std::string(reinterpret_cast<const char*>(got)) == family;
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      out = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return out;
#endif
}

}  // namespace

Fonts::~Fonts() { Close(); }

std::string Fonts::FindFontFile() {
  std::error_code ec;
  if (std::string p = FontconfigMatch(kFamily, true); !p.empty() && std::filesystem::exists(p, ec)) return p;
  if (std::filesystem::exists(kPackagedPath, ec)) return kPackagedPath;
  // Latin text still reads with any face; Chinese labels then show as boxes.
  if (std::string p = FontconfigMatch("sans-serif", false); !p.empty() && std::filesystem::exists(p, ec)) {
    Log::Warningf("Fonts: the CJK font ({}) is not installed; using {}", kFamily, p);
    return p;
  }
  return {};
}

bool Fonts::Open(std::string& error) {
  Close();
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttfStarted_ = true;
  path_ = FindFontFile();
  if (path_.empty()) {
    error = std::string("no interface font: install fonts-wqy-microhei (") + kFamily + ")";
    Close();
    return false;
  }
  if (!Face(16)) {
    error = "cannot open the interface font " + path_ + ": " + TTF_GetError();
    Close();
    return false;
  }
  return true;
}

void Fonts::Close() {
  for (auto& [size, face] : faces_) TTF_CloseFont(face);
  faces_.clear();
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
  path_.clear();
}

TTF_Font* Fonts::Face(int pixelSize) {
  if (path_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  auto it = faces_.find(pixelSize);
  if (it != faces_.end()) return it->second;
  // The collection's first face is the proportional one.
  TTF_Font* face = TTF_OpenFontIndex(path_.c_str(), pixelSize, 0);
  if (!face) {
    Log::Errorf("Fonts: cannot open {} at {} px: {}", path_, pixelSize, TTF_GetError());
    return nullptr;
  }
  faces_.emplace(pixelSize, face);
  return face;
}

int Fonts::LineHeight(int pixelSize) {
  TTF_Font* face = Face(pixelSize);
  return face ? TTF_FontLineSkip(face) : 0;
}

TextBitmap Fonts::Render(const std::string& text, int pixelSize, FontStyle style, int wrapWidth,
                         LineAlign align) {
  TextBitmap out;
  TTF_Font* face = Face(pixelSize);
  if (!face || text.empty()) return out;
  int flags = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldItalic) flags |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldItalic) flags |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(face, flags);
  TTF_SetFontWrappedAlign(face, align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  // The wrapped renderer also honours '\n'; wrap width 0 means "only at newlines".
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!surface) return out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
        static_cast<size_t>(out.width) * 4,
        out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace lk
