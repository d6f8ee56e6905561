#pragma once
// The persistent key-value store everything the game remembers between launches lives in.
// Integers, floats and strings by case-sensitive key; a key holds one value of one kind. There is
// deliberately no delete: saved progress only grows, and the game never asks for it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lk {

class PreferencesStore {
 public:
  // Opens (creating parent folders and the file as needed) the store at `path`. Never fails: a
  // damaged file (not a database, or corrupt) is moved aside and replaced by an empty one; any
  // other failure leaves the file untouched and the store lives in memory for this run (problem()
  // says why). Both cases are reported in the development log.
  static std::unique_ptr<PreferencesStore> Open(const std::string& path);
  // A store that forgets everything when destroyed; for tests and as the fallback.
  static std::unique_ptr<PreferencesStore> OpenInMemory();
  // prefs.db in the device's data folder (on desktop $XDG_DATA_HOME/lookout, else
  // ~/.local/share/lookout).
  static std::string DefaultPath();

  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  // A key that is absent or holds another kind of value reads as `def`. An integer beyond an int
  // (only another program could have written it) reads as the nearest int, logged.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string def = "") const;
  bool HasKey(std::string_view key) const;
  // Every key with its value, in key order, typed as written: the store copied whole.
  struct Entry {
    std::string key;
    std::variant<int, float, std::string> value;
  };
  std::vector<Entry> Entries() const;

  // Each write has reached permanent storage when the call returns (inside WriteTogether:
  // when the outermost one returns). Writing a key that holds another kind replaces the old
  // value. False when the write failed (logged); the key then holds what it held before.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  // Values that only make sense together (money moved from one key to another, say) are
  // written inside `writes`: either all of its writes reach permanent storage or none does,
  // even if the process dies half-way. `writes` returns false, or any write in it fails, to
  // abandon them all. A call inside another joins it and the outer one commits. Reads inside
  // see the writes made so far. False when abandoned or the commit failed (logged).
  bool WriteTogether(const std::function<bool()>& writes);

  // Called after every write a store has made (inside a batch too, before it commits), with
  // the key: tests stop the process there to see what a kill at that moment leaves.
  using WriteHook = void (*)(std::string_view key);
  static void SetWriteHook(WriteHook hook);

  // How long a store waits for another program holding the file's lock before the read or
  // write fails: kDefaultBusyTimeout unless set. Stores opened after the call use it.
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};
  static void SetBusyTimeout(std::chrono::milliseconds wait);

  // Changes whenever the key's value may have (a write to it, an abandoned batch), and is
  // never the same for two stores: a value read once and kept is still right while the store
  // in use gives the key the stamp it had at the read. Takes no memory.
  uint64_t KeyStamp(std::string_view key) const;

  // The file in use; empty when the store lives in memory.
  const std::string& path() const { return path_; }
  bool inMemory() const { return path_.empty(); }
  // Why a store asked for on a file lives in memory instead; empty otherwise.
  const std::string& problem() const { return problem_; }
  // Why a write (or a batch) since the store opened was not kept (the disk full, say); empty
  // while every write has been. It stays set: what the player did since may not be saved.
  const std::string& writeProblem() const { return writeProblem_; }

 private:
  static inline WriteHook writeHook_ = nullptr;
  static inline std::chrono::milliseconds busyTimeout_ = kDefaultBusyTimeout;
  enum class Kind { Int = 0, Float = 1, String = 2 };
  struct Attempt {
    bool ok = false;
    bool damaged = false;  // the file itself is bad, as opposed to the system refusing us
    std::string problem;
  };

  PreferencesStore() = default;
  Attempt Attach(const std::string& file);
  void Close();
  // A key's row, holding the select statement until it goes out of scope; false when the key is
  // absent or holds another kind.
  class Row;
  Row Find(std::string_view key, std::optional<Kind> kind) const;
  // Binds ?3 of the upsert and runs it; `bindValue` is called with the statement.
  template <class BindValue>
  bool Put(std::string_view key, Kind kind, BindValue bindValue);

  bool Exec(const char* sql);
  void WriteFailed(const std::string& why);

  static uint64_t NextStamp();

  // Stamps of the keys written since the store opened; an abandoned batch renews the epoch,
  // which stands for every key.
  std::map<std::string, uint64_t, std::less<>> keyStamps_;
  uint64_t epoch_ = NextStamp();
  sqlite3* db_ = nullptr;
  int batchDepth_ = 0;
  bool batchAbandoned_ = false;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  std::string problem_;
  std::string writeProblem_;
};

// The store the game reads and writes. Until the app installs a file-backed store it is an empty
// in-memory one, so components and tests never meet a missing store.
PreferencesStore& Prefs();
// Replaces the current store; nullptr installs a fresh in-memory store.
void SetPrefs(std::unique_ptr<PreferencesStore> store);

}  // namespace lk
