#include "platform/sqlite/SqliteStoreBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

namespace engine {

namespace {

// The store's tables, not its room or permissions, refused the statement.
bool IsWrongShape(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_ERROR || primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH;
}

bool IsFull(int rc) {
  return (rc & 0xff) == SQLITE_FULL;
}

bool IsUnreadable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A statement that must give one text row (a pragma's answer); empty on failure.
std::string QueryText(sqlite3* db, const char* sql, int* rcOut) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  std::string out;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  *rcOut = rc;
  return out;
}

constexpr char kCreate[] =
    "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr char kUpsert[] =
    "INSERT INTO store(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr char kErase[] = "DELETE FROM store WHERE key = ?1";
constexpr char kEraseAll[] = "DELETE FROM store";
constexpr char kProbeKey[] = "nursery.write-probe";

// The game's statements on `db`, and a write of each extreme value: SQLITE_DONE
// when this game can keep its values there.
int TryWrites(sqlite3* db) {
  int rc = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
  for (const char* sql : {kErase, kEraseAll, kUpsert}) {
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && sql == kUpsert) {
      for (const int32_t v :
           {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        sqlite3_bind_text(st, 1, kProbeKey, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, v);
        rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) break;
      }
    }
    sqlite3_finalize(st);
  }
  return rc;
}

// A path as a file: URI's path: '#', '?' and '%' (and anything else not
// plain) would end or change it.
std::string UriPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

SqliteStoreBackend::SqliteStoreBackend(std::string path, std::string whyNoPath)
    : path_(std::move(path)) {
  if (path_.empty()) {
    Say("no folder for saved progress" + (whyNoPath.empty() ? "" : " (" + whyNoPath + ")") +
        "; this run starts from the defaults and keeps nothing");
    return;
  }
  Open();
  if (outOfRange_ || notIntegers_) {
    std::string what;
    if (outOfRange_) what = std::to_string(outOfRange_) + " beyond the 32-bit range (clamped)";
    if (notIntegers_)
      what += (what.empty() ? "" : " and ") + std::to_string(notIntegers_) +
              " not an integer (ignored)";
    Say("saved progress in " + path_ + " has values " + what);
  }
}

void SqliteStoreBackend::Open() {
  // SQLite would block on a pipe, and beside a device it makes its journal
  // (as root, /dev/null-journal): only a file is a store.
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    Say("saved progress in " + path_ +
        " is not a file (a folder, a device or a pipe); this run starts from the defaults and "
        "keeps nothing");
    return;
  }
  // A file found is looked at read-only first, so one that is set aside is
  // kept exactly as it was found.
  Opened result = std::filesystem::file_size(path_, ec) > 0 && !ec ? Examine() : Opened::kOk;
  if (result == Opened::kOk || result == Opened::kUnavailable) result = OpenReadWrite();
  if (result == Opened::kWrongShape || result == Opened::kUnreadable) {
    const int outOfRange = outOfRange_, notIntegers = notIntegers_;  // of the old file
    StartFresh(std::exchange(loaded_, {}), result == Opened::kUnreadable);
    outOfRange_ = outOfRange;
    notIntegers_ = notIntegers;
    return;
  }
  if (result == Opened::kOk) return;
  // Not writable here (read-only folder or disk, or no room to make the
  // store): read what was saved, if anything.
  const bool full = result == Opened::kFull;
  if (Exists(path_) && OpenReadOnly() == Opened::kOk) {
    mode_ = Mode::kReadOnly;
    if (full)
      WarnWrite(SQLITE_FULL);
    else
      Say("saved progress in " + path_ + " is read-only; this run's progress is not kept");
    return;
  }
  if (full)
    WarnWrite(SQLITE_FULL);
  else
    Say("cannot open saved progress in " + path_ + "; this run starts from the defaults and " +
        "keeps nothing");
}

SqliteStoreBackend::~SqliteStoreBackend() {
  Close();
}

void SqliteStoreBackend::StartFresh(std::map<std::string, int32_t> carried, bool damaged) {
  Close();
  const bool none = carried.empty();
  const std::string count = std::to_string(carried.size());
  const std::string was = damaged ? (none ? " was unreadable" : " was damaged")
                                  : " was in a table this game cannot write";
  if (!MoveAside()) {
    Say("saved progress in " + path_ +
        (damaged ? " is damaged" : " is in a table this game cannot write") +
        " and could not be moved aside; " +
        (none ? "this run starts from the defaults and keeps nothing"
              : "its " + count + " readable values are used but this run's progress is not kept"));
    mode_ = Mode::kMemoryOnly;
    loaded_ = std::move(carried);
    return;
  }
  if (OpenReadWrite() != Opened::kOk) {
    Say("saved progress in " + path_ + was + "; kept it as " + movedAside_ +
        " but cannot make a fresh store; this run's progress is not kept");
    Close();
    mode_ = Mode::kMemoryOnly;
    loaded_ = std::move(carried);
    return;
  }
  for (const auto& [key, value] : carried) Write(key, value);
  loaded_ = std::move(carried);
  if (none && damaged)
    Say("saved progress in " + path_ + was + "; kept it as " + movedAside_ +
        " and started from the defaults");
  else
    Say("saved progress in " + path_ + was + "; kept it as " + movedAside_ + " and carried its " +
        count + (damaged ? " readable" : "") + " values into a fresh store");
}

