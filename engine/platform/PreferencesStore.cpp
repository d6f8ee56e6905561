#include "engine/platform/PreferencesStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace lk {
namespace fs = std::filesystem;

namespace {

// Marks a file as ours, so a database some other program left at our path is not mistaken for a
// store that merely lacks our table.
constexpr int kApplicationId = 0x4C4B5031;  // "LKP1"

// Durability: WAL with synchronous=FULL. Every commit appends to the write-ahead log and syncs it
// before returning, which is one fsync per write (a rollback journal costs two or three: journal,
// database, journal removal). The game writes on taps and at round ends, so this matters on phones.
// NORMAL would survive a crash of the app but not a power cut; the player's cash must survive both.
// fullfsync makes those syncs reach the platter on Apple systems, where plain fsync stops at the
// drive cache; elsewhere it is ignored.
constexpr const char* kConnectionSetup =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA fullfsync=ON;";

// The store's one schema object, as sqlite_master keeps its text. A store holding anything else
// (a trigger, a view, another table or index) was changed by something other than the game.
constexpr const char* kPrefsTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kMarkAsOurs = "PRAGMA application_id=1280004145;";
static_assert(kApplicationId == 1280004145);

// Only a file that is not a database or is corrupt is damaged. The other failures (cannot open
// right now: too few file descriptors, a sidecar we may not read; permission, busy, locked, out of
// memory, disk full, I/O) say nothing about the file's contents, so it is left where it is.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return true;
    default:
      return false;
  }
}

// Empty when sqlite_master holds exactly our table; else what else it holds, for the report.
std::string ForeignSchema(sqlite3* db, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr);
  std::string foreign;
  bool ours = false;
  while (*rc == SQLITE_OK && (*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto column = [&](int i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    const std::string type = column(0), name = column(1), sql = column(2);
    if (type == "table" && name == "prefs" && sql == kPrefsTable && !ours) {
      ours = true;
    } else {
      if (!foreign.empty()) foreign += ", ";
      foreign += type + " \"" + name.substr(0, 60) + "\"";
    }
    *rc = SQLITE_OK;
  }
  if (*rc == SQLITE_DONE) *rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  if (*rc == SQLITE_OK && foreign.empty() && !ours) foreign = "no prefs table";
  return foreign;
}

// Runs a one-row integer query; returns the SQLite result code of the failure, or SQLITE_OK.
int QueryInt(sqlite3* db, const char* sql, int* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      *out = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

// quick_check reports damage either as a failing step or as rows of text other than "ok".
int QuickCheck(sqlite3* db, std::string* problem) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string verdict = text ? text : "";
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // the report is one log line
      rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      if (rc != SQLITE_OK) *problem = "integrity check: " + verdict;
    }
  }
  if (rc != SQLITE_OK && problem->empty()) *problem = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The sidecar files belong to the database and are moved with it: a stale write-ahead log left
// beside a fresh file would be replayed into it on the next open.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec)) return true;
  for (const char* suffix : kSidecars) {
    if (fs::exists(base + suffix, ec)) return true;
  }
  return false;
}

