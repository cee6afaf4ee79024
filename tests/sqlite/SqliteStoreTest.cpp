// The desktop's saved store: durable writes, a crash right after a write,
// unreadable files kept aside, and places where nothing can be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/core/Store.h"
#include "platform/sqlite/SqliteStoreBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nursery-store-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs `body` in a child process with its standard error in `errFile`;
// returns the wait status. The child's exit code is what `body` returns.
int InChild(const std::function<int()>& body, const std::string& errFile = "/dev/null") {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    (void)err;
    const int code = body();
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::map<std::string, int32_t> Reopen(const std::string& path) {
  return SqliteStoreBackend(path).LoadAll();
}

TEST(SqliteStore, KeepsOneIntegerRowPerKeyInWalMode) {
  TempDir dir;
  const std::string path = dir / "store.db";
  {
    Store store(std::make_unique<SqliteStoreBackend>(path));
    store.SetInt("money", 7);
    store.SetInt("money", 8);
    store.SetInt("low", INT32_MIN);
    store.SetInt("high", INT32_MAX);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    store.Save();
  }
  EXPECT_EQ(Reopen(path), (std::map<std::string, int32_t>{
                              {"high", INT32_MAX}, {"low", INT32_MIN}, {"money", 8}}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT typeof(key), typeof(value), count(*) FROM store WHERE key='money'",
                     -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "text");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "integer");
  EXPECT_EQ(sqlite3_column_int(st, 2), 1);
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);

  Store again(std::make_unique<SqliteStoreBackend>(path));
  again.DeleteAll();
  EXPECT_TRUE(Reopen(path).empty());
}

