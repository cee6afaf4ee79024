// The page has no files (-sFILESYSTEM=0). Emscripten's stand-ins for the
// calls on files then do nothing and report success: a stat finds every
// name taken (the screenshot key's search for a free name never ends) and an
// open hands out descriptor 0. These fail instead, as on a system without
// files, so each caller takes its error path. Only the calls the program
// makes are linked in; stdout and stderr still print to the console.
// Errors are WASI's numbers: EBADF 8, ENOENT 44, ESPIPE 70.
mergeInto(LibraryManager.library, {
  __syscall_open: function () { return -44; },
  __syscall_openat: function () { return -44; },
  __syscall_stat64: function () { return -44; },
  __syscall_lstat64: function () { return -44; },
  __syscall_fstatat64: function () { return -44; },
  __syscall_faccessat: function () { return -44; },
  __syscall_statfs64: function () { return -44; },
  __syscall_truncate64: function () { return -44; },
  __syscall_readlink: function () { return -44; },
  __syscall_readlinkat: function () { return -44; },
  __syscall_mkdir: function () { return -44; },
  __syscall_mkdirat: function () { return -44; },
  __syscall_mknod: function () { return -44; },
  __syscall_mknodat: function () { return -44; },
  __syscall_rmdir: function () { return -44; },
  __syscall_unlink: function () { return -44; },
  __syscall_unlinkat: function () { return -44; },
  __syscall_rename: function () { return -44; },
  __syscall_renameat: function () { return -44; },
  __syscall_symlink: function () { return -44; },
  __syscall_symlinkat: function () { return -44; },
  __syscall_chmod: function () { return -44; },
  __syscall_fchmodat: function () { return -44; },
  __syscall_utimensat: function () { return -44; },
  __syscall_chdir: function () { return -44; },
  __syscall_getcwd: function () { return -44; },
  __syscall_dup: function () { return -8; },
  __syscall_dup3: function () { return -8; },
  __syscall_fcntl64: function () { return -8; },
  __syscall_fstat64: function () { return -8; },
  __syscall_fstatfs64: function () { return -8; },
  __syscall_ftruncate64: function () { return -8; },
  __syscall_getdents64: function () { return -8; },
  __syscall_fchmod: function () { return -8; },
  __syscall_fchdir: function () { return -8; },
  __syscall_fdatasync: function () { return -8; },
  __syscall_fallocate: function () { return -8; },
  fd_read: function () { return 8; },
  fd_pread: function () { return 8; },
  fd_pwrite: function () { return 8; },
  fd_seek: function () { return 70; },
  // Only the console's two streams are open: character devices.
  fd_fdstat_get: function (fd, pbuf) {
    if (fd != 1 && fd != 2) return 8;
    HEAP8[pbuf >> 0] = 2;
    return 0;
  },
});