// Renames the file and its sidecars to a name not yet taken. Returns the new name, or empty with
// `problem` set.
std::string MoveAside(const std::string& file, std::string* problem) {
  std::string stem = file + ".corrupt-" + Timestamp();
  std::string target = stem;
  for (int n = 1; AnyExists(target); ++n) target = stem + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    *problem = ec.message();
    return {};
  }
  for (const char* suffix : kSidecars) {
    if (!fs::exists(file + suffix, ec)) continue;
    fs::rename(file + suffix, target + suffix, ec);
    if (ec) {
      *problem = "moving " + file + suffix + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace

PreferencesStore::~PreferencesStore() { Close(); }

void PreferencesStore::Close() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
  select_ = upsert_ = nullptr;
  db_ = nullptr;
}

PreferencesStore::Attempt PreferencesStore::Attach(const std::string& file) {
  Attempt result;
  auto fail = [&](int rc, std::string problem) {
    result.damaged = IsDamage(rc);
    result.problem = problem.empty() ? sqlite3_errstr(rc) : std::move(problem);
    Close();
    return result;
  };

  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : "");
  sqlite3_extended_result_codes(db_, 1);
  // A file is outside input: nothing in it may run code on our writes. With triggers off a
  // trigger someone added cannot fire, and with the schema untrusted no function or view in it
  // runs with side effects; the schema check below then refuses such a file outright.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Another copy of the game holding the file briefly is not a reason to give up on it.
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));

  std::string problem;
  rc = QuickCheck(db_, &problem);
  if (rc != SQLITE_OK) return fail(rc, problem);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  int appId = 0, objects = 0;
  rc = QueryInt(db_, "PRAGMA application_id", &appId);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", &objects);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  bool fresh = appId == 0 && objects == 0;
  if (!fresh && appId != kApplicationId) return fail(SQLITE_NOTADB, "not a preferences store");

  if (fresh) {
    const std::string create = std::string("BEGIN;") + kPrefsTable + ";" + kMarkAsOurs + "COMMIT;";
    rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  }
  std::string foreign = ForeignSchema(db_, &rc);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
  if (!foreign.empty()) return fail(SQLITE_NOTADB, "unexpected layout: " + foreign);

  // Preparing is the layout check, and it happens before the journal mode is set because switching
  // to WAL rewrites the header: a file we are about to set aside must stay as we found it.
  rc = sqlite3_prepare_v3(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                          &select_, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  }
  // Our mark on a file without our table means the layout is not one we can read.
  if (rc != SQLITE_OK) return fail(SQLITE_NOTADB, std::string("unexpected layout: ") + sqlite3_errmsg(db_));

  rc = sqlite3_exec(db_, kConnectionSetup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));

  result.ok = true;
  return result;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
  std::unique_ptr<PreferencesStore> store(new PreferencesStore());
  Attempt attempt = store->Attach(":memory:");
  if (!attempt.ok) {
    // Only an allocation failure gets here; the store then reads defaults and drops writes.
    Log::Errorf("Preferences: cannot create an in-memory store ({})", attempt.problem);
  }
  return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path) {
  auto inMemory = [&](const std::string& why) {
    Log::Errorf(
        "Preferences: cannot use {} ({}); the file is left as it is and preferences are kept in "
        "memory for this run",
        path, why);
    auto store = OpenInMemory();
    store->problem_ = "cannot use " + path + ": " + why;
    return store;
  };

  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) return inMemory("cannot create its folder: " + ec.message());

  std::unique_ptr<PreferencesStore> store(new PreferencesStore());
  Attempt first = store->Attach(path);
  if (first.ok) {
    store->path_ = path;
    return store;
  }
  // Something at the path that is not a plain file (a folder, say) is not ours to move.
  if (!first.damaged || !fs::is_regular_file(path, ec)) return inMemory(first.problem);

  std::string problem;
  std::string aside = MoveAside(path, &problem);
  if (aside.empty()) return inMemory(first.problem + "; moving it aside failed: " + problem);
  Log::Errorf("Preferences: {} was unreadable ({}); moved it to {} and started an empty store", path,
              first.problem, aside);

  Attempt second = store->Attach(path);
  if (!second.ok) return inMemory("a fresh file failed too: " + second.problem);
  store->path_ = path;
  return store;
}

std::string PreferencesStore::DefaultPath() {
  return (fs::path(Platform().DataFolder()) / "prefs.db").string();
}

// Bound text must stay valid until the statement is reset and its bindings cleared, which every
// use below does before returning. An empty view may carry a null pointer, which SQLite would take
// for NULL.
namespace {
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}
}  // namespace

