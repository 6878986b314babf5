// Whole-file reads and writes, existence, deletion and directory listing.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "platform/platform.h"
#include "platform/temporary_names.h"
#include "platform/linux/posix.h"

enum { FILE_PAD = 32 };  // zero bytes before the data and at least this many after it

// Paths arrive as spans; the system wants NUL-terminated names. A path that does
// not fit, is empty or holds a NUL byte yields false, and the caller fails as on
// a missing file.
static bool copy_path(Span path, char (&out)[PATH_MAX_BYTES]) {
    if (!path.pointer || path.length <= 0 || path.length >= PATH_MAX_BYTES) return false;
    if (memchr(path.pointer, 0, (size_t)path.length)) return false;
    memcpy(out, path.pointer, (size_t)path.length);
    out[path.length] = 0;
    return true;
}

static int open_retrying(const char *name, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(name, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

static bool read_all(int fd, u8 *out, u64 size) {
    while (size > 0) {
        ssize_t n = read(fd, out, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // an error, or the file shrank under us
        out += n;
        size -= (u64)n;
    }
    return true;
}

static thread_local FileError last_file_error;

FileError platform_last_file_error(void) { return last_file_error; }

static FileError file_error_of(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FILE_ERROR_NOT_FOUND;
    case EACCES:
    case EPERM: return FILE_ERROR_PERMISSION;
    case ENOSPC:
    case EDQUOT: return FILE_ERROR_NO_SPACE;
    case EROFS: return FILE_ERROR_READ_ONLY;
    default: return FILE_ERROR_OTHER;
    }
}

static FileBuffer read_file(Span path);

FileBuffer platform_read_file(Span path) {
    errno = 0;
    FileBuffer file = read_file(path);
    last_file_error = file.data ? FILE_ERROR_NONE : file_error_of(errno);
    return file;
}

static FileBuffer read_file(Span path) {
    char name[PATH_MAX_BYTES];
    if (!copy_path(path, name)) return FileBuffer{0, nullptr};
    // Non-blocking so that opening a FIFO cannot hang; it is refused below.
    int fd = open_retrying(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return FileBuffer{0, nullptr};
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 || info.st_size > FILE_MAX_BYTES) {
        close(fd);
        return FileBuffer{0, nullptr};
    }
    u64 size = (u64)info.st_size;
    u64 block = FILE_PAD + ((size + FILE_PAD - 1) / FILE_PAD * FILE_PAD) + FILE_PAD;
    u8 *start = (u8 *)mem_alloc_zeroed(block);
    if (!start) {
        close(fd);
        return FileBuffer{0, nullptr};
    }
    bool ok = read_all(fd, start + FILE_PAD, size);
    close(fd);
    if (!ok) {
        mem_free(start);
        return FileBuffer{0, nullptr};
    }
    return FileBuffer{(i64)size, start + FILE_PAD};
}

void file_buffer_free(FileBuffer *buffer) {
    if (buffer->data) mem_free(buffer->data - FILE_PAD);
    *buffer = FileBuffer{0, nullptr};
}

bool platform_file_exists(Span path) {
    char name[PATH_MAX_BYTES];
    last_file_error = FILE_ERROR_NOT_FOUND;
    if (!copy_path(path, name)) return false;
    int fd = open_retrying(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        last_file_error = file_error_of(errno);
        return false;
    }
    struct stat info;
    bool file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    last_file_error = file ? FILE_ERROR_NONE : FILE_ERROR_OTHER;  // a folder or a device
    return file;
}

Span platform_working_directory(void) {
    static char directory[PATH_MAX_BYTES];
    if (!getcwd(directory, sizeof directory)) directory[0] = 0;
    return span_from_cstr(directory);
}

i64 platform_file_size(Span path) {
    char name[PATH_MAX_BYTES];
    struct stat info;
    if (!copy_path(path, name) || stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return (i64)info.st_size;
}

// The file a write through name lands in: symbolic links followed to their
// final target (which need not exist yet), so that saving through a link
// replaces what it points at and keeps the link. False for a loop.
static bool final_target(const char *name, char (&out)[PATH_MAX_BYTES]) {
    size_t length = strlen(name);
    memcpy(out, name, length + 1);
    for (int hops = 0; hops < 40; hops++) {
        struct stat info;
        if (lstat(out, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[PATH_MAX_BYTES];
        ssize_t n = readlink(out, link, sizeof link - 1);
        if (n <= 0) return false;
        link[n] = 0;
        if (link[0] == '/') {
            memcpy(out, link, (size_t)n + 1);
            continue;
        }
        // Relative to the folder that holds the link.
        char *slash = strrchr(out, '/');
        size_t keep = slash ? (size_t)(slash - out) + 1 : 0;
        if (keep + (size_t)n + 1 > sizeof out) return false;
        memcpy(out + keep, link, (size_t)n + 1);
    }
    return false;
}

static void folder_of(const char *name, char (&out)[PATH_MAX_BYTES]) {
    const char *slash = strrchr(name, '/');
    if (!slash) {
        memcpy(out, ".", 2);
        return;
    }
    size_t keep = slash == name ? 1 : (size_t)(slash - name);
    memcpy(out, name, keep);
    out[keep] = 0;
}

// Named as temporary_names.h reads them back.
static bool temporary_name(const char *name, char (&out)[PATH_MAX_BYTES]) {
    static std::atomic<u32> counter;  // saves run on a worker too
    int n = snprintf(out, sizeof out, "%s.%ld-%u.tmp", name, (long)getpid(), (unsigned)counter++);
    return n > 0 && n < (int)sizeof out;
}

// The contents, the mode and (where allowed) the owner of the file being
// replaced, written and flushed to fd.
static bool fill_file(int fd, const struct stat *old, u32 size, const void *bytes) {
    if (old) {
        fchmod(fd, old->st_mode & 07777);
        // Only root may give a file away; a group change may be allowed.
        if (old->st_uid != geteuid() || old->st_gid != getegid())
            if (fchown(fd, old->st_uid, old->st_gid) != 0) (void)!fchown(fd, (uid_t)-1, old->st_gid);
    }
    return posix_write_all(fd, (const u8 *)bytes, size) && fsync(fd) == 0;
}

// An unnamed file in the target's folder, named only once it is complete: a
// write killed at any moment leaves nothing behind. Linking cannot replace
// an existing name, so a replacement is linked beside the target and renamed
// over it, two calls apart. -1: the file system has no unnamed files, or
// this process cannot name one (the caller falls back to a named temporary
// file); else 0, 1 or 3.
static i32 replace_through_unnamed_file(const char *name, const struct stat *old, u32 size, const void *bytes) {
    char folder[PATH_MAX_BYTES];
    folder_of(name, folder);
    int fd = open_retrying(folder, O_TMPFILE | O_WRONLY, 0666);
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : 1;
    if (!fill_file(fd, old, size, bytes)) {
        close(fd);
        return 3;
    }
    // A new file takes its name at once; a replacement goes beside it first.
    char temporary[PATH_MAX_BYTES];
    const char *link_name = name;
    if (old) {
        if (!temporary_name(name, temporary)) {
            close(fd);
            return 1;
        }
        link_name = temporary;
    }
    // Naming the file takes /proc, or the privilege to link by descriptor;
    // without either the caller writes a named file instead.
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    bool named = linkat(AT_FDCWD, self, AT_FDCWD, link_name, AT_SYMLINK_FOLLOW) == 0 ||
                 linkat(fd, "", AT_FDCWD, link_name, AT_EMPTY_PATH) == 0;
    bool closed = close(fd) == 0;
    if (!named) return -1;
    if (old && rename(temporary, name) != 0) {
        unlink(temporary);
        return 3;
    }
    return closed ? 0 : 3;
}

// The fallback: a named temporary file beside the target, renamed over it.
static i32 replace_through_named_file(const char *name, const struct stat *old, u32 size, const void *bytes) {
    char temporary[PATH_MAX_BYTES];
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        if (!temporary_name(name, temporary)) return 1;
        fd = open_retrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) return 1;
    }
    if (fd < 0) return 1;
    bool ok = fill_file(fd, old, size, bytes);
    if (close(fd) != 0) ok = false;
    if (ok && rename(temporary, name) != 0) ok = false;
    if (!ok) {
        unlink(temporary);
        return 3;
    }
    return 0;
}

// Readers see the old or the new contents, and a failure leaves the old file.
static i32 replace_file(const char *link_name, u32 size, const void *bytes) {
    char name[PATH_MAX_BYTES];
    if (!final_target(link_name, name)) return 1;
    struct stat old;
    bool had_old = stat(name, &old) == 0;
    if (had_old && !S_ISREG(old.st_mode)) return 1;
    i32 result = replace_through_unnamed_file(name, had_old ? &old : nullptr, size, bytes);
    if (result < 0) result = replace_through_named_file(name, had_old ? &old : nullptr, size, bytes);
    if (result != 0) return result;
    // Make the new name itself durable; the new contents are already safe.
    char folder[PATH_MAX_BYTES];
    folder_of(name, folder);
    int dir_fd = open_retrying(folder, O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return 0;
}

void platform_remove_stale_temporary_files(Span directory) {
    char folder[PATH_MAX_BYTES];
    if (!copy_path(directory, folder)) return;
    DIR *listing = opendir(folder);
    if (!listing) return;
    int dir_fd = dirfd(listing);
    for (dirent *entry; (entry = readdir(listing));) {
        i64 pid = temporary_file_writer(entry->d_name);
        if (pid <= 0 || pid == (i64)getpid() || pid > INT32_MAX) continue;
        // A writer that still runs may be finishing it (EPERM: it runs as someone else).
        if (kill((pid_t)pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dir_fd, entry->d_name, 0);
    }
    closedir(listing);
}

static i32 write_file(Span path, u32 size, const void *bytes, bool replace);

i32 platform_write_file(Span path, u32 size, const void *bytes, bool replace) {
    errno = 0;
    i32 result = write_file(path, size, bytes, replace);
    last_file_error = result == 0 ? FILE_ERROR_NONE : file_error_of(errno);
    return result;
}

static i32 write_file(Span path, u32 size, const void *bytes, bool replace) {
    char name[PATH_MAX_BYTES];
    if (!copy_path(path, name) || (size && !bytes)) return 1;
    if (replace) return replace_file(name, size, bytes);
    // Overwrites from the start without truncating: a shorter content leaves
    // the old tail in place.
    int fd = open_retrying(name, O_WRONLY | O_CREAT, 0666);
    if (fd < 0) return 1;
    bool ok = posix_write_all(fd, (const u8 *)bytes, size);
    if (close(fd) != 0) ok = false;
    return ok ? 0 : 3;
}

void platform_delete_file(Span path) {
    char name[PATH_MAX_BYTES];
    if (copy_path(path, name)) unlink(name);
}

static DirDateTime date_time_utc(const timespec &when) {
    DirDateTime record = {};
    tm parts;
    time_t seconds = when.tv_sec;
    if (!gmtime_r(&seconds, &parts)) return record;
    record.weekday = (u8)(parts.tm_wday == 0 ? 7 : parts.tm_wday);  // Monday is 1
    record.year = (u16)(parts.tm_year + 1900);
    record.month = (u8)(parts.tm_mon + 1);
    record.day = (u8)parts.tm_mday;
    record.hour = (u8)parts.tm_hour;
    record.minute = (u8)parts.tm_min;
    record.second = (u8)(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    record.microseconds = (u32)(when.tv_nsec / 1000);
    return record;
}

void platform_walk_directory(Span directory, DirWalkCallback callback, void *user) {
    // The callback sees the directory with exactly one trailing '/', ready to be
    // joined with the entry name; an empty path means the root.
    char path[PATH_MAX_BYTES];
    i64 length = directory.pointer && directory.length > 0 ? directory.length : 0;
    while (length > 0 && directory.pointer[length - 1] == '/') length--;
    if (length + 1 >= PATH_MAX_BYTES) return;
    if (length && memchr(directory.pointer, 0, (size_t)length)) return;
    if (length) memcpy(path, directory.pointer, (size_t)length);
    path[length++] = '/';
    path[length] = 0;

    DIR *listing = opendir(path);
    if (!listing) return;
    int dir_fd = dirfd(listing);
    for (dirent *entry; (entry = readdir(listing));) {
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        // Links are followed, as opening the entry would; a dangling link is
        // still listed, as itself.
        struct stat info;
        if (fstatat(dir_fd, name, &info, 0) != 0 && fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bool is_directory = S_ISDIR(info.st_mode);
        DirDateTime modified = date_time_utc(info.st_mtim);
        i64 size = is_directory ? 0 : (i64)info.st_size;
        if (!callback(user, Span{length, path}, span_from_cstr(name), size, &modified, is_directory)) break;
    }
    closedir(listing);
}

i32 platform_make_directory(Span path) {
    char name[PATH_MAX_BYTES];
    if (!copy_path(path, name)) return 1;
    if (mkdir(name, 0777) == 0) return 0;
    struct stat info;
    return errno == EEXIST && stat(name, &info) == 0 && S_ISDIR(info.st_mode) ? 0 : 1;
}