void SqliteStoreBackend::Say(const std::string& line) {
  std::fprintf(stderr, "nursery: %s\n", line.c_str());
}

void SqliteStoreBackend::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(eraseAll_);
  upsert_ = erase_ = eraseAll_ = nullptr;
  if (db_) sqlite3_close_v2(db_);  // the last connection checkpoints the WAL
  db_ = nullptr;
}

SqliteStoreBackend::Opened SqliteStoreBackend::OpenReadWrite() {
  Close();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    Close();
    return Opened::kUnavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);
  // Look before touching: a file that is not our store must reach the
  // move-aside exactly as it was found.
  const Opened checked = Check();
  if (checked == Opened::kUnreadable) Salvage();
  if (checked != Opened::kOk) {
    Close();
    return checked;
  }
  int rc = SQLITE_OK;
  const std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL", &rc);
  if (rc != SQLITE_OK || mode != "wal") {
    Close();
    return IsUnreadable(rc) ? Opened::kUnreadable
           : IsFull(rc)     ? Opened::kFull
                            : Opened::kUnavailable;
  }
  // FULL: the WAL is synced at each commit, so a write outlives a power cut too.
  if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      (rc = sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    Close();
    return IsUnreadable(rc) ? Opened::kUnreadable
           : IsFull(rc)     ? Opened::kFull
                            : Opened::kUnavailable;
  }
  const Opened loaded = Prepare(true);
  if (loaded != Opened::kOk) return loaded;
  // SQLite quietly opens a write-protected file read-only.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    Close();
    return Opened::kUnavailable;
  }
  const Opened probed = ProbeWrites();
  // A full disk still takes the writes it finds room for (and may be emptied
  // meanwhile); each one not kept says so, as later in the run.
  if (probed == Opened::kFull) WarnWrite(SQLITE_FULL);
  if (probed != Opened::kOk && probed != Opened::kFull) {
    Close();
    return probed;
  }
  mode_ = Mode::kReadWrite;
  return Opened::kOk;
}

SqliteStoreBackend::Opened SqliteStoreBackend::OpenReadOnly() {
  Close();
  // Plain read-only first (it still replays a WAL left by a crash); a folder
  // where not even the WAL index can be made needs the immutable form.
  for (const bool immutable : {false, true}) {
    const std::string uri = "file:" + UriPath(path_) + (immutable ? "?immutable=1" : "");
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      if (Prepare(false) == Opened::kOk) return Opened::kOk;
    }
    Close();
  }
  return Opened::kUnavailable;
}

SqliteStoreBackend::Opened SqliteStoreBackend::Prepare(bool writable) {
  if (!writable) {
    const Opened checked = Check();
    if (checked != Opened::kOk) {
      Close();
      return checked;
    }
  }
  std::map<std::string, int32_t> values;
  int rc = ReadRows(&values);
  if (rc != SQLITE_OK && !writable && (rc & 0xff) == SQLITE_ERROR) {
    loaded_.clear();  // an empty file, never written: nothing saved yet
    return Opened::kOk;
  }
  if (rc != SQLITE_OK) {
    // A file of ours would have the table: anything else is not a store we can read.
    const bool unreadable = IsUnreadable(rc) || (rc & 0xff) == SQLITE_ERROR;
    Close();
    return unreadable ? Opened::kUnreadable : Opened::kUnavailable;
  }
  loaded_ = std::move(values);
  if (writable &&
      ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK ||
       (rc = sqlite3_prepare_v2(db_, kErase, -1, &erase_, nullptr)) != SQLITE_OK ||
       (rc = sqlite3_prepare_v2(db_, kEraseAll, -1, &eraseAll_, nullptr)) != SQLITE_OK)) {
    // The values were read, but this is a table of another shape (no
    // primary key on the key, a view): the caller starts a fresh store.
    Close();
    return IsWrongShape(rc) ? Opened::kWrongShape : Opened::kUnavailable;
  }
  return Opened::kOk;
}

int SqliteStoreBackend::ReadRows(std::map<std::string, int32_t>* values) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &select, nullptr);
  outOfRange_ = notIntegers_ = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(select, 0);
      if (!key) continue;
      if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
        ++notIntegers_;  // absent: the game uses its default
        continue;
      }
      const int64_t v = sqlite3_column_int64(select, 1);
      const int64_t clamped = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max());
      outOfRange_ += clamped != v;
      (*values)[reinterpret_cast<const char*>(key)] = static_cast<int32_t>(clamped);
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(select);
  return rc;
}

void SqliteStoreBackend::Salvage() {
  std::map<std::string, int32_t> values;
  ReadRows(&values);  // every row before the damage
  loaded_ = std::move(values);
}