class PreferencesStore::Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Row(Row&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)), found_(other.found_) {}
  ~Row() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  explicit operator bool() const { return found_; }
  sqlite3_stmt* value() const { return stmt_; }

 private:
  friend class PreferencesStore;
  sqlite3_stmt* stmt_;
  bool found_ = false;
};

PreferencesStore::Row PreferencesStore::Find(std::string_view key, std::optional<Kind> kind) const {
  Row row(select_);
  if (!select_) return row;
  BindText(select_, 1, key);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    row.found_ = !kind || sqlite3_column_int64(select_, 0) == static_cast<sqlite3_int64>(*kind);
  } else if (rc != SQLITE_DONE) {
    Log::Errorf("Preferences: cannot read \"{}\" from {}: {}", key, inMemory() ? "memory" : path_,
                sqlite3_errmsg(db_));
  }
  return row;
}

std::vector<PreferencesStore::Entry> PreferencesStore::Entries() const {
  std::vector<Entry> out;
  if (!db_) return out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind FROM prefs ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK)
    return out;
  std::vector<std::pair<std::string, sqlite3_int64>> keys;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(stmt, 0);
    keys.emplace_back(key ? reinterpret_cast<const char*>(key) : "", sqlite3_column_int64(stmt, 1));
  }
  sqlite3_finalize(stmt);
  // Read back through the getters, so a value another program wrote is taken as the game takes it.
  for (auto& [key, kind] : keys) {
    if (kind == static_cast<sqlite3_int64>(Kind::Int))
      out.push_back({key, GetInt(key)});
    else if (kind == static_cast<sqlite3_int64>(Kind::Float))
      out.push_back({key, GetFloat(key)});
    else if (kind == static_cast<sqlite3_int64>(Kind::String))
      out.push_back({key, GetString(key)});
  }
  return out;
}

int PreferencesStore::GetInt(std::string_view key, int def) const {
  Row row = Find(key, Kind::Int);
  if (!row) return def;
  // A file written by something else may hold any 64-bit value, or not an integer at all.
  if (sqlite3_column_type(row.value(), 1) != SQLITE_INTEGER) {
    Log::Errorf("Preferences: \"{}\" in {} is not an integer; read as {}", key, inMemory() ? "memory" : path_,
                def);
    return def;
  }
  const sqlite3_int64 value = sqlite3_column_int64(row.value(), 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    const int nearest = value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    Log::Errorf("Preferences: \"{}\" in {} holds {}, beyond an int; read as {}", key,
                inMemory() ? "memory" : path_, value, nearest);
    return nearest;
  }
  return static_cast<int>(value);
}

float PreferencesStore::GetFloat(std::string_view key, float def) const {
  Row row = Find(key, Kind::Float);
  if (!row) return def;
  // SQLite stores a NaN as NULL, so NULL is how a stored NaN comes back.
  if (sqlite3_column_type(row.value(), 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  const double value = sqlite3_column_double(row.value(), 1);
  // A double beyond a float has no float to convert to: the nearest end is read instead.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    const float nearest = value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    Log::Errorf("Preferences: \"{}\" in {} holds {}, beyond a float; read as {}", key,
                inMemory() ? "memory" : path_, value, nearest);
    return nearest;
  }
  return static_cast<float>(value);
}

std::string PreferencesStore::GetString(std::string_view key, std::string def) const {
  Row row = Find(key, Kind::String);
  if (!row) return def;
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row.value(), 1));
  return text ? std::string(text, sqlite3_column_bytes(row.value(), 1)) : std::string();
}

bool PreferencesStore::HasKey(std::string_view key) const {
  return static_cast<bool>(Find(key, std::nullopt));
}

uint64_t PreferencesStore::NextStamp() {
  static uint64_t last = 0;
  return ++last;
}

uint64_t PreferencesStore::KeyStamp(std::string_view key) const {
  auto it = keyStamps_.find(key);
  return it == keyStamps_.end() ? epoch_ : std::max(epoch_, it->second);
}

