/*
 * Tests the SQLite-backed preferences store, mostly on real files in a temporary folder. The usual
 * pattern is to write through one store, close it or kill its process, then open the path again
 * and look at what survived. Other tests spoil the file, block it, lock it or fill the disk, and
 * check both the stored values and what the store reports through the log, problem and
 * writeProblem. Child processes stand in for crashes and for a lack of file descriptors, so those
 * conditions end with the child.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "support/TempFolder.h"
#include "tests/engine/platform/FullDisk.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace lk {
namespace {
namespace fs = std::filesystem;

class PrefsStoreTest : public ::testing::Test {
 protected:
  // Finds the files the store has set aside by the prefix it gives their names. Directory order is
  // unspecified, so the list is sorted to make indexes repeatable.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  support::TempFolder temp_{"lookout-prefs"};
  fs::path dir_ = temp_.path();
  std::string path_ = temp_.File("prefs.db");
};

std::string ReadFile(const fs::path& p) {
  // Binary mode matters because the contents are compared byte for byte with a database file.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the next open.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(PrefsStoreTest, EachKindRoundTripsExactlyAndSurvivesReopening) {
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  // Values that a text form or an ordinary comparison would blur: negative zero, the smallest
  // denormal, infinity and NaN.
  const std::vector<float> floats = {0.1f,
                                     -0.0f,
                                     45.0f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  // "031" must not come back as the number 31, and the length given for a\0b keeps the zero byte
  // inside the string.
  const std::vector<std::string> strings = {"", "031", "Grüße 你好", std::string("a\0b", 3),
                                            "'; DROP TABLE prefs;--"};
  {
    // The inner block destroys this store, so the reads below come from the file and not from
    // anything it held in memory.
    auto store = PreferencesStore::Open(path_);
    ASSERT_FALSE(store->inMemory());
    for (size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i) store->SetString("s" + std::to_string(i), strings[i]);
  }
  auto store = PreferencesStore::Open(path_);
  // The default 42 is not among the written values, so a lost key cannot pass for a stored one.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 42), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) {
    float got = store->GetFloat("f" + std::to_string(i), 42.0f);
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      // Compared as bits because -0.0f == 0.0f would hide a lost sign. NaN is handled apart, since
      // it never equals itself and its exact bits are not required.
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << "float " << floats[i];
    }
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(store->GetString("s" + std::to_string(i), "default"), strings[i]);
  }
}

TEST_F(PrefsStoreTest, AbsentKeysReadTheirDefaults) {
  auto store = PreferencesStore::OpenInMemory();
  EXPECT_FALSE(store->HasKey("CASH_AMOUNT"));
  EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 0);
  EXPECT_EQ(store->GetInt("CASH_AMOUNT", 7), 7);
  EXPECT_EQ(store->GetFloat("SESSION_TIMER"), 0.0f);
  EXPECT_EQ(store->GetFloat("SESSION_TIMER", 45.0f), 45.0f);
  EXPECT_EQ(store->GetString("PLAYER_NAME"), "");
  EXPECT_EQ(store->GetString("PLAYER_NAME", "Player"), "Player");
}

TEST_F(PrefsStoreTest, AKeyHoldsOneKindAndOtherKindsReadAsDefault) {
  auto store = PreferencesStore::OpenInMemory();
  // A read of the wrong kind is answered with the default, not a conversion: the 5 does not become
  // 5.0 or "5". Each later write replaces both the value and its kind.
  store->SetInt("k", 5);
  EXPECT_EQ(store->GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("k", "none"), "none");

  store->SetString("k", "text");
  EXPECT_TRUE(store->HasKey("k"));
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "text");

  store->SetFloat("k", 2.5f);
  EXPECT_EQ(store->GetString("k", "none"), "none");
  EXPECT_EQ(store->GetFloat("k"), 2.5f);
}

TEST_F(PrefsStoreTest, KeysAreStoredVerbatimAndCaseSensitive) {
  // Each key must reach exactly its own row: no quoting, trimming, case folding or pattern matching.
  const std::vector<std::string> keys = {"CASH_AMOUNT",
                                         "cash_amount",
                                         "Robert'); DROP TABLE prefs;--",
                                         "\"quoted\" and 'single'",
                                         "%",
                                         "_",
                                         "",
                                         " CASH_AMOUNT",
                                         std::string("a\0b", 3),
                                         "a",
                                         "ключ"};
  {
    auto store = PreferencesStore::Open(path_);
    // Each key gets its own number, so two keys sharing a row would show: if case were folded,
    // cash_amount would overwrite the 100 of CASH_AMOUNT with 101.
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
  }
  auto store = PreferencesStore::Open(path_);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(store->HasKey(keys[i])) << "key #" << i;
    EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
  }
  // Neither a prefix of a stored key nor another casing of it may be found.
  EXPECT_FALSE(store->HasKey("CASH_"));
  EXPECT_FALSE(store->HasKey("Cash_Amount"));
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
  std::string nested = (dir_ / "a" / "b" / "prefs.db").string();
  {
    auto store = PreferencesStore::Open(nested);
    EXPECT_EQ(store->path(), nested);
    store->SetInt("WIN_COUNT", 3);
  }
  EXPECT_EQ(PreferencesStore::Open(nested)->GetInt("WIN_COUNT"), 3);
}

TEST_F(PrefsStoreTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  // The child opens its own store after the fork, since an SQLite connection must not be carried
  // across one.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = PreferencesStore::Open(path_);
    store->SetInt("CASH_AMOUNT", 1234);
    store->SetFloat("SESSION_TIMER", 12.5f);
    store->SetString("UNLOCKED_HATS", "031");
    // SIGKILL cannot be caught and runs no destructors, so nothing gets a chance to flush or
    // close. What the parent finds was stored by the time each Set call returned.
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Checks the signal itself, so a child that died of something else, such as an abort, does not
  // count as the planned kill.
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  LogCapture log;
  auto store = PreferencesStore::Open(path_);
  EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 1234);
  EXPECT_EQ(store->GetFloat("SESSION_TIMER"), 12.5f);
  EXPECT_EQ(store->GetString("UNLOCKED_HATS"), "031");
  // Opening after a kill is an ordinary open and must log nothing. The message is evaluated only
  // on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A batch is all or nothing: killed inside it, none of it is on disk; committed, all of it is.
TEST_F(PrefsStoreTest, ABatchReachesStorageWholeOrNotAtAllWhenTheProcessIsKilled) {
  for (bool killInside : {true, false}) {
    SCOPED_TRACE(killInside ? "killed inside the batch" : "killed after it");
    // The second round needs an empty folder, or the values of the first would still be there.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = PreferencesStore::Open(path_);
      // Written alone before the batch, so it must last in both rounds. It is the value the killed
      // batch has to leave behind: 10 if the kill came inside, 60 if the batch was finished.
      store->SetInt("CASH_AMOUNT", 10);
      store->WriteTogether([&] {
        store->SetInt("CASH_AMOUNT", 60);
        store->SetInt("PENDING_EARNINGS", 0);
        if (killInside) kill(getpid(), SIGKILL);
        return true;
      });
      kill(getpid(), SIGKILL);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    auto store = PreferencesStore::Open(path_);
    EXPECT_EQ(store->GetInt("CASH_AMOUNT"), killInside ? 10 : 60);
    EXPECT_EQ(store->HasKey("PENDING_EARNINGS"), !killInside);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

TEST_F(PrefsStoreTest, AnAbandonedBatchKeepsNoneOfItsWritesAndANestedOneJoinsTheOuter) {
  auto store = PreferencesStore::Open(path_);
  ASSERT_TRUE(store->SetInt("A", 1));
  {
    LogCapture log;
    // Returning false from the function abandons the batch. WriteTogether then returns false too,
    // and the abandonment is logged.
    EXPECT_FALSE(store->WriteTogether([&] {
      store->SetInt("A", 2);
      EXPECT_EQ(store->GetInt("A"), 2) << "reads inside see the batch's writes";
      store->SetString("B", "b");
      return false;
    }));
    EXPECT_FALSE(log.lines().empty());
  }
  EXPECT_EQ(store->GetInt("A"), 1);
  EXPECT_FALSE(store->HasKey("B"));

  // An inner batch giving up abandons the outer one too, though the outer returns true.
  {
    LogCapture log;
    EXPECT_FALSE(store->WriteTogether([&] {
      store->SetInt("A", 3);
      // SetInt succeeds and && false turns that into giving up, so C is written and then has to
      // disappear along with the outer batch's A = 3.
      EXPECT_FALSE(store->WriteTogether([&] { return store->SetInt("C", 1) && false; }));
      return true;
    }));
  }
  EXPECT_EQ(store->GetInt("A"), 1);
  EXPECT_FALSE(store->HasKey("C"));

  // The store is in its normal state afterwards: a batch and a plain write both land.
  EXPECT_TRUE(store->WriteTogether(
      [&] { return store->WriteTogether([&] { return store->SetInt("A", 4); }) && store->SetInt("C", 5); }));
  EXPECT_TRUE(store->SetInt("D", 6));
  // Closed explicitly first; assigning straight away would open the new store while the old one
  // was still open.
  store.reset();
  store = PreferencesStore::Open(path_);
  EXPECT_EQ(store->GetInt("A"), 4);
  EXPECT_EQ(store->GetInt("C"), 5);
  EXPECT_EQ(store->GetInt("D"), 6);
}

// Ways a file at the store's path can be unusable; each must be kept aside, never emptied in place.
struct Damage {
  const char* name;
  // Creates the unusable file at the given path, which does not exist yet.
  void (*make)(const std::string& path);
};
// googletest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// \x5a is the letter Z; the test with two damaged files recognises this one by its leading ZZZZ.
void WriteGarbage(const std::string& path) { WriteFile(path, std::string(5000, '\x5a') + "not a database"); }

// A perfectly valid SQLite file that belongs to something else. Being readable is not enough for
// the store to take it over.
void WriteForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Has an application_id and a table named prefs, but with columns name and data where the store's
// own table has key, value and kind. The layout has to be checked as well as the mark.
void WriteOurMarkOnAnotherLayout(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA application_id=1280004145; CREATE TABLE prefs(name TEXT, data BLOB);", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
}

void WriteStoreWithDamagedPage(const std::string& path) {
  {
    auto store = PreferencesStore::Open(path);
    // 400 strings of 40 characters come to at least 16000 bytes, so the file reaches well past the
    // part overwritten below. Closing the store first lets the data settle in the main file.
    for (int i = 0; i < 400; ++i) store->SetString("HATS_" + std::to_string(i), std::string(40, 'h'));
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  // Offset 8202 lies just inside the third page when pages are 4096 bytes, and 3000 bytes stay
  // within it. The file header is untouched, so the damage shows only when the contents are
  // checked. Opening for both reading and writing keeps the rest of the file.
  f.seekp(4096 * 2 + 10);
  f << std::string(3000, '\xee');
}

// A real store with HATS_0 in it, then `sql` run on it by another program.
void ChangeOurStore(const std::string& path, const char* sql) {
  // The temporary store is closed at the end of this statement, before the second connection
  // changes the file.
  PreferencesStore::Open(path)->SetString("HATS_0", "cap");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}
void WriteForeignTrigger(const std::string& path) {
  // Left in place, this trigger would empty the table after each insert, so values would vanish
  // although their writes succeeded.
  ChangeOurStore(path, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
}
void WriteForeignTable(const std::string& path) { ChangeOurStore(path, "CREATE TABLE extra(x);"); }

class PrefsDamagedFileTest : public PrefsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamagedFileTest, IsMovedAsideReportedAndReplacedByAnEmptyStore) {
  GetParam().make(path_);
  // Taken before the store opens the file, so the copy kept aside can be compared with exactly
  // what was there.
  std::string original = ReadFile(path_);

  LogCapture log;
  {
    auto store = PreferencesStore::Open(path_);
    EXPECT_FALSE(store->inMemory());
    EXPECT_EQ(store->path(), path_);
    // Several of the damaged files did hold HATS_0; the replacement must start empty and not
    // salvage part of the old contents.
    EXPECT_FALSE(store->HasKey("HATS_0"));
    store->SetInt("CASH_AMOUNT", 25);
  }

  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
  EXPECT_TRUE(ReadFile(aside[0]) == original) << "the file kept aside differs from the damaged one";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], ::testing::HasSubstr(path_ + " was unreadable"));
  EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("moved it to " + aside[0].string()));
  EXPECT_THAT(log.lines()[0], ::testing::Not(::testing::HasSubstr("\n")));

  // The replacement must be accepted on the next open with its value in place. A second file set
  // aside would mean the store had rejected its own work.
  auto reopened = PreferencesStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("CASH_AMOUNT"), 25);
  EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PrefsDamage, PrefsDamagedFileTest,
                         ::testing::Values(Damage{"Garbage", WriteGarbage},
                                           Damage{"ForeignDatabase", WriteForeignDatabase},
                                           Damage{"OurMarkOnAnotherLayout", WriteOurMarkOnAnotherLayout},
                                           Damage{"DamagedPage", WriteStoreWithDamagedPage},
                                           Damage{"ForeignTrigger", WriteForeignTrigger},
                                           Damage{"ForeignTable", WriteForeignTable}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefsStoreTest, ASecondDamagedFileNeverOverwritesTheFirstOneKeptAside) {
  WriteGarbage(path_);
  // The returned store is dropped at once; opening alone is what moves the file.
  PreferencesStore::Open(path_);
  WriteFile(path_, "second garbage file, long enough to not be taken for an empty database");
  PreferencesStore::Open(path_);

  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
  // Which of the two names sorts first is not part of the check, only that both contents are still
  // there.
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre(::testing::StartsWith("ZZZZ"),
                                                        ::testing::StartsWith("second garbage")));
}

TEST_F(PrefsStoreTest, AnUnusablePathFallsBackToMemoryAndTouchesNothing) {
  WriteFile(dir_ / "file", "x");
  fs::create_directory(dir_ / "folder");
  // The first path needs a folder where a regular file stands; the second is itself a folder.
  // Neither is a damaged store, so nothing may be moved aside.
  for (const fs::path& bad : {dir_ / "file" / "prefs.db", dir_ / "folder"}) {
    LogCapture log;
    auto store = PreferencesStore::Open(bad.string());
    EXPECT_TRUE(store->inMemory()) << bad;
    // The fallback still has to work as a store for the rest of the run.
    store->SetInt("CASH_AMOUNT", 5);
    EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 5);
    ASSERT_EQ(log.lines().size(), 1u) << bad;
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("cannot use " + bad.string()));
  }
  EXPECT_EQ(ReadFile(dir_ / "file"), "x");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_TRUE(AsideFiles().empty());
}

// A store that is fine but cannot be opened right now must come back whole on a later run.
TEST_F(PrefsStoreTest, AValidStoreThatCannotBeOpenedNowIsLeftAloneAndRunsInMemory) {
  {
    auto store = PreferencesStore::Open(path_);
    store->SetInt("CASH_AMOUNT", 777);
  }
  const std::string original = ReadFile(path_);

  // No file descriptor left for the database (a child, so the limit ends with it).
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With the limit at 3 only descriptors 0, 1 and 2 can be open, so opening the database file
    // fails.
    rlimit none{3, 3};
    setrlimit(RLIMIT_NOFILE, &none);
    // Lowering the limit does not close what is already open, so descriptors inherited from the
    // parent are closed by hand.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    auto store = PreferencesStore::Open(path_);
    // The result travels in the exit code, because an expectation that failed in the child would
    // not be counted by the parent.
    bool ok = store->inMemory() && !store->problem().empty() && store->GetInt("CASH_AMOUNT") == 0;
    // This write goes to memory. The parent's comparison of the file with its original bytes shows
    // whether it leaked to disk.
    store->SetInt("CASH_AMOUNT", 1);
    // Ends the child on the spot; returning would run the rest of the test and the fixture's
    // teardown in a second process.
    _exit(ok ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the store did not fall back to memory";
  EXPECT_TRUE(ReadFile(path_) == original);
  EXPECT_TRUE(AsideFiles().empty());

  // A sidecar that cannot be opened: a folder stands where the write-ahead log goes.
  {
    // SQLite names the write-ahead log by adding -wal to the database path, so a folder of that
    // name blocks it while the database file itself stays intact.
    const std::string sidecar = "-wal";
    fs::create_directory(path_ + sidecar);
    {
      LogCapture log;
      auto store = PreferencesStore::Open(path_);
      EXPECT_TRUE(store->inMemory());
      EXPECT_THAT(store->problem(), ::testing::HasSubstr(path_));
      ASSERT_FALSE(log.lines().empty());
      EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("left as it is"));
      store->SetInt("CASH_AMOUNT", 5);
    }
    fs::remove(path_ + sidecar);
    EXPECT_TRUE(ReadFile(path_) == original);
    EXPECT_TRUE(AsideFiles().empty());
    // With the obstacle gone the same file opens normally, and neither the 1 nor the 5 written in
    // memory has replaced 777.
    EXPECT_EQ(PreferencesStore::Open(path_)->GetInt("CASH_AMOUNT"), 777);
  }
}

// The disk fills up after the store opened: each refused write, alone or in a batch, keeps
// what was saved before it, and the store says progress is no longer being saved.
TEST_F(PrefsStoreTest, WritesTheFullDiskRefusesKeepWhatWasSavedAndSaySo) {
  {
    auto store = PreferencesStore::Open(path_);
    store->SetInt("CASH_AMOUNT", 300);
    store->SetInt("PETS_1", 0);
  }
  // Opened while there is still room, so the failures below are failures to write and not to open.
  auto store = PreferencesStore::Open(path_);
  EXPECT_TRUE(store->writeProblem().empty());
  {
    LogCapture log;
    // The default limit of 0 bytes refuses any growth of a regular file. It is lifted at the end
    // of this block, before the reads and the next write.
    test::FullDisk full;
    // Tries to replace 300 with 0; a refused write must leave the old value readable, not the one
    // it was given.
    EXPECT_FALSE(store->SetInt("CASH_AMOUNT", 0));
    EXPECT_FALSE(
        store->WriteTogether([&] { return store->SetInt("CASH_AMOUNT", 0) && store->SetInt("PETS_1", 1); }));
    EXPECT_THAT(log.lines(),
                ::testing::Contains(::testing::HasSubstr("Preferences: cannot write \"CASH_AMOUNT\"")));
  }
  EXPECT_THAT(store->writeProblem(), ::testing::HasSubstr("cannot write to " + path_));
  EXPECT_EQ(store->GetInt("CASH_AMOUNT"), 300);
  EXPECT_EQ(store->GetInt("PETS_1"), 0);
  // Room again: writes are kept again, and the notice stays (what came between was lost).
  EXPECT_TRUE(store->SetInt("WIN_COUNT", 2));
  // A later success does not clear the notice in this store. It belongs to the running store, so
  // the one reopened below starts without it.
  EXPECT_FALSE(store->writeProblem().empty());
  store.reset();
  auto reopened = PreferencesStore::Open(path_);
  EXPECT_EQ(reopened->GetInt("CASH_AMOUNT"), 300);
  EXPECT_EQ(reopened->GetInt("PETS_1"), 0);
  EXPECT_EQ(reopened->GetInt("WIN_COUNT"), 2);
  EXPECT_TRUE(reopened->writeProblem().empty());
}

// Another program holding the write lock: a store waits up to its busy timeout for it, so
// a lock let go within the wait costs nothing, and one kept past it fails the write.
TEST_F(PrefsStoreTest, AWriteWaitsForAnotherProgramsLockUpToTheBusyTimeout) {
  using std::chrono::milliseconds;
  // The busy timeout is static and shared by later tests. A destructor puts it back even when a
  // failed ASSERT returns early.
  struct Restore {
    ~Restore() { PreferencesStore::SetBusyTimeout(PreferencesStore::kDefaultBusyTimeout); }
  } restore;
  PreferencesStore::Open(path_)->SetInt("CASH_AMOUNT", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);

  // Set before the store is opened. Ten seconds is far more than the 50 ms the lock is held, so a
  // slow machine does not turn this half into a failure.
  PreferencesStore::SetBusyTimeout(milliseconds(10000));
  auto patient = PreferencesStore::Open(path_);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Lets the lock go from another thread, since the main thread is blocked inside SetInt by then.
  std::thread release([other] {
    std::this_thread::sleep_for(milliseconds(50));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  // An EXPECT, so the test goes on to the join even if the write fails; destroying a thread that
  // was not joined would end the process.
  EXPECT_TRUE(patient->SetInt("CASH_AMOUNT", 2));
  release.join();
  EXPECT_EQ(patient->GetInt("CASH_AMOUNT"), 2);
  patient.reset();

  PreferencesStore::SetBusyTimeout(milliseconds(100));
  auto hasty = PreferencesStore::Open(path_);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  {
    LogCapture log;
    EXPECT_FALSE(hasty->SetInt("CASH_AMOUNT", 3));
  }
  // Only the lower bound is checked: the write must not give up before its 100 ms are over, while
  // a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(100));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(hasty->GetInt("CASH_AMOUNT"), 2);
}

TEST_F(PrefsStoreTest, IntegersWrittenWiderThanAnIntReadAsTheNearestIntNeverWrapped) {
  PreferencesStore::Open(path_)->SetInt("SessionsCount", 1);
  struct Case {
    const char* value;
    int expected;
  };
  // Keeping only the low 32 bits would turn 4294967296 into 0, 2147483648 into INT_MIN and
  // -2147483649 into INT_MAX. The last two rows are the limits themselves and must pass unchanged.
  const Case cases[] = {{"4294967296", INT_MAX},
                        {"2147483648", INT_MAX},
                        {"-2147483649", INT_MIN},
                        {"9223372036854775807", INT_MAX},
                        {"'12'", 7} /* not an integer: the default */,
                        {"2147483647", INT_MAX},
                        {"-2147483648", INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The value is pasted in as SQL, so the quotes in '12' make it text while the row keeps its
    // integer kind.
    std::string sql = std::string("UPDATE prefs SET value = ") + c.value + " WHERE key = 'SessionsCount'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(PreferencesStore::Open(path_)->GetInt("SessionsCount", 7), c.expected);
  }
  // A kind beyond 32 bits is not cut down to the integer kind.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // 4294967296 is 2 to the 32nd, so cut to 32 bits this kind would be 0. The row must read as the
  // default 7 and not as its value 5.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET kind = 4294967296, value = 5", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(PreferencesStore::Open(path_)->GetInt("SessionsCount", 7), 7);
}

