// Whole-file reads and writes, existence, deletion and directory listing, with
// every path converted to UTF-16 at the call.
#include <cstdio>
#include <cstring>

#include "platform/temporary_names.h"
#include "windows_api.h"

// UTF-8 paths pass through wide_path into a stack buffer and then to one or more Win32 calls; a
// path that will not convert fails like one that cannot be opened. Reads, writes and existence
// checks preset the thread's Win32 error code, do their work, then translate the code into the
// FileError kept for that thread. File contents sit FILE_PAD bytes inside their heap block, so
// they must be released through file_buffer_free. Replacing writes put the process id in the
// temporary's name, and the stale-file sweep reads it back to decide what may be deleted.
enum { FILE_PAD = 32 };  // zero bytes before the data and at least this many after it

static HANDLE open_file(Span path, DWORD access, DWORD share, DWORD disposition) {
    wchar_t name[WIDE_PATH_UNITS];
    if (!wide_path(path, name)) return INVALID_HANDLE_VALUE;
    return CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Asks the open handle, not the path, so the answer is about the very file being used. A handle
// that yields no information counts as not regular.
static bool is_regular(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Set by platform_read_file, platform_write_file and platform_file_exists; the size, delete,
// directory and sweep calls leave it alone.
static thread_local FileError last_file_error;

FileError platform_last_file_error(void) { return last_file_error; }

// A file another program holds open or locked counts as a permission error, and a name the system
// rejects as not found. Code 0, left when a failure set no error, falls to OTHER.
static FileError file_error_of(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return FILE_ERROR_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FILE_ERROR_PERMISSION;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FILE_ERROR_NO_SPACE;
    case ERROR_WRITE_PROTECT: return FILE_ERROR_READ_ONLY;
    default: return FILE_ERROR_OTHER;
    }
}

static FileBuffer read_file(Span path);

FileBuffer platform_read_file(Span path) {
    // Clears any code from earlier work on this thread, so a failure that sets none is not
    // reported with a stale reason.
    SetLastError(0);
    FileBuffer file = read_file(path);
    last_file_error = file.data ? FILE_ERROR_NONE : file_error_of(GetLastError());
    return file;
}

static FileBuffer read_file(Span path) {
    HANDLE file = open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return FileBuffer{0, nullptr};
    LARGE_INTEGER size;
    if (!is_regular(file) || !GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > FILE_MAX_BYTES) {
        CloseHandle(file);
        return FileBuffer{0, nullptr};
    }
    u64 bytes = (u64)size.QuadPart;
    // The data is rounded up to a multiple of 32, with a pad on each side. For 33 bytes that is 32
    // + 64 + 32 = 128, leaving 63 zero bytes after the data; for an empty file it is 64, so data
    // is still non-null and the read counts as a success.
    u64 block = FILE_PAD + ((bytes + FILE_PAD - 1) / FILE_PAD * FILE_PAD) + FILE_PAD;
    u8 *start = (u8 *)mem_alloc_zeroed(block);
    if (!start) {
        CloseHandle(file);
        return FileBuffer{0, nullptr};
    }
    DWORD read = 0;
    // FILE_MAX_BYTES keeps the size within a DWORD, so one ReadFile call is enough. Others may
    // write the file meanwhile; if it shrank, the short read is a failure.
    bool ok = bytes == 0 || (ReadFile(file, start + FILE_PAD, (DWORD)bytes, &read, nullptr) && read == bytes);
    CloseHandle(file);
    if (!ok) {
        mem_free(start);
        return FileBuffer{0, nullptr};
    }
    return FileBuffer{(i64)bytes, start + FILE_PAD};
}

void file_buffer_free(FileBuffer *buffer) {
    // Steps back over the leading pad to the address the allocator returned. The buffer is then
    // emptied, so a second call does nothing.
    if (buffer->data) mem_free(buffer->data - FILE_PAD);
    *buffer = FileBuffer{0, nullptr};
}

i64 platform_file_size(Span path) {
    HANDLE file = open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size;
    bool known = is_regular(file) && GetFileSizeEx(file, &size) && size.QuadPart >= 0;
    CloseHandle(file);
    return known ? (i64)size.QuadPart : -1;
}

// Whether the process that wrote a temporary file has ended. One we may not
// look at runs as someone else, so it counts as running; an id no process
// has now means the writer is gone (ids are reused, which at worst keeps a
// leftover until a later start).
static bool writer_ended(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // Opening the process does not prove it runs, since its object lasts while anyone holds a
    // handle; the exit code decides. A failed query counts as running, which keeps the file.
    bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

void platform_remove_stale_temporary_files(Span directory) {
    char pattern[PATH_MAX_BYTES];
    i64 length = directory.pointer && directory.length > 0 ? directory.length : 0;
    if (length == 0 || length + 8 >= PATH_MAX_BYTES) return;
    memcpy(pattern, directory.pointer, (size_t)length);
    while (length > 0 && (pattern[length - 1] == '/' || pattern[length - 1] == '\\')) length--;
    // Copies six characters without a NUL, as the span carries the length; the sweep later cuts
    // the same six off again.
    memcpy(pattern + length, "/*.tmp", 6);
    wchar_t wide_pattern[WIDE_PATH_UNITS];
    if (!wide_path(Span{length + 6, pattern}, wide_pattern)) return;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(wide_pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // Links are passed over along with folders. The continue still reaches FindNextFileW in
        // the loop condition, so the search advances.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        char name[1025];
        if (utf8_from_wide(entry.cFileName, -1, name, sizeof name) <= 0) continue;
        i64 pid = temporary_file_writer(name);
        // A zero means the name does not fit the pattern, and a number above 32 bits would be cut
        // to some other process's id by the cast. This process's own files may be writes in
        // progress on another thread.
        if (pid <= 0 || pid > 0xffffffffll || pid == (i64)GetCurrentProcessId() || !writer_ended((DWORD)pid)) continue;
        wchar_t full[WIDE_PATH_UNITS];
        int n = _snwprintf(full, WIDE_PATH_UNITS, L"%.*ls\\%ls", (int)wcslen(wide_pattern) - 6, wide_pattern,
                           entry.cFileName);
        if (n > 0 && n < WIDE_PATH_UNITS) DeleteFileW(full);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

bool platform_file_exists(Span path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    HANDLE file = open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        last_file_error = file_error_of(GetLastError());
        return false;
    }
    bool regular = is_regular(file);
    CloseHandle(file);
    last_file_error = regular ? FILE_ERROR_NONE : FILE_ERROR_OTHER;  // a folder or a device
    return regular;
}

Span platform_working_directory(void) {
    static char directory[PATH_MAX_BYTES];
    wchar_t wide[WIDE_PATH_UNITS];
    DWORD n = GetCurrentDirectoryW(WIDE_PATH_UNITS, wide);
    // When the buffer is too small the call returns the size it needs, so a large n is a failure
    // too.
    if (n == 0 || n >= WIDE_PATH_UNITS || utf8_path_from_wide(wide, n, directory, sizeof directory) < 0)
        directory[0] = 0;
    return span_from_cstr(directory);
}

// Writes into a new file beside the target and moves it over the target, so
// readers see the old or the new contents and a failure leaves the old file.
static i32 replace_file(const wchar_t *name, u32 size, const void *bytes) {
    DWORD attributes = GetFileAttributesW(name);
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out first or a target that
    // does not exist yet would look like a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    static u32 counter;  // named as temporary_names.h reads them back
    wchar_t temporary[WIDE_PATH_UNITS + 32];
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW never opens an existing file, so a leftover with the same name only costs an
    // attempt: for a.png in process 1234, a.png.1234-0.tmp is followed by a.png.1234-1.tmp. Any
    // other error ends the write at once.
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; attempt++) {
        int n = _snwprintf(temporary, WIDE_PATH_UNITS + 32, L"%ls.%lu-%u.tmp", name, GetCurrentProcessId(), counter++);
        if (n < 0 || n >= WIDE_PATH_UNITS) return 1;
        file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return 1;
    }
    if (file == INVALID_HANDLE_VALUE) return 1;
    // Flushed before the move, so the target's name does not come to stand for contents still
    // waiting in the cache.
    bool ok = windows_write_all(file, size, bytes) && FlushFileBuffers(file);
    // The handle shares nothing, so it must be closed before the file can be moved or deleted.
    if (!CloseHandle(file)) ok = false;
    if (ok && !MoveFileExW(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ok = false;
    if (!ok) {
        DeleteFileW(temporary);
        return 3;
    }
    return 0;
}

static i32 write_file(Span path, u32 size, const void *bytes, bool replace);

i32 platform_write_file(Span path, u32 size, const void *bytes, bool replace) {
    SetLastError(0);
    i32 result = write_file(path, size, bytes, replace);
    last_file_error = result == 0 ? FILE_ERROR_NONE : file_error_of(GetLastError());
    return result;
}

static i32 write_file(Span path, u32 size, const void *bytes, bool replace) {
    wchar_t name[WIDE_PATH_UNITS];
    // Null bytes are accepted only with size 0, which writes an empty file when replacing.
    if (!wide_path(path, name) || (size && !bytes)) return 1;
    if (replace) return replace_file(name, size, bytes);
    // Overwrites from the start without truncating: a shorter content leaves
    // the old tail in place.
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    bool ok = windows_write_all(file, size, bytes);
    if (!CloseHandle(file)) ok = false;
    return ok ? 0 : 3;
}

void platform_delete_file(Span path) {
    wchar_t name[WIDE_PATH_UNITS];
    if (wide_path(path, name)) DeleteFileW(name);
}

i32 platform_make_directory(Span path) {
    wchar_t name[WIDE_PATH_UNITS];
    if (!wide_path(path, name)) return 1;
    // Creation also fails when the name is already taken, so the attributes then tell an existing
    // folder (0) from a file or a real failure (1).
    if (CreateDirectoryW(name, nullptr)) return 0;
    DWORD attributes = GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
}

// The system keeps milliseconds; the record's microseconds are them x 1000.
static DirDateTime date_time_utc(const FILETIME &when) {
    DirDateTime record = {};
    SYSTEMTIME t;
    // A time that cannot be converted gives an all-zero record, recognisable by month 0.
    if (!FileTimeToSystemTime(&when, &t)) return record;
    record.weekday = (u8)(t.wDayOfWeek == 0 ? 7 : t.wDayOfWeek);  // Monday is 1
    record.year = t.wYear;
    record.month = (u8)t.wMonth;
    record.day = (u8)t.wDay;
    record.hour = (u8)t.wHour;
    record.minute = (u8)t.wMinute;
    record.second = (u8)(t.wSecond > 59 ? 59 : t.wSecond);
    record.microseconds = (u32)t.wMilliseconds * 1000;
    return record;
}

void platform_walk_directory(Span directory, DirWalkCallback callback, void *user) {
    // The callback sees the directory with '/' separators and exactly one
    // trailing '/', ready to be joined with the entry name.
    char path[PATH_MAX_BYTES];
    i64 length = directory.pointer && directory.length > 0 ? directory.length : 0;
    // Leaves room for the slash, the star and the NUL: a length of 4093 fills the buffer exactly.
    if (length + 2 >= PATH_MAX_BYTES) return;
    if (length) memcpy(path, directory.pointer, (size_t)length);
    for (i64 i = 0; i < length; i++)
        if (path[i] == '\\') path[i] = '/';
    while (length > 0 && path[length - 1] == '/') length--;
    path[length++] = '/';
    path[length] = '*';
    path[length + 1] = 0;
    wchar_t pattern[WIDE_PATH_UNITS];
    if (!wide_path(Span{length + 1, path}, pattern)) return;
    // Cuts off the star, which only the search pattern needed; length already counts the slash.
    path[length] = 0;

    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char name[1025];
        if (utf8_from_wide(entry.cFileName, -1, name, sizeof name) <= 0) continue;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        bool is_directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
        // low 5 give 4294967301.
        i64 size = is_directory ? 0 : (i64)(((u64)entry.nFileSizeHigh << 32) | entry.nFileSizeLow);
        DirDateTime modified = date_time_utc(entry.ftLastWriteTime);
        // The name, path and time are locals of this call, so a callback that keeps them must copy
        // them.
        if (!callback(user, Span{length, path}, span_from_cstr(name), size, &modified, is_directory)) break;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}
