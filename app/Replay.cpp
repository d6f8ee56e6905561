/*
 * Saves a recorded run as JSON, checks it on the way back in and feeds its input to a world again.
 * ReplayRecorder stamps inputs with the current frame and keeps one time step a frame; WriteReplay
 * saves that, ReadReplay rebuilds it, and ReplayPlayer hands the inputs over in list order. Writer
 * and parser share one layout and one key name table, so they must change together. Playback stops
 * at a command that fails or a tap that lands on another control. The remaining functions name and
 * prune replay files and digest event lines.
 */
#include "app/Replay.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "app/Automation.h"
#include "app/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/SchemaReference.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/scene/JsonFile.h"
#include "engine/ui/UISystem.h"

namespace lk {

namespace fs = std::filesystem;
using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// The position of a name is the numeric value of its Key: InputJson indexes the table by the enum
// and Reader::Inputs casts the position back. The order must therefore follow lk::Key, and a
// renamed entry makes files holding the old name unreadable.
constexpr const char* kKeyNames[] = {"Up", "Down", "Left",  "Right",  "W",    "A",
                                     "S",  "D",    "Space", "Escape", "Enter"};
constexpr int kKeyCount = static_cast<int>(sizeof(kKeyNames) / sizeof(kKeyNames[0]));

// The JSON type carries the type of the preference, since Reader::Prefs picks int, float or string
// from the literal alone: the int 3 is written as 3 and the float 3 as 3.0.
ojson PrefsJson(const std::vector<PreferencesStore::Entry>& entries) {
  ojson o = ojson::object();
  for (const PreferencesStore::Entry& e : entries)
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A float is written with a point, so it reads back as a float, never an int.
          if constexpr (std::is_same_v<T, float>)
            o[e.key] = static_cast<double>(v);
          else
            o[e.key] = v;
        },
        e.value);
  return o;
}

// Writes one input as [frame, what, values...], with just the values its kind uses. The words and
// the number of values must match what Reader::Inputs expects.
ojson InputJson(const Replay::Input& in) {
  // Widening a float to double is exact, so the cast back to float in Reader::Number gives the
  // recorded value again.
  auto num = [](float v) { return static_cast<double>(v); };
  switch (in.kind) {
    case Replay::Input::Kind::Key:
      return ojson::array({in.frame, "key", kKeyNames[static_cast<int>(in.key)], in.down});
    case Replay::Input::Kind::PointerDown:
      return ojson::array({in.frame, "down", num(in.at.x), num(in.at.y)});
    case Replay::Input::Kind::PointerMove:
      return ojson::array({in.frame, "move", num(in.at.x), num(in.at.y)});
    case Replay::Input::Kind::PointerUp:
      return ojson::array({in.frame, "up", num(in.at.x), num(in.at.y)});
    case Replay::Input::Kind::Tap:
      return ojson::array({in.frame, "tap", num(in.at.x), num(in.at.y), in.text});
    case Replay::Input::Kind::GamepadAxis:
      return ojson::array({in.frame, "pad", num(in.at.x), num(in.at.y)});
    case Replay::Input::Kind::Axis:
      return ojson::array({in.frame, "axis", num(in.at.x), num(in.at.y)});
    case Replay::Input::Kind::AxisOff:
      return ojson::array({in.frame, "axis off"});
    case Replay::Input::Kind::Command:
      return ojson::array({in.frame, "do", in.text});
    case Replay::Input::Kind::Focus:
      return ojson::array({in.frame, "focus", in.losses, in.down});
  }
  // Reached only by a value outside the enum, as the switch returns for each kind.
  return ojson();
}

// Reading: each check names the field, so a damaged file says where.
struct Reader {
  // Refers to the caller's string. Nested objects are read through a second Reader with its own
  // string, so that the caller can put the name of the outer object in front.
  std::string& error;

