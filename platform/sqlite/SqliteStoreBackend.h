// SqliteStoreBackend: the desktop's saved store, one SQLite file with one row
// per key (key TEXT PRIMARY KEY, value INTEGER) in WAL mode, every write its
// own committed statement, so a write survives the process being killed right
// after it. The explicit save is a WAL checkpoint.
//
// It never takes the game down: a file that is not a readable store is moved
// aside (renamed, never overwritten or deleted, and never written to before:
// it is looked at read-only first) and the game starts from the defaults, with
// the rows a damaged file still gives carried into the fresh store; a store
// table this backend cannot write (another shape: no primary key, extra
// required columns, a view) is treated the same way, its integer values
// carried over. A path that is not a file (a pipe, a device, a folder) is
// never opened. A store that cannot be written for want of room or permission
// (read-only folder, full disk) keeps the values in memory for the run; a
// write is reported done only once committed. Values are 32-bit: a stored
// integer beyond that range reads clamped to it, a value that is not an
// integer (text, a fraction, a blob) reads as absent. Each of those says so in
// one line on standard error, once.
#pragma once

#include <memory>
#include <string>

#include "platform/core/StoreBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStoreBackend final : public StoreBackend {
 public:
  enum class Mode {
    kReadWrite,   // writes are durable
    kReadOnly,    // the saved values were read; nothing new can be kept
    kMemoryOnly,  // no file could be opened: defaults, nothing kept
  };

  // An empty path means there is no folder to keep progress in; `whyNoPath`
  // then goes into the line that says so.
  explicit SqliteStoreBackend(std::string path, std::string whyNoPath = {});
  ~SqliteStoreBackend() override;
  SqliteStoreBackend(const SqliteStoreBackend&) = delete;
  SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

  std::map<std::string, int32_t> LoadAll() override { return loaded_; }
  bool Write(const std::string& key, int32_t value) override;
  bool Erase(const std::string& key) override;
  bool EraseAll() override;
  bool Save() override;

  Mode GetMode() const { return mode_; }
  const std::string& Path() const { return path_; }
  // Where an unreadable store file was moved to; empty when none was.
  const std::string& MovedAside() const { return movedAside_; }

 private:
  // kFull: no room on the disk (to make the store, or for the write probe).
  enum class Opened { kOk, kUnreadable, kUnavailable, kWrongShape, kFull };
  void Open();
  Opened OpenReadWrite();
  Opened OpenReadOnly();
  Opened Examine();  // a file found, looked at read-only: readable, and ours or empty
  Opened Check();    // readable, and ours or empty; changes nothing
  int ReadRows(std::map<std::string, int32_t>* values);  // SQLite's result code
  void Salvage();  // the rows a damaged file still gives, into loaded_
  Opened Prepare(bool writable);
  bool MoveAside();
  void Close();
  bool Step(sqlite3_stmt* statement);  // runs a prepared write; false unless committed
  void WarnWrite(int rc);              // the one line for writes not kept
  Opened ProbeWrites();                // a rolled-back write of each extreme value
  // Sets the file aside and makes a fresh store holding `carried`.
  void StartFresh(std::map<std::string, int32_t> carried, bool damaged);
  void Say(const std::string& line);

  std::string path_;
  Mode mode_ = Mode::kMemoryOnly;
  std::map<std::string, int32_t> loaded_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  bool warnedWrite_ = false;
  int outOfRange_ = 0;   // integers clamped on the last load
  int notIntegers_ = 0;  // values ignored on the last load
};

}  // namespace engine