TEST(SqliteStore, AWriteSurvivesTheProcessBeingKilledRightAfter) {
  TempDir dir;
  const std::string path = dir / "store.db";
  { Store(std::make_unique<SqliteStoreBackend>(path)).SetInt("money", 1); }
  const int status = InChild([&] {
    Store store(std::make_unique<SqliteStoreBackend>(path));
    store.SetInt("money", 1234);
    store.SetInt("stackAmountLevel", 3);
    kill(getpid(), SIGKILL);  // no save, no close
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_TRUE(fs::exists(path + "-wal")) << "the writes were never checkpointed";
  const auto values = Reopen(path);
  EXPECT_EQ(values.at("money"), 1234);
  EXPECT_EQ(values.at("stackAmountLevel"), 3);
}

std::string Garbage() {
  std::mt19937 rng(7);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// Readable SQLite, but its store table is not ours.
std::string ForeignDatabase(const TempDir& dir) {
  const std::string other = dir / "other.db";
  sqlite3* db = nullptr;
  sqlite3_open(other.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE store(name TEXT, data BLOB); INSERT INTO store VALUES('money', x'00')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(other);
}

// A real store whose end was lost.
std::string CutShortStore(const TempDir& dir) {
  const std::string full = dir / "full.db";
  {
    SqliteStoreBackend b(full);
    for (int i = 0; i < 400; ++i) b.Write("key-" + std::to_string(i) + std::string(40, 'x'), i);
    b.Save();
  }
  const std::string bytes = ReadFile(full);
  return bytes.substr(0, bytes.size() / 2 + 100);
}

// A real store that still opens and reads, but whose list of free pages points
// at a page in use: only SQLite's own check finds it.
std::string DamagedFreelistStore(const TempDir& dir) {
  const std::string full = dir / "freelist.db";
  { SqliteStoreBackend(full).Write("money", 5); }  // the game's own table
  sqlite3* db = nullptr;
  sqlite3_open(full.c_str(), &db);
  sqlite3_exec(db,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
               "INSERT INTO store(key, value) SELECT 'key-' || i || printf('%.40c', 'x'), i FROM n;"
               "DELETE FROM store WHERE value % 2 = 0 AND key != 'money';",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);  // the last connection: the log goes into the file
  std::string bytes = ReadFile(full);
  // The header's first freelist trunk page (offset 32, big-endian) becomes page 2, a table page.
  if (bytes.size() < 100 || (bytes[36] | bytes[37] | bytes[38] | bytes[39]) == 0) return {};
  bytes[32] = bytes[33] = bytes[34] = 0;
  bytes[35] = 2;
  return bytes;
}

// A saved game of six values, as the game leaves it (checkpointed, closed).
const std::map<std::string, int32_t> kSixValues = {
    {"money", 3000},         {"level", 2},          {"sound", 1}, {"vibration", 0},
    {"stackAmountLevel", 3}, {"isTutorialShown", 1}};

std::string SixValueStore(const TempDir& dir) {
  const std::string file = dir / "six.db";
  {
    SqliteStoreBackend b(file);
    for (const auto& [key, value] : kSixValues) b.Write(key, value);
  }
  return ReadFile(file);
}

// SQLite's own check on `bytes`, and the rows a plain read still gives.
std::pair<std::string, int> CheckAndCount(const TempDir& dir, const std::string& bytes) {
  const std::string file = dir / "look.db";
  WriteFile(file, bytes);
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string check;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  int rows = 0;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM store", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  sqlite3_finalize(st);
  sqlite3_close(db);
  fs::remove(file);
  return {check, rows};
}

struct Damaged {
  std::string bytes;
  std::map<std::string, int32_t> readable;  // what a plain read of its rows gives
};

Damaged MakeDamaged(const std::string& kind, const TempDir& dir) {
  if (kind == "garbage") return {Garbage(), {}};
  if (kind == "foreign") return {ForeignDatabase(dir), {}};
  if (kind == "cut short") return {CutShortStore(dir), {}};
  if (kind == "damaged freelist") {
    std::map<std::string, int32_t> rows{{"money", 5}};
    for (int i = 1; i <= 400; i += 2) rows["key-" + std::to_string(i) + std::string(40, 'x')] = i;
    return {DamagedFreelistStore(dir), rows};
  }
  // The last page is the key's index: the rows are all there.
  std::string bytes = SixValueStore(dir);
  if (kind == "index page bits flipped")
    for (size_t at = bytes.size() - 4096 + 1; at < bytes.size() - 4096 + 8; ++at) bytes[at] ^= 0xff;
  if (kind == "cut by 1000 bytes") bytes.resize(bytes.size() - 1000);
  return {bytes, kSixValues};
}

class UnreadableStore : public ::testing::TestWithParam<std::string> {};

TEST_P(UnreadableStore, IsKeptAsideAsFoundAndItsReadableRowsCarriedIntoAFreshStore) {
  TempDir dir;
  const std::string path = dir / "store.db";
  const Damaged damaged = MakeDamaged(GetParam(), dir);
  const std::string& bytes = damaged.bytes;
  ASSERT_FALSE(bytes.empty());
  const auto [check, rows] = CheckAndCount(dir, bytes);
  if (GetParam() != "foreign") {
    ASSERT_NE(check, "ok") << "SQLite's check finds the damage";
  }
  ASSERT_EQ(rows, static_cast<int>(damaged.readable.size()));
  WriteFile(path, bytes);

  testing::internal::CaptureStderr();
  std::string aside;
  {
    Store store(std::make_unique<SqliteStoreBackend>(path));
    auto& backend = static_cast<SqliteStoreBackend&>(store.Backend());
    aside = backend.MovedAside();
    EXPECT_EQ(backend.GetMode(), SqliteStoreBackend::Mode::kReadWrite);
    EXPECT_EQ(store.Values(), damaged.readable);
    if (damaged.readable.empty()) {
      EXPECT_EQ(store.GetInt("level", 1), 1);
    }
    store.SetInt("money", 5);  // the new store works
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find(aside), std::string::npos) << err;
  if (!damaged.readable.empty()) {
    EXPECT_NE(err.find("carried its " + std::to_string(damaged.readable.size()) + " readable"),
              std::string::npos)
        << err;
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(ReadFile(aside) == bytes) << "kept byte for byte";
  auto expected = damaged.readable;
  expected["money"] = 5;
  EXPECT_EQ(Reopen(path), expected) << "carried into the fresh store";

  // A second bad file in the same place does not replace the first one kept.
  WriteFile(path,
            "not a store either, and long enough to be looked at............................");
  testing::internal::CaptureStderr();
  const std::string second = SqliteStoreBackend(path).MovedAside();
  testing::internal::GetCapturedStderr();
  EXPECT_NE(second, aside);
  EXPECT_TRUE(ReadFile(aside) == bytes);
  EXPECT_TRUE(fs::exists(second));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStore,
                         ::testing::Values("garbage", "foreign", "cut short", "damaged freelist",
                                           "index page bits flipped", "cut by 1000 bytes"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST(SqliteStore, NoPlaceToWriteKeepsValuesInMemoryAndSaysSoOnce) {
  TempDir dir;
  WriteFile(dir / "file", "x");  // a file where the folder should be
  testing::internal::CaptureStderr();
  {
    Store store(std::make_unique<SqliteStoreBackend>(dir / "file/nursery/store.db"));
    EXPECT_EQ(static_cast<SqliteStoreBackend&>(store.Backend()).GetMode(),
              SqliteStoreBackend::Mode::kMemoryOnly);
    for (int i = 0; i < 5; ++i) store.SetInt("money", i);
    store.Save();
    EXPECT_EQ(store.GetInt("money"), 4);
  }
  EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()), 1);
  EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// A saved store in a folder the game may only read (as on a read-only disk),
// under folder names that mean something in a file: URI.
TEST(SqliteStore, ReadOnlyFolderReadsTheSavedValuesAndNeverCrashes) {
  for (const char* name : {"ro", "ro#1", "ro?1", "ro%1", "ro%41", "ro 1"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string folder = dir / name;
    const std::string path = folder + "/store.db";
    {
      SqliteStoreBackend b(path);
      b.Write("money", 42);
    }
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    fs::permissions(path, fs::perms(0444));
    const std::string err = dir / "stderr.txt";
    const int status = InChild(
        [&] {
          // Root may write anywhere: give the write protection teeth.
          if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 10;
          Store store(std::make_unique<SqliteStoreBackend>(path));
          auto& backend = static_cast<SqliteStoreBackend&>(store.Backend());
          if (backend.GetMode() != SqliteStoreBackend::Mode::kReadOnly) return 11;
          if (store.GetInt("money") != 42) return 12;
          for (int i = 0; i < 5; ++i) store.SetInt("money", 100 + i);
          store.Save();
          if (store.GetInt("money") != 104) return 13;
          return 0;
        },
        err);
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
    EXPECT_LE(Lines(ReadFile(err)), 1) << ReadFile(err);
    EXPECT_EQ(Reopen(path).at("money"), 42);
  }
}

// Where the store should be there is a pipe or a device: SQLite is never let
// at it (a pipe would hang it; beside a device it would make its journal).
TEST(SqliteStore, APathThatIsNotAFileIsRefusedBeforeOpening) {
  const bool nullJournalBefore = fs::exists("/dev/null-journal");
  for (const std::string kind : {"fifo", "link to /dev/null", "folder"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    const std::string path = dir / "store.db";
    if (kind == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    }
    if (kind == "link to /dev/null") fs::create_symlink("/dev/null", path);
    if (kind == "folder") fs::create_directory(path);
    const std::string err = dir.Path() + ".err";  // not inside: the folder is looked at
    const int status = InChild(
        [&] {
          alarm(20);  // a store that hangs on the pipe fails the test
          Store store(std::make_unique<SqliteStoreBackend>(path));
          auto& backend = static_cast<SqliteStoreBackend&>(store.Backend());
          if (backend.GetMode() != SqliteStoreBackend::Mode::kMemoryOnly) return 11;
          if (!backend.MovedAside().empty()) return 12;
          store.SetInt("money", 7);
          store.Save();
          return store.GetInt("money") == 7 ? 0 : 13;
        },
        err);
    const std::string said = ReadFile(err);
    fs::remove(err);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find("is not a file"), std::string::npos) << said;
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1) << "nothing made beside it";
    if (!nullJournalBefore) {
      EXPECT_FALSE(fs::exists("/dev/null-journal"));
    }
  }
}

// A full disk: the file may not grow past its size when the game started.
TEST(SqliteStore, FullDiskFailsWritesQuietlyAndKeepsThemInMemory) {
  TempDir dir;
  const std::string path = dir / "store.db";
  { SqliteStoreBackend(path).Write("money", 1); }
  const std::string err = dir / "stderr.txt";
  const int status = InChild(
      [&] {
        signal(SIGXFSZ, SIG_IGN);
        Store store(std::make_unique<SqliteStoreBackend>(path));
        rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        int failed = 0;
        for (int i = 0; i < 400; ++i) {
          const std::string key = "site-" + std::to_string(i) + std::string(400, 'k');
          store.SetInt(key, i);
          if (store.GetInt(key, -1) != i) return 11;
        }
        for (int i = 0; i < 400; ++i)
          if (!store.Backend().Write("again-" + std::to_string(i) + std::string(400, 'k'), i))
            ++failed;
        store.Save();
        return failed > 0 ? 0 : 12;
      },
      err);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Lines(ReadFile(err)), 1) << ReadFile(err);
  EXPECT_EQ(Reopen(path).at("money"), 1);
}

}  // namespace
