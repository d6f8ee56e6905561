// The window's libraries (SDL, its fonts and sound, fontconfig), opened the first time one of
// their functions is called, not when the program starts.
//
// Linked only into the shipped desktop binary, in place of the libraries themselves: each
// function the program calls is defined here under its own name and hands the call on to
// the library, which is opened on the first call into it and found through its soname, as
// the dynamic loader would find it. The libraries and the dozens they pull in (X11, Wayland,
// PulseAudio, the sound codecs, FreeType, HarfBuzz ...) take the loader longer to map and
// link than a headless run takes to load and play its first frame, and a headless run
// never calls them. The tests and benchmarks link the libraries as usual.
//
// A function the program starts calling must be added here; the binary's link then leaves the
// library out of its dependencies only while every function it calls has its entry
// (`LibraryLoaderRunTest` checks that a headless run opens none of them).
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Library {
  const char* soname;
  void* handle = nullptr;
};

Library sdl{"libSDL2-2.0.so.0"};
Library ttf{"libSDL2_ttf-2.0.so.0"};
Library mixer{"libSDL2_mixer-2.0.so.0"};
Library fontconfig{"libfontconfig.so.1"};

// The function `name` of `library`, opening the library first if need be. A library or
// function that cannot be found ends the program as the loader would have at its start.
void* Resolve(Library& library, const char* name) {
  if (!library.handle) library.handle = dlopen(library.soname, RTLD_LAZY | RTLD_LOCAL);
  void* fn = library.handle ? dlsym(library.handle, name) : nullptr;
  if (!fn) {
    std::fprintf(stderr, "lookout: error while loading shared libraries: %s\n", dlerror());
    std::_Exit(127);
  }
  return fn;
}

}  // namespace

// Each function is looked up once, on its first call.
#define LK_FORWARD(library, ret, name, params, args)                                     \
  extern "C" ret name params {                                                           \
    static const auto fn = reinterpret_cast<decltype(&::name)>(Resolve(library, #name)); \
    return fn args;                                                                      \
  }

// SDL: the window, GL context, events, controllers, surfaces, audio device, platform.
LK_FORWARD(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
LK_FORWARD(sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
LK_FORWARD(sdl, const char*, SDL_GetError, (void), ())
LK_FORWARD(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
LK_FORWARD(sdl, void, SDL_Delay, (Uint32 ms), (ms))
LK_FORWARD(sdl, Uint64, SDL_GetPerformanceCounter, (void), ())
LK_FORWARD(sdl, Uint64, SDL_GetPerformanceFrequency, (void), ())
LK_FORWARD(sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
LK_FORWARD(sdl, void, SDL_StartTextInput, (void), ())
LK_FORWARD(sdl, void, SDL_StopTextInput, (void), ())
LK_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
LK_FORWARD(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
LK_FORWARD(sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
LK_FORWARD(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LK_FORWARD(sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
LK_FORWARD(sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
LK_FORWARD(sdl, const char*, SDL_GetCurrentAudioDriver, (void), ())
LK_FORWARD(sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
LK_FORWARD(sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
LK_FORWARD(sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
LK_FORWARD(sdl, void*, SDL_GL_GetProcAddress, (const char* proc), (proc))
LK_FORWARD(sdl, void, SDL_GL_ResetAttributes, (void), ())
LK_FORWARD(sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
LK_FORWARD(sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
LK_FORWARD(sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
LK_FORWARD(sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex))
LK_FORWARD(sdl, void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
LK_FORWARD(sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller))
LK_FORWARD(sdl, const char*, SDL_GameControllerName, (SDL_GameController * controller), (controller))
LK_FORWARD(sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
LK_FORWARD(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 format, Uint32 flags),
           (src, format, flags))
LK_FORWARD(sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
LK_FORWARD(sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
LK_FORWARD(sdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
LK_FORWARD(sdl, int, SDL_OpenURL, (const char* url), (url))
LK_FORWARD(sdl, const char*, SDL_GetPlatform, (void), ())
LK_FORWARD(sdl, SDL_Locale*, SDL_GetPreferredLocales, (void), ())
LK_FORWARD(sdl, void, SDL_free, (void* mem), (mem))
LK_FORWARD(sdl, int, SDL_strcmp, (const char* a, const char* b), (a, b))

// Text.
LK_FORWARD(ttf, int, TTF_Init, (void), ())
LK_FORWARD(ttf, void, TTF_Quit, (void), ())
LK_FORWARD(ttf, TTF_Font*, TTF_OpenFontIndex, (const char* file, int ptsize, long index),
           (file, ptsize, index))
LK_FORWARD(ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
LK_FORWARD(ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
LK_FORWARD(ttf, void, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
LK_FORWARD(ttf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
LK_FORWARD(ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
           (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength), (font, text, fg, wrapLength))

// Sound.
LK_FORWARD(mixer, int, Mix_Init, (int flags), (flags))
LK_FORWARD(mixer, void, Mix_Quit, (void), ())
LK_FORWARD(mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize))
LK_FORWARD(mixer, void, Mix_CloseAudio, (void), ())
LK_FORWARD(mixer, int, Mix_AllocateChannels, (int channels), (channels))
LK_FORWARD(mixer, Mix_Chunk*, Mix_LoadWAV, (const char* file), (file))
LK_FORWARD(mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
LK_FORWARD(mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
LK_FORWARD(mixer, int, Mix_HaltChannel, (int channel), (channel))
LK_FORWARD(mixer, int, Mix_Playing, (int channel), (channel))
LK_FORWARD(mixer, int, Mix_Volume, (int channel, int volume), (channel, volume))

// The font files behind the font names.
LK_FORWARD(fontconfig, FcBool, FcInit, (void), ())
LK_FORWARD(fontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name))
LK_FORWARD(fontconfig, FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind),
           (config, p, kind))
LK_FORWARD(fontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
LK_FORWARD(fontconfig, FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* p, FcResult* result),
           (config, p, result))
LK_FORWARD(fontconfig, FcResult, FcPatternGetString,
           (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
LK_FORWARD(fontconfig, void, FcPatternDestroy, (FcPattern * p), (p))
