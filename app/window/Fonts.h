#pragma once
// The interface font and text rasterised with SDL_ttf.
//
// One font face covers every label, Chinese HUD texts included: the CJK face found
// through fontconfig (the WenQuanYi Micro Hei collection, face 0), with a fixed path
// and any font fontconfig offers as fallbacks. Faces are opened once per pixel size.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace lk {

// Coverage of a rasterised string: white text whose alpha is the glyph coverage, so
// one bitmap serves every colour (the shader tints it). Rows top to bottom.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

enum class FontStyle { Normal, Bold, Italic, BoldItalic };
// How the lines of a several-line string line up with each other.
enum class LineAlign { Left, Center, Right };

class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Starts SDL_ttf and finds the font file; false with the reason when there is none.
  bool Open(std::string& error);
  void Close();
  bool isOpen() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // Rasterises UTF-8 `text` at `pixelSize`. Lines break at '\n' and, when
  // wrapWidth > 0, at word boundaries past that many pixels. An empty bitmap for
  // empty text or a font failure.
  TextBitmap Render(const std::string& text, int pixelSize, FontStyle style = FontStyle::Normal,
                    int wrapWidth = 0, LineAlign align = LineAlign::Left);
  // Height of one line, in pixels, at that size.
  int LineHeight(int pixelSize);

  // Where the interface font lives on this machine: fontconfig's match for the CJK
  // family, then the package's fixed path; empty when neither exists.
  static std::string FindFontFile();

 private:
  TTF_Font* Face(int pixelSize);

  std::string path_;
  bool ttfStarted_ = false;
  std::map<int, TTF_Font*> faces_;
};

}  // namespace lk