  // Returns false so that a check can report and leave in one statement.
  bool Fail(const std::string& field, const std::string& what) {
    error = "field \"" + field + "\": " + what;
    return false;
  }
  // Hands back a pointer into doc, valid only while doc lives, or null with the error already set.
  // A field holding null is still found, which is how "seed" and "player" tell "none" from
  // "missing".
  const json* Field(const json& doc, const std::string& key) {
    auto it = doc.find(key);
    if (it == doc.end()) {
      Fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }
  bool String(const json& doc, const std::string& key, std::string& out) {
    const json* v = Field(doc, key);
    if (!v) return false;
    if (!v->is_string()) return Fail(key, "expected a string");
    out = v->get<std::string>();
    return true;
  }
  bool Bool(const json& doc, const std::string& key, bool& out) {
    const json* v = Field(doc, key);
    if (!v) return false;
    if (!v->is_boolean()) return Fail(key, "expected true or false");
    out = v->get<bool>();
    return true;
  }
  // On failure out may already hold the value that was too large, so callers use it only after a
  // true result.
  bool Whole(const json& v, const std::string& field, uint64_t max, uint64_t& out) {
    // A signed number is accepted if it is not negative. A number written with a point, such as
    // 5.0, is a float to the parser and is refused.
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0))
      return Fail(field, "expected a whole number");
    out = v.get<uint64_t>();
    if (out > max) return Fail(field, fmt::format("expected at most {}", max));
    return true;
  }
  // Integers pass too, so an axis can be written as [40, "pad", 0.5, 0].
  bool Number(const json& v, const std::string& field, float& out) {
    if (!v.is_number()) return Fail(field, "expected a number");
    const double d = v.get<double>();
    // Checked while still a double, because casting a value beyond the range of float, such as
    // 1e39, is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return Fail(field, "expected a finite number");
    out = static_cast<float>(d);
    return true;
  }
  // Appends to out without clearing it, so the caller passes an empty list. A failure part way
  // leaves the entries read so far.
  bool Prefs(const json& doc, const std::string& key, std::vector<PreferencesStore::Entry>& out) {
    const json* v = Field(doc, key);
    if (!v) return false;
    if (!v->is_object()) return Fail(key, "expected an object of preferences");
    // This json type keeps its keys sorted, so the entries come out in key order, whatever order
    // the file lists them in.
    for (auto it = v->begin(); it != v->end(); ++it) {
      const std::string field = key + "." + it.key();
      // Floats are tested before integers to keep the stored type: 0.5 and 1.0 become floats, 40
      // becomes an int.
      if (it->is_number_float()) {
        float f = 0;
        if (!Number(*it, field, f)) return false;
        out.push_back({it.key(), f});
      } else if (it->is_number_integer()) {
        const int64_t i = it->get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
          return Fail(field, "beyond an int");
        out.push_back({it.key(), static_cast<int>(i)});
      } else if (it->is_string()) {
        out.push_back({it.key(), it->get<std::string>()});
      } else {
        return Fail(field, "expected an integer, a number or a string");
      }
    }
    return true;
  }
  // Needs the number of frames, so the steps have to be read first. An input may carry a frame
  // equal to that number, meaning it came after the last step: with 301 steps, frames 0 to 301 are
  // accepted.
  bool Inputs(const json& list, size_t frames, std::vector<Replay::Input>& out) {
    if (!list.is_array()) return Fail("input", "expected a list");
    uint32_t last = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& e = list[i];
      const std::string field = fmt::format("input[{}]", i);
      if (!e.is_array() || e.size() < 2 || !e[1].is_string())
        return Fail(field, "expected [frame, \"what\", ...]");
      Replay::Input in;
      uint64_t frame = 0;
      if (!Whole(e[0], field + " frame", frames, frame)) return false;
      // Equal frames are fine, as several inputs can precede one step. A smaller one is refused
      // because ReplayPlayer::Feed walks the list once, forwards.
      if (frame < last) return Fail(field, "out of frame order");
      // The cast cannot lose anything: the frame is at most the number of steps, which ParseReplay
      // caps at 100,000,000.
      in.frame = last = static_cast<uint32_t>(frame);
      const std::string what = e[1].get<std::string>();
      // Here n counts the whole array, frame and word included, while the message counts just the
      // values: a "key" entry has size 4 and "takes 2 values".
      auto size = [&](size_t n) {
        return e.size() == n || Fail(field, fmt::format("\"{}\" takes {} values", what, n - 2));
      };
      // Reads e[2] and e[3] without looking at the length, so size() has to succeed first; the ||
      // chains below keep that order.
      auto point = [&]() { return Number(e[2], field, in.at.x) && Number(e[3], field, in.at.y); };
      if (what == "key") {
        if (!size(4)) return false;
        if (!e[2].is_string()) return Fail(field, "expected a key name");
        const auto* name = std::find(std::begin(kKeyNames), std::end(kKeyNames), e[2].get<std::string>());
        if (name == std::end(kKeyNames))
          return Fail(field, "unknown key \"" + e[2].get<std::string>() + "\"");
        if (!e[3].is_boolean()) return Fail(field, "expected true (down) or false (up)");
        in.kind = Replay::Input::Kind::Key;
        in.key = static_cast<Key>(name - std::begin(kKeyNames));
        in.down = e[3].get<bool>();
      } else if (what == "down" || what == "move" || what == "up" || what == "pad" || what == "axis") {
        if (!size(4) || !point()) return false;
        in.kind = what == "down"   ? Replay::Input::Kind::PointerDown
                  : what == "move" ? Replay::Input::Kind::PointerMove
                  : what == "up"   ? Replay::Input::Kind::PointerUp
                  : what == "pad"  ? Replay::Input::Kind::GamepadAxis
                                   : Replay::Input::Kind::Axis;
      } else if (what == "tap") {
        if (!size(5) || !point()) return false;
        if (!e[4].is_string()) return Fail(field, "expected the name of the control tapped");
        in.kind = Replay::Input::Kind::Tap;
        in.text = e[4].get<std::string>();
      } else if (what == "axis off") {
        if (!size(2)) return false;
        in.kind = Replay::Input::Kind::AxisOff;
      } else if (what == "focus") {
        uint64_t losses = 0;
        if (!size(4) || !Whole(e[2], field, 1'000'000, losses)) return false;
        if (!e[3].is_boolean()) return Fail(field, "expected whether the window has the focus");
        in.kind = Replay::Input::Kind::Focus;
        in.losses = static_cast<int>(losses);
        in.down = e[3].get<bool>();
      } else if (what == "do") {
        if (!size(3)) return false;
        if (!e[2].is_string()) return Fail(field, "expected a script line");
        in.kind = Replay::Input::Kind::Command;
        in.text = e[2].get<std::string>();
      } else {
        return Fail(field, "unknown input \"" + what + "\"");
      }
      out.push_back(std::move(in));
    }
    return true;
  }
};