template <class BindValue>
bool PreferencesStore::Put(std::string_view key, Kind kind, BindValue bindValue) {
  if (auto it = keyStamps_.find(key); it != keyStamps_.end())
    it->second = NextStamp();
  else
    keyStamps_.emplace(std::string(key), NextStamp());
  if (!upsert_) {
    Log::Errorf("Preferences: no store to write \"{}\" to", key);
    return false;
  }
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
  bindValue(upsert_);
  const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
  if (!ok) {
    Log::Errorf("Preferences: cannot write \"{}\" to {}: {}", key, inMemory() ? "memory" : path_,
                sqlite3_errmsg(db_));
    WriteFailed(sqlite3_errmsg(db_));
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (!ok && batchDepth_ > 0) batchAbandoned_ = true;
  if (ok && writeHook_) writeHook_(key);
  return ok;
}

void PreferencesStore::SetWriteHook(WriteHook hook) { writeHook_ = hook; }

void PreferencesStore::SetBusyTimeout(std::chrono::milliseconds wait) {
  busyTimeout_ = std::clamp(wait, std::chrono::milliseconds(0),
                            std::chrono::milliseconds(std::numeric_limits<int>::max()));
}

void PreferencesStore::WriteFailed(const std::string& why) {
  writeProblem_ = "cannot write to " + (inMemory() ? std::string("memory") : path_) + ": " + why;
}

bool PreferencesStore::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Log::Errorf("Preferences: \"{}\" failed on {}: {}", sql, inMemory() ? "memory" : path_,
              sqlite3_errmsg(db_));
  return false;
}

// IMMEDIATE takes the write lock up front, so a batch never fails half-way for want of it.
bool PreferencesStore::WriteTogether(const std::function<bool()>& writes) {
  if (batchDepth_ > 0) {
    ++batchDepth_;
    bool ok = false;
    try {
      ok = writes();
    } catch (...) {
      --batchDepth_;
      batchAbandoned_ = true;
      throw;
    }
    --batchDepth_;
    if (!ok) batchAbandoned_ = true;
    return ok;
  }
  if (!db_) {
    Log::Errorf("Preferences: no store to write to");
    return false;
  }
  // Unless it commits, the batch's writes are undone: every key may hold what it held before.
  struct Undone {
    PreferencesStore& store;
    bool committed = false;
    ~Undone() {
      if (!committed) store.epoch_ = NextStamp();
    }
  } undone{*this};
  if (!Exec("BEGIN IMMEDIATE")) {
    WriteFailed(sqlite3_errmsg(db_));
    return false;
  }
  batchDepth_ = 1;
  batchAbandoned_ = false;
  bool ok = false;
  try {
    ok = writes();
  } catch (...) {
    batchDepth_ = 0;
    Exec("ROLLBACK");
    throw;
  }
  batchDepth_ = 0;
  if (ok && !batchAbandoned_) {
    if (Exec("COMMIT")) return undone.committed = true;
    WriteFailed(sqlite3_errmsg(db_));
  } else {
    Log::Errorf("Preferences: a batch of writes to {} was abandoned; none of them was kept",
                inMemory() ? "memory" : path_);
  }
  // A failed COMMIT can leave the transaction open; it must not swallow later writes.
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  return false;
}

bool PreferencesStore::SetInt(std::string_view key, int value) {
  return Put(key, Kind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool PreferencesStore::SetFloat(std::string_view key, float value) {
  return Put(key, Kind::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, Kind::String, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

namespace {
std::unique_ptr<PreferencesStore>& CurrentPrefs() {
  static std::unique_ptr<PreferencesStore> store = PreferencesStore::OpenInMemory();
  return store;
}
}  // namespace

PreferencesStore& Prefs() { return *CurrentPrefs(); }

void SetPrefs(std::unique_ptr<PreferencesStore> store) {
  CurrentPrefs() = store ? std::move(store) : PreferencesStore::OpenInMemory();
}

}  // namespace lk