TEST_F(PrefsStoreTest, FloatsWrittenWiderThanAFloatReadAsTheNearestFloat) {
  PreferencesStore::Open(path_)->SetFloat("SESSION_TIMER", 1.0f);
  // The largest float is about 3.4e38. So 1e300 and -1e39 stop at the limit of their sign instead
  // of becoming infinite, while 3.0e38 still fits and is only rounded.
  constexpr float kTop = std::numeric_limits<float>::max();
  struct Case {
    const char* value;
    float expected;
  };
  for (const Case& c :
       {Case{"1e300", kTop}, Case{"-1e39", -kTop}, Case{"3.0e38", 3.0e38f}, Case{"0.25", 0.25f}}) {
    SCOPED_TRACE(c.value);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    std::string sql = std::string("UPDATE prefs SET value = ") + c.value + " WHERE key = 'SESSION_TIMER'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(PreferencesStore::Open(path_)->GetFloat("SESSION_TIMER", 7.0f), c.expected);
  }
}

TEST(PrefsGlobalTest, StartsInMemoryAndCanBeReplaced) {
  // Holds only if no earlier test in the same process has left another store in place.
  EXPECT_TRUE(Prefs().inMemory());
  Prefs().SetInt("FIRST_TIME", 1);

  auto replacement = PreferencesStore::OpenInMemory();
  replacement->SetInt("WIN_COUNT", 4);
  SetPrefs(std::move(replacement));
  EXPECT_EQ(Prefs().GetInt("WIN_COUNT"), 4);
  EXPECT_FALSE(Prefs().HasKey("FIRST_TIME"));

  // Null does not leave the program without a store: a fresh, empty one in memory takes over,
  // which also keeps these values from later tests.
  SetPrefs(nullptr);
  EXPECT_FALSE(Prefs().HasKey("WIN_COUNT"));
  EXPECT_TRUE(Prefs().inMemory());
}

