/*
 * Keeps a list of what a run reads and what it has claimed for writing, and refuses an output that
 * meets either. Reads and ReadsFolder come first, since Claim compares only with entries already
 * registered.
 */
#include "app/RunFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace lk {
namespace fs = std::filesystem;

fs::path RunFiles::RealTarget(const fs::path& path) {
  std::error_code ec;
  fs::path current = fs::absolute(path, ec);
  if (ec) return {};
  // Follows up to kMaxLinks links; one more, or a loop, ends in an empty path.
  for (int links = 0; links <= kMaxLinks; ++links) {
    const fs::path name = current.filename();
    if (name.empty() || name == "." || name == "..") return fs::weakly_canonical(current, ec);
    // weakly_canonical follows the links of the folder that lead somewhere; the last name
    // is followed here, since a link to a file not yet created is where a write would go.
    const fs::path folder = fs::weakly_canonical(current.parent_path(), ec);
    if (ec) return {};
    const fs::path here = folder / name;
    if (!fs::is_symlink(here, ec)) return here;
    const fs::path target = fs::read_symlink(here, ec);
    if (ec) return {};
    // A relative target counts from the folder holding the link, not from the working directory.
    current = target.is_absolute() ? target : folder / target;
  }
  return {};
}

namespace {

// Compares whole path components, so "/a/assets2" is not inside "/a/assets". The folder itself
// counts as inside.
bool Inside(const fs::path& file, const fs::path& folder) {
  auto [f, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return f == folder.end();
}

}  // namespace

void RunFiles::Reads(std::string what, const fs::path& file) {
  if (file.empty()) return;
  inputs_.push_back({std::move(what), file, RealTarget(file), false});
}

void RunFiles::ReadsFolder(std::string what, const fs::path& folder) {
  if (folder.empty()) return;
  inputs_.push_back({std::move(what), folder, RealTarget(folder), true});
}

std::string RunFiles::Check(const std::string& who, const std::string& file) const {
  const fs::path real = RealTarget(file);
  if (real.empty()) return fmt::format("{} {}: too many links to follow; refusing to write there", who, file);
  auto same = [&](const Entry& e) {
    std::error_code ec;
    // An empty folder path would be a prefix of any file, so it must not reach Inside.
    if (e.folder) return !e.real.empty() && Inside(real, e.real);
    // The second test finds hard links, whose resolved names differ.
    return real == e.real || fs::equivalent(file, e.path, ec);
  };
  for (const Entry& in : inputs_)
    if (same(in)) return fmt::format("{} {}: that is {}; refusing to write over it", who, file, in.what);
  for (const Entry& out : outputs_)
    if (same(out))
      return fmt::format("{} {} and {} {} name the same file", out.what, out.path.string(), who, file);
  return {};
}

// A refused file is not kept, so it cannot block later claims.
std::string RunFiles::Claim(const std::string& who, const std::string& file) {
  std::string clash = Check(who, file);
  if (clash.empty()) outputs_.push_back({who, file, RealTarget(file), false});
  return clash;
}

void RunFiles::Clear() {
  inputs_.clear();
  outputs_.clear();
}

RunFiles& TheRunFiles() {
  static RunFiles files;
  return files;
}

}  // namespace lk