SqliteStoreBackend::Opened SqliteStoreBackend::Examine() {
  Close();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Close();
    return Opened::kUnavailable;  // cannot tell from here
  }
  sqlite3_extended_result_codes(db_, 1);
  const Opened checked = Check();
  if (checked == Opened::kUnreadable) Salvage();
  if (checked != Opened::kOk) {
    Close();
    return checked;
  }
  std::map<std::string, int32_t> values;
  int rc = ReadRows(&values);
  if (rc != SQLITE_OK) {
    const bool empty = (rc & 0xff) == SQLITE_ERROR;  // no table yet: a new store
    Close();
    if (empty) return Opened::kOk;
    return IsUnreadable(rc) ? Opened::kUnreadable : Opened::kUnavailable;
  }
  // Whether this game can write the table is tried on a copy in memory.
  sqlite3* copy = nullptr;
  rc = sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_backup* backup =
      rc == SQLITE_OK ? sqlite3_backup_init(copy, "main", db_, "main") : nullptr;
  if (backup) {
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  Close();
  Opened shape = Opened::kUnavailable;
  if (backup && rc == SQLITE_DONE) {
    sqlite3_extended_result_codes(copy, 1);
    rc = TryWrites(copy);
    shape = rc == SQLITE_DONE  ? Opened::kOk
            : IsWrongShape(rc) ? Opened::kWrongShape
                               : Opened::kUnavailable;
  }
  sqlite3_close_v2(copy);
  if (shape == Opened::kWrongShape) loaded_ = std::move(values);
  return shape;
}

SqliteStoreBackend::Opened SqliteStoreBackend::Check() {
  int rc = SQLITE_OK;
  const std::string check = QueryText(db_, "PRAGMA quick_check", &rc);
  if (rc != SQLITE_OK) return IsUnreadable(rc) ? Opened::kUnreadable : Opened::kUnavailable;
  if (check != "ok") return Opened::kUnreadable;
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc == SQLITE_OK) return Opened::kOk;
  // No store table is fine only in an empty file (a new store); other
  // tables mean some other program's file.
  const std::string tables = QueryText(db_, "SELECT count(*) FROM sqlite_master", &rc);
  if (rc != SQLITE_OK) return IsUnreadable(rc) ? Opened::kUnreadable : Opened::kUnavailable;
  return tables == "0" ? Opened::kOk : Opened::kUnreadable;
}

bool SqliteStoreBackend::MoveAside() {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path_ + ".unreadable-" + stamp;
  for (int n = 1; Exists(target) || Exists(target + "-wal"); ++n)
    target = path_ + ".unreadable-" + stamp + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, target, ec);
  if (ec) return false;
  // The WAL and its index belong to the old file; they go with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!Exists(path_ + suffix)) continue;
    std::filesystem::rename(path_ + suffix, target + suffix, ec);
    if (ec) std::filesystem::remove(path_ + suffix, ec);  // never replayed into a new file
  }
  movedAside_ = target;
  return true;
}

SqliteStoreBackend::Opened SqliteStoreBackend::ProbeWrites() {
  // Required columns of their own, checks or triggers refuse writes that the
  // statements above accepted; find out now, and leave no trace.
  if (sqlite3_exec(db_, "SAVEPOINT probe", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Opened::kUnavailable;
  int rc = SQLITE_DONE;
  for (const int32_t v :
       {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    rc = sqlite3_bind_text(upsert_, 1, kProbeKey, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 2, v);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) break;
  }
  // Releasing the probe commits, and the commit itself may find no room; a
  // probe left open would swallow every later write, so it ends here either way.
  sqlite3_exec(db_, "ROLLBACK TO probe", nullptr, nullptr, nullptr);
  const int released = sqlite3_exec(db_, "RELEASE probe", nullptr, nullptr, nullptr);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!sqlite3_get_autocommit(db_)) return Opened::kUnavailable;
  if (rc == SQLITE_DONE) rc = released == SQLITE_OK ? SQLITE_DONE : released;
  if (rc == SQLITE_DONE) return Opened::kOk;
  if (IsWrongShape(rc)) return Opened::kWrongShape;
  return IsFull(rc) ? Opened::kFull : Opened::kUnavailable;
}

bool SqliteStoreBackend::Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // Done inside a transaction that is still open is not saved: it would be
  // lost with the connection.
  if (rc == SQLITE_DONE && !sqlite3_get_autocommit(db_)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    rc = SQLITE_ERROR;
  }
  if (rc == SQLITE_DONE) return true;
  WarnWrite(rc);
  return false;
}

void SqliteStoreBackend::WarnWrite(int rc) {
  if (warnedWrite_) return;
  warnedWrite_ = true;
  Say("could not save progress to " + path_ + " (" + sqlite3_errstr(rc) +
      "); it stays in memory for this run");
}

bool SqliteStoreBackend::Write(const std::string& key, int32_t value) {
  if (!upsert_) return false;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(upsert_, 2, value);
  return Step(upsert_);
}

bool SqliteStoreBackend::Erase(const std::string& key) {
  if (!erase_) return false;
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return Step(erase_);
}

bool SqliteStoreBackend::EraseAll() {
  return eraseAll_ && Step(eraseAll_);
}

bool SqliteStoreBackend::Save() {
  if (mode_ != Mode::kReadWrite || !db_) return false;
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
         SQLITE_OK;
}

}  // namespace engine