using test::ScopedEnv;

TEST(PrefsDefaultPathTest, FollowsXdgDataHomeThenHome) {
  ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
  home.Set("/home/player");
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // An unset, empty or relative XDG_DATA_HOME is passed over in favour of .local/share under HOME;
  // only an absolute path is used.
  for (const Case& c :
       {Case{"/data", "/data/lookout/prefs.db"}, Case{nullptr, "/home/player/.local/share/lookout/prefs.db"},
        Case{"", "/home/player/.local/share/lookout/prefs.db"},
        Case{"relative/dir", "/home/player/.local/share/lookout/prefs.db"}}) {
    xdg.Set(c.xdg);
    EXPECT_EQ(PreferencesStore::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

// What a reader that keeps a value checks: a key's stamp moves with every write to that key
// and with an abandoned batch (which may undo it), not with writes to other keys, and no two
// stores share one.
TEST(PreferencesStoreStampTest, AKeysStampMovesWhenItsValueMayHave) {
  auto store = PreferencesStore::OpenInMemory();
  // A key that was never written has a stamp too, so a reader can remember that it was absent and
  // notice when that changes.
  const uint64_t unread = store->KeyStamp("a");
  EXPECT_EQ(store->KeyStamp("a"), unread) << "reading changes nothing";
  ASSERT_TRUE(store->SetInt("b", 1));
  EXPECT_EQ(store->KeyStamp("a"), unread) << "another key was written";
  ASSERT_TRUE(store->SetInt("a", 1));
  const uint64_t written = store->KeyStamp("a");
  EXPECT_NE(written, unread);
  ASSERT_TRUE(store->WriteTogether([&] { return store->SetInt("b", 2); }));
  EXPECT_EQ(store->KeyStamp("a"), written) << "a committed batch that left the key alone";
  // Only b is written in this batch, yet the stamp of a must move: abandoning a batch counts as a
  // possible change to any key, at the cost of a needless reread.
  EXPECT_FALSE(store->WriteTogether([&] { return store->SetInt("b", 3) && false; }));
  EXPECT_NE(store->KeyStamp("a"), written) << "an abandoned batch";
  EXPECT_EQ(store->GetInt("a"), 1);
  auto other = PreferencesStore::OpenInMemory();
  EXPECT_NE(other->KeyStamp("a"), store->KeyStamp("a"));
  // Also compared with the first store's earliest stamp, so two stores that have each just been
  // created cannot be confused either.
  EXPECT_NE(other->KeyStamp("a"), unread);
}

}  // namespace
}  // namespace lk