// Fills r field by field and stops at the first problem, leaving r half filled. It appends to the
// lists, so r must start out fresh.
bool ParseReplay(const json& doc, Replay& r, std::string& error) {
  Reader read{error};
  if (!doc.is_object()) return read.Fail("replay", "the file is not a replay (expected a JSON object)");
  const json* format = doc.contains("replay") ? &doc["replay"] : nullptr;
  if (!format) return read.Fail("replay", "missing: the file is not a replay");
  uint64_t n = 0;
  // The limit is far above the current format, so that a file in a higher format gets the message
  // about formats below and not one about a number being too large.
  if (!read.Whole(*format, "replay", 1u << 20, n)) return false;
  if (n != Replay::kFormat)
    return read.Fail("replay",
                     fmt::format("format {} is not the format this build reads ({})", n, Replay::kFormat));
  if (!read.String(doc, "version", r.version)) return false;
  // Compared before the rest of the content, so a replay from another build is refused for that
  // reason and not for some field that differs.
  if (r.version != BuildVersion()) {
    error = fmt::format("recorded by build version {}, but this is version {}; play it with that build",
                        r.version, BuildVersion());
    return false;
  }
  if (!read.String(doc, "scene", r.scene)) return false;
  if (r.scene.empty()) return read.Fail("scene", "empty");
  const json* v = read.Field(doc, "seed");
  if (!v) return false;
  // A null seed leaves r.seed empty, which is not the same as a seed of 0.
  if (!v->is_null()) {
    uint64_t seed = 0;
    if (!read.Whole(*v, "seed", std::numeric_limits<uint64_t>::max(), seed)) return false;
    r.seed = seed;
  }
  if (!(v = read.Field(doc, "fps")) || !read.Whole(*v, "fps", 1000, n)) return false;
  if (n < 1) return read.Fail("fps", "expected 1 to 1000");
  r.fps = static_cast<int>(n);
  if (!read.Bool(doc, "hitStop", r.hitStop)) return false;
  if (!(v = read.Field(doc, "size"))) return false;
  if (!v->is_array() || v->size() != 2) return read.Fail("size", "expected [width, height]");
  uint64_t w = 0, h = 0;
  if (!read.Whole((*v)[0], "size", 8192, w) || !read.Whole((*v)[1], "size", 8192, h)) return false;
  if (w < 64 || h < 64) return read.Fail("size", "each side from 64 to 8192");
  r.width = static_cast<int>(w);
  r.height = static_cast<int>(h);

  if (!(v = read.Field(doc, "device"))) return false;
  if (!v->is_object()) return read.Fail("device", "expected an object");
  {
    // The nested reader knows only the inner key, so a missing "ads" is reported as: device field
    // "ads": missing.
    std::string inner;
    Reader dev{inner};
    if (!dev.String(*v, "platform", r.device.platform) || !dev.String(*v, "language", r.device.language) ||
        !dev.String(*v, "region", r.device.region) || !dev.Bool(*v, "offline", r.device.offline) ||
        !dev.String(*v, "ads", r.device.ads) || !dev.String(*v, "backend", r.device.backend)) {
      error = "device " + inner;
      return false;
    }
  }
  if (!read.Prefs(doc, "prefs", r.prefs)) return false;

  if (!(v = read.Field(doc, "steps"))) return false;
  if (!v->is_array()) return read.Fail("steps", "expected a list of [seconds, frames]");
  constexpr uint64_t kMaxFrames = 100'000'000;
  // Undoes the run-length coding into one step a frame: [[0.016666668, 300], [0.02, 1]] gives 301
  // entries, with 0.02 at index 300.
  for (size_t i = 0; i < v->size(); ++i) {
    const json& run = (*v)[i];
    const std::string field = fmt::format("steps[{}]", i);
    if (!run.is_array() || run.size() != 2) return read.Fail(field, "expected [seconds, frames]");
    float step = 0;
    uint64_t count = 0;
    if (!read.Number(run[0], field, step) || !read.Whole(run[1], field, kMaxFrames, count)) return false;
    if (step < 0.0f || step > 1.0f) return read.Fail(field, "a step is from 0 to 1 second");
    // Tested before the insert, so a short file cannot ask for an enormous list. Both terms are at
    // most kMaxFrames, so the sum cannot overflow.
    if (r.steps.size() + count > kMaxFrames) return read.Fail(field, "too many frames");
    r.steps.insert(r.steps.end(), count, step);
  }
  if (!(v = read.Field(doc, "input")) || !read.Inputs(*v, r.steps.size(), r.inputs)) return false;

  if (!(v = read.Field(doc, "end"))) return false;
  if (!v->is_object()) return read.Fail("end", "expected an object");
  {
    std::string inner;
    Reader end{inner};
    uint64_t frames = 0;
    const json* f = nullptr;
    if (!(f = end.Field(*v, "frames")) || !end.Whole(*f, "frames", kMaxFrames, frames) ||
        !(f = end.Field(*v, "eventLines")) || !end.Whole(*f, "eventLines", kMaxFrames, r.end.eventLines) ||
        !end.String(*v, "eventHash", r.end.eventHash) || !end.Prefs(*v, "prefs", r.end.prefs) ||
        !(f = end.Field(*v, "player"))) {
      error = "end " + inner;
      return false;
    }
    if (!f->is_null()) {
      Vec3 p{0.0f};
      if (!f->is_array() || f->size() != 3) return read.Fail("end.player", "expected [x, y, z] or null");
      for (int i = 0; i < 3; ++i)
        if (!read.Number((*f)[static_cast<size_t>(i)], "end.player", p[i])) return false;
      r.end.player = p;
    }
    // The frame count is stored twice, here and as the sum of the runs; a mismatch means that the
    // file was cut or edited.
    if (frames != r.steps.size())
      return read.Fail("end", fmt::format("says {} frames, the steps hold {}", frames, r.steps.size()));
    r.end.frames = static_cast<long long>(frames);
  }
  return true;
}

}  // namespace

