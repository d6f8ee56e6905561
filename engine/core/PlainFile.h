#pragma once
// Reading a whole file that comes from outside (an asset, a script, a saved schedule).
#include <filesystem>
#include <string>

namespace lk {

// The bytes of `file` into `text`. Only a regular file is opened (a link to one is fine):
// a folder, a FIFO or a device is refused unread, since a FIFO would hold the reader until
// someone writes to it and a device may never end. On failure `error` is "FILE: ...".
bool ReadPlainFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace lk
