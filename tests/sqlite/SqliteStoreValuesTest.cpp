// What the desktop store makes of files that other hands have been at: values
// outside 32 bits or not integers at all, and store tables of another shape.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/core/Store.h"
#include "platform/sqlite/SqliteStoreBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "nursery-values-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File() const { return path + "/store.db"; }
  // The bytes of the one file set aside beside the store; empty when none.
  std::string Aside() const {
    for (auto& e : fs::directory_iterator(path))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) {
        std::ifstream in(e.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
    return {};
  }
  std::string Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(path)) ++n;
    return n;
  }
};

// Runs SQL on a file as another program (or a person with a shell) would.
void Sql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Opens the store as the game does; its standard error comes back in `said`.
std::map<std::string, int32_t> Open(const std::string& file, std::string* said,
                                    SqliteStoreBackend::Mode* mode = nullptr) {
  testing::internal::CaptureStderr();
  std::map<std::string, int32_t> values;
  {
    SqliteStoreBackend backend(file);
    values = backend.LoadAll();
    if (mode) *mode = backend.GetMode();
  }
  *said = testing::internal::GetCapturedStderr();
  return values;
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(SqliteStoreValues, IntegersClampToThirtyTwoBitsAndOtherValuesReadAsAbsent) {
  Folder dir;
  { SqliteStoreBackend(dir.File()).Write("money", 5); }  // a store of ours
  Sql(dir.File(),
      "INSERT INTO store VALUES('level', 5000000000), ('low', -5000000000), "
      "('edge', 2147483647), ('name', 'abc'), ('half', 2.5), ('blob', x'00'), "
      "('digits', '42');");  // text of digits is stored as the integer it reads as
  std::string said;
  const auto values = Open(dir.File(), &said);
  EXPECT_EQ(values,
            (std::map<std::string, int32_t>{
                {"money", 5}, {"level", kMax}, {"low", kMin}, {"edge", kMax}, {"digits", 42}}));
  EXPECT_EQ(Lines(said), 1) << said;
  EXPECT_NE(said.find("2 beyond the 32-bit range"), std::string::npos) << said;
  EXPECT_NE(said.find("3 not an integer"), std::string::npos) << said;

  // The game's defaults stand in for what was ignored.
  Store store(std::make_unique<SqliteStoreBackend>(dir.File()));
  EXPECT_EQ(store.GetInt("name", 7), 7);
  EXPECT_FALSE(store.HasKey("half"));
  // A write puts the key right; the next start no longer counts it.
  store.SetInt("level", 3);
  EXPECT_EQ(Open(dir.File(), &said).at("level"), 3);
  EXPECT_NE(said.find("has values 1 beyond"), std::string::npos) << said;
}

TEST(SqliteStoreValues, AStoreTableOfAnotherShapeIsKeptAsideAndItsValuesCarriedOver) {
  // Each holds the same two integers and one text value.
  struct Case {
    const char* name;
    const char* sql;
  } cases[] = {
      {"no primary key",
       "CREATE TABLE store(key TEXT, value INTEGER);"
       "INSERT INTO store VALUES('money', 1200), ('level', 4), ('note', 'hi');"},
      {"a required column of its own",
       "CREATE TABLE store(key TEXT PRIMARY KEY, value INTEGER, owner TEXT NOT NULL);"
       "INSERT INTO store VALUES('money', 1200, 'a'), ('level', 4, 'a'), ('note', 'hi', 'a');"},
      {"a check on the values",
       "CREATE TABLE store(key TEXT PRIMARY KEY, value CHECK(typeof(value) = 'text' OR "
       "value BETWEEN 0 AND 1000000));"
       "INSERT INTO store VALUES('money', 1200), ('level', 4), ('note', 'hi');"},
      {"a view",
       "CREATE TABLE other(k TEXT, v INTEGER); "
       "CREATE VIEW store AS SELECT k AS key, v AS value FROM other;"
       "INSERT INTO other VALUES('money', 1200), ('level', 4), ('note', 'hi');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    Sql(dir.File(), c.sql);
    const std::string found = dir.Bytes();
    std::string said;
    SqliteStoreBackend::Mode mode{};
    EXPECT_EQ(Open(dir.File(), &said, &mode),
              (std::map<std::string, int32_t>{{"money", 1200}, {"level", 4}}));
    EXPECT_EQ(mode, SqliteStoreBackend::Mode::kReadWrite);
    EXPECT_NE(said.find("carried its 2 values into a fresh store"), std::string::npos) << said;
    EXPECT_NE(said.find("1 not an integer"), std::string::npos) << said;
    EXPECT_EQ(dir.Entries(), 2) << "the old file, kept aside, beside the fresh one";
    EXPECT_TRUE(dir.Aside() == found) << "kept byte for byte";

    // Saved again from now on, and the next start is quiet.
    {
      Store store(std::make_unique<SqliteStoreBackend>(dir.File()));
      store.SetInt("money", 1300);
      store.Save();
    }
    EXPECT_EQ(Open(dir.File(), &said),
              (std::map<std::string, int32_t>{{"money", 1300}, {"level", 4}}));
    EXPECT_EQ(said, "");
  }
}

}  // namespace
