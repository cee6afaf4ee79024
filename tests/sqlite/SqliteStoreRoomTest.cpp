// The desktop store on a disk with little room left: at every amount of room
// around the edge, a write it calls done is in the file at the next start, and
// one it could not keep says so (one line) and stays in memory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Store.h"
#include "platform/sqlite/SqliteStoreBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A disk with `room` bytes free: SQLite's files may grow by that much in all
// and a write past it fails as a full disk does. The -shm index SQLite maps
// by itself is left out of the count.
class SmallDisk {
 public:
  explicit SmallDisk(sqlite3_int64 room) {
    room_ = room;
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.iVersion = 2;
    vfs_.zName = "small-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = [](sqlite3_vfs*, const char* n, int f, int* out) {
      return real_->xAccess(real_, n, f, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
      return real_->xFullPathname(real_, n, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs*, const char* n) { return real_->xDlOpen(real_, n); };
    vfs_.xDlError = [](sqlite3_vfs*, int n, char* out) { real_->xDlError(real_, n, out); };
    vfs_.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return real_->xDlSym(real_, h, s); };
    vfs_.xDlClose = [](sqlite3_vfs*, void* h) { real_->xDlClose(real_, h); };
    vfs_.xRandomness = [](sqlite3_vfs*, int n, char* out) {
      return real_->xRandomness(real_, n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs*, int us) { return real_->xSleep(real_, us); };
    vfs_.xCurrentTime = [](sqlite3_vfs*, double* t) { return real_->xCurrentTime(real_, t); };
    vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
      return real_->xGetLastError(real_, n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
      return real_->xCurrentTimeInt64(real_, t);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SmallDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

 private:
  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_int64 room_ = 0;
  static const sqlite3_io_methods kMethods;
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static sqlite3_int64 Size(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    return real->pMethods->xFileSize(real, &size) == SQLITE_OK ? size : 0;
  }
  // Takes the room for growing `real` to `end` bytes; false when there is not enough.
  static bool Grow(sqlite3_file* real, sqlite3_int64 end) {
    const sqlite3_int64 more = end - Size(real);
    if (more <= 0) return true;
    if (more > room_) return false;
    room_ -= more;
    return true;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real_->xOpen(real_, name, file->real, flags, out);
    file->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    return rc;
  }
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    std::error_code ec;
    const auto size = fs::file_size(name, ec);
    const int rc = real_->xDelete(real_, name, syncDir);
    if (rc == SQLITE_OK && !ec) room_ += static_cast<sqlite3_int64>(size);
    return rc;
  }

  sqlite3_vfs vfs_{};
};

const sqlite3_io_methods SmallDisk::kMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), out, n, at);
    },
    [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
      if (!Grow(Real(f), at + n)) return SQLITE_FULL;
      return Real(f)->pMethods->xWrite(Real(f), in, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
      const sqlite3_int64 before = Size(Real(f));
      if (!Grow(Real(f), size)) return SQLITE_FULL;
      const int rc = Real(f)->pMethods->xTruncate(Real(f), size);
      if (rc == SQLITE_OK && size < before) room_ += before - size;
      return rc;
    },
    [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), at, p);
    },
};

// Caps the pages of every store opened while it lives (as a quota would).
class PageLimit {
 public:
  explicit PageLimit(int pages) {
    pages_ = pages;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Apply));
  }
  ~PageLimit() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Apply)); }

 private:
  static int Apply(sqlite3* db, char**, const sqlite3_api_routines*) {
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages_);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
  }
  static inline int pages_ = 0;
};

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "nursery-room-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File() const { return path + "/store.db"; }
};

// The keys a run fills the store with: long enough to need new pages soon.
std::string Key(int i) {
  return "site-" + std::to_string(i) + std::string(300, 'k');
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// A saved game (six values), then a run of writes with the room given; the
// next start must hold exactly the writes the run was told were done.
void PlayWithLittleRoom(const std::string& kind, int room, bool firstRun = false) {
  SCOPED_TRACE(kind + " " + std::to_string(room) + (firstRun ? " first run" : ""));
  Folder dir;
  if (!firstRun) {
    SqliteStoreBackend saved(dir.File());
    for (const char* key :
         {"money", "level", "sound", "vibration", "stackAmountLevel", "isTutorialShown"})
      saved.Write(key, 3000);
  }
  std::vector<bool> done;
  testing::internal::CaptureStderr();
  {
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<PageLimit> pages;
    if (kind == "bytes free") disk = std::make_unique<SmallDisk>(room);
    if (kind == "pages allowed") pages = std::make_unique<PageLimit>(room);
    Store store(std::make_unique<SqliteStoreBackend>(dir.File()));
    for (int i = 0; i < 20; ++i) {
      done.push_back(store.Backend().Write("money", 4000 + 1000 * i));
      done.push_back(store.Backend().Write(Key(i), i));
      store.SetInt("money", 4000 + 1000 * i);
    }
    EXPECT_EQ(store.GetInt("money"), 23000) << "memory keeps what the disk could not";
  }
  const std::string said = testing::internal::GetCapturedStderr();
  const auto stored = SqliteStoreBackend(dir.File()).LoadAll();
  int lastMoney = 3000, failed = 0;
  for (int i = 0; i < 20; ++i) {
    if (done[2 * i]) lastMoney = 4000 + 1000 * i;
    EXPECT_EQ(stored.count(Key(i)), done[2 * i + 1] ? 1u : 0u) << Key(i).substr(0, 8);
    failed += !done[2 * i] + !done[2 * i + 1];
  }
  if (firstRun) {
    if (lastMoney != 3000) {
      EXPECT_EQ(stored.at("money"), lastMoney);
    }
  } else {
    EXPECT_EQ(stored.at("money"), lastMoney);
    EXPECT_EQ(stored.at("level"), 3000);
  }
  if (failed) {
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find("could not save progress"), std::string::npos) << said;
  } else {
    EXPECT_EQ(said, "");
  }
}

TEST(SqliteStoreRoom, EveryWriteCalledDoneIsThereAtTheNextStart) {
  // From no room at all to enough for the first writes: the start's own
  // check needs about one page of log, the run a page for every few keys.
  for (int room = 0; room <= 6 * 4096; room += 512) PlayWithLittleRoom("bytes free", room);
  for (int pages = 1; pages <= 8; ++pages) PlayWithLittleRoom("pages allowed", pages);
  // And a first run, whose store must be made in what room there is.
  for (int room = 0; room <= 6 * 4096; room += 512) PlayWithLittleRoom("bytes free", room, true);
}

}  // namespace
