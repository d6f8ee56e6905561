#pragma once
// The browser's side of a run: the page calls the frame function once per display frame
// (a browser tab cannot loop on its own), the store's folder is kept in the page's
// IndexedDB, and the exit code reaches the page (Module.onExit). Built only for the web.
#include <functional>

namespace lk::web {

// Calls `frame` on every display frame until it returns false, then `finish`, and ends
// the program with the code `finish` returns. Does not return.
[[noreturn]] void RunFrames(std::function<bool()> frame, std::function<int()> finish);

// Copies what the store wrote since the last call to IndexedDB; cheap when nothing was.
void FlushStorage();

}  // namespace lk::web