// Parses into a local Replay and moves it over only on success, so out keeps its old content when
// reading fails.
bool ReadReplay(const fs::path& file, Replay& out, std::string& error) {
  json doc;
  if (!ReadJsonFile(file, doc, error)) return false;
  Replay r;
  if (!ParseReplay(doc, r, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  out = std::move(r);
  return true;
}

bool WriteReplay(const Replay& r, const fs::path& file, std::string& error) {
  ojson steps = ojson::array();
  // Groups neighbouring steps that are exactly equal. No tolerance is used, because a rounded step
  // would make playback run with other times than the recording.
  for (size_t i = 0; i < r.steps.size();) {
    size_t j = i;
    while (j < r.steps.size() && r.steps[j] == r.steps[i]) ++j;
    steps.push_back(ojson::array({static_cast<double>(r.steps[i]), j - i}));
    i = j;
  }
  ojson input = ojson::array();
  for (const Replay::Input& in : r.inputs) input.push_back(InputJson(in));
  // An ordered_json keeps the order given here, so the fields appear in the file in this sequence.
  ojson doc = {
      {"replay", Replay::kFormat},
      {"version", r.version},
      {"scene", r.scene},
      {"seed", r.seed ? ojson(*r.seed) : ojson(nullptr)},
      {"fps", r.fps},
      {"hitStop", r.hitStop},
      {"size", {r.width, r.height}},
      {"device",
       {{"platform", r.device.platform},
        {"language", r.device.language},
        {"region", r.device.region},
        {"offline", r.device.offline},
        {"ads", r.device.ads},
        {"backend", r.device.backend}}},
      {"prefs", PrefsJson(r.prefs)},
      {"steps", std::move(steps)},
      {"input", std::move(input)},
      {"end",
       {{"frames", r.end.frames},
        {"eventLines", r.end.eventLines},
        {"eventHash", r.end.eventHash},
        {"prefs", PrefsJson(r.end.prefs)},
        {"player", r.end.player ? ojson::array({static_cast<double>(r.end.player->x),
                                                static_cast<double>(r.end.player->y),
                                                static_cast<double>(r.end.player->z)})
                                : ojson(nullptr)}}},
  };
  // A failure to create the folder is not reported here; it shows up as a stream that cannot be
  // opened.
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // The process id keeps two processes from writing the same temporary. It sits in the target's
  // folder so that the rename stays within one file system and puts the finished file in place in
  // one step.
  const fs::path tmp = file.string() + ".tmp" + std::to_string(getpid());
  {
    std::ofstream os(tmp, std::ios::binary | std::ios::trunc);
    // One input a line, so a replay reads (and compares) line by line.
    os << "{";
    bool first = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      os << (first ? "\n" : ",\n") << ojson(it.key()).dump() << ": ";
      first = false;
      if (it.key() == "input" && !it->empty()) {
        os << "[\n";
        for (size_t i = 0; i < it->size(); ++i)
          os << "  " << (*it)[i].dump(-1, ' ', false, ojson::error_handler_t::replace)
             << (i + 1 < it->size() ? ",\n" : "\n");
        os << "]";
      } else {
        // With the replace handler, text that is not valid UTF-8 is written with replacement
        // characters; the default handler would throw.
        os << it->dump(-1, ' ', false, ojson::error_handler_t::replace);
      }
    }
    os << "\n}\n";
    // Buffered bytes may fail only when they are written out, so the flush comes before the check.
    // The stream closes at the end of this block, before the rename.
    os.flush();
    if (!os) {
      fs::remove(tmp, ec);
      error = "cannot write " + file.string();
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// "saves/prefs.db" gives "saves/replays", and a bare "prefs.db" gives "./replays".
fs::path ReplayFolder(const std::string& prefsPath) {
  fs::path store(prefsPath);
  return (store.has_parent_path() ? store.parent_path() : fs::path(".")) / "replays";
}

// Meant to run before the new replay is written, since it leaves at most kKept - 1 files: of 20 it
// removes one, of 23 four. A folder that cannot be opened counts as empty.
void MakeRoomForReplay(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> kept;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Both the prefix and the extension must match, so other files in the folder are neither
    // counted nor removed.
    if (name.rfind("replay-", 0) == 0 && it->path().extension() == ".json") kept.push_back(it->path());
  }
  // The names sort by the time they were started.
  std::sort(kept.begin(), kept.end());
  while (kept.size() >= Replay::kKept) {
    fs::remove(kept.front(), ec);
    // Dropped from the list even if the removal failed; otherwise the loop would never end.
    kept.erase(kept.begin());
  }
}

// Only picks a name and creates nothing, so a second call before the file is written can return
// the same one.
fs::path NextReplayFile(const fs::path& folder) {
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // UTC does not jump with daylight saving, so later replays do not get earlier names when local
  // clocks go back.
  gmtime_r(&t, &tm);
  // Padded to three digits below, so 7 ms becomes 007 and sorts before 012 as text.
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path file = folder / fmt::format("replay-{}-{:03}.json", stamp, ms);
  for (int n = 2; fs::exists(file, ec); ++n)
    file = folder / fmt::format("replay-{}-{:03}-{}.json", stamp, ms, n);
  return file;
}

// Mixes each byte in by xor and multiply, wrapping modulo 2^64, so both the bytes and their order
// count.
void EventDigest::Add(const std::string& line) {
  for (unsigned char c : line) hash_ = (hash_ ^ c) * 1099511628211ull;
  // The newline marks where a line ends: without it "ab" then "c" would hash like "a" then "bc".
  hash_ = (hash_ ^ '\n') * 1099511628211ull;
  ++lines_;
}

std::string EventDigest::hex() const { return fmt::format("{:016x}", hash_); }

// Takes a Replay with its starting conditions filled in; the recorder adds only steps and inputs.
// The reserve covers ten minutes at 60 frames a second, and a longer run simply grows the lists.
ReplayRecorder::ReplayRecorder(Replay start) : replay_(std::move(start)) {
  replay_.steps.reserve(kReservedFrames);
  replay_.inputs.reserve(kReservedInputs);
}

// Input gets a plain pointer to this recorder, so Detach must be called with the same world before
// the recorder goes away.
void ReplayRecorder::Attach(World& world) {
  world_ = &world;
  if (Input* input = Input::Of(world)) input->SetRecorder(this);
}

void ReplayRecorder::Detach(World& world) {
  if (Input* input = Input::Of(world)) input->SetRecorder(nullptr);
  world_ = nullptr;
}

// Joins the same list as the inputs from Fed, which keeps the order between commands and inputs of
// one frame.
void ReplayRecorder::Command(const std::string& text) {
  Replay::Input& in = replay_.inputs.emplace_back();
  in.frame = frame_;
  in.kind = Replay::Input::Kind::Command;
  in.text = text;
}

void ReplayRecorder::Focus(int losses, bool focused) {
  Replay::Input& in = replay_.inputs.emplace_back();
  in.frame = frame_;
  in.kind = Replay::Input::Kind::Focus;
  in.losses = losses;
  in.down = focused;
}

// Uses the frame from the last SetFrame, so that has to be called before the input of a frame
// arrives.
void ReplayRecorder::Fed(Kind kind, Key key, const Vec2& at) {
  // In the order of InputRecorder::Kind.
  using K = Replay::Input::Kind;
  static constexpr K kRecorded[] = {K::Key, K::Key,         K::PointerDown, K::PointerMove, K::PointerUp,
                                    K::Tap, K::GamepadAxis, K::Axis,        K::AxisOff};
  // Catches a kind added or removed at the end, but not two kinds that swap places.
  static_assert(std::size(kRecorded) == static_cast<size_t>(Kind::AxisRelease) + 1);
  Replay::Input& in = replay_.inputs.emplace_back();
  in.frame = frame_;
  in.kind = kRecorded[static_cast<int>(kind)];
  in.key = key;
  // Key presses and releases share one recorded kind, and this flag tells them apart.
  in.down = kind == Kind::KeyDown;
  in.at = at;
  // The control as the interface stood when the tap came, so a reader sees what was tapped.
  if (kind == Kind::Tap && world_)
    if (UISystem* ui = UISystem::Of(*world_))
      if (GameObject* top = ui->RaycastTop(at)) in.text = schema_detail::PathOf(top);
}

// Call it with rising frame numbers, before the step of each frame. An input is consumed before it
// is applied, so one that failed is not tried again by a later call.
bool ReplayPlayer::Feed(World& world, long long frame, std::string& error) {
  Input* input = Input::Of(world);
  // Takes in anything still waiting from earlier frames too, so a skipped frame number loses no
  // input.
  while (next_ < replay_.inputs.size() && replay_.inputs[next_].frame <= frame) {
    const Replay::Input& in = replay_.inputs[next_++];
    if (in.kind == Replay::Input::Kind::Command) {
      automation::Script script;
      if (!automation::ParseScript(in.text, "replay", script, error)) return false;
      // Each command gets an Automation of its own that runs just once, at the command's place
      // among the inputs.
      Automation once(std::move(script));
      if (once.BeforeFrame(world) == Automation::Status::Failed) {
        error = fmt::format("frame {}: \"{}\": {}", in.frame, in.text, once.failure());
        return false;
      }
      continue;
    }
    if (in.kind == Replay::Input::Kind::Focus) {
      // Replays each loss as a gain followed by a loss, then reports the final state. Two losses
      // ending with focus give on, off, on, off, on.
      for (int i = 0; i < in.losses; ++i) {
        Platform().ReportFocus(true);
        Platform().ReportFocus(false);
      }
      Platform().ReportFocus(in.down);
      continue;
    }
    // Commands and focus changes are handled above because they do not need the world's Input.
    // Without one, the other inputs are consumed with no effect.
    if (!input) continue;
    switch (in.kind) {
      case Replay::Input::Kind::Key:
        input->SetKey(in.key, in.down);
        break;
      case Replay::Input::Kind::PointerDown:
        input->PointerDown(in.at);
        break;
      case Replay::Input::Kind::PointerMove:
        input->PointerMove(in.at);
        break;
      case Replay::Input::Kind::PointerUp:
        input->PointerUp(in.at);
        break;
      case Replay::Input::Kind::Tap: {
        // The tap must reach the control it reached when it was recorded; past a place
        // where they part the replay no longer shows what the player did.
        std::string reached;
        // Must find the control the same way as ReplayRecorder::Fed, as the two paths are compared
        // as text. An empty path stands for no control on both sides.
        if (UISystem* ui = UISystem::Of(world))
          if (GameObject* top = ui->RaycastTop(in.at)) reached = schema_detail::PathOf(top);
        if (reached != in.text) {
          error = fmt::format("frame {}: the tap at ({}, {}) reaches {}, where the recorded one reached {}",
                              in.frame, in.at.x, in.at.y, reached.empty() ? "nothing" : "\"" + reached + "\"",
                              in.text.empty() ? "nothing" : "\"" + in.text + "\"");
          return false;
        }
        input->QueueTap(in.at);
        break;
      }
      case Replay::Input::Kind::GamepadAxis:
        input->SetGamepadAxis(in.at);
        break;
      case Replay::Input::Kind::Axis:
        input->SetAxisOverride(in.at);
        break;
      case Replay::Input::Kind::AxisOff:
        // Removes the override altogether, unlike an axis of (0, 0), which is still a value that
        // is set.
        input->SetAxisOverride(std::nullopt);
        break;
      case Replay::Input::Kind::Command:
      case Replay::Input::Kind::Focus:
        break;
    }
  }
  return true;
}

}  // namespace lk
