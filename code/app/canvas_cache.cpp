// The canvas kept in the cache folder: for remember_canvas from one run to the
// next, and for recovery, so that unsaved work survives a crash, a logout or
// a lost X connection. The picture goes to previous_canvas.png, and beside it
// previous_canvas.txt names the document's file and whether the picture held
// unsaved changes, so it comes back as the same document, still "Not saved".
// A damaged cache file only ever costs the previous picture, never the start.
//
// Periodic writes run on a worker thread from a snapshot of the pixels, so
// neither the encoder nor the disk holds up the interface; the end of the
// program writes at once, from the canvas itself. The picture is encoded only
// when its pixels differ from what was last written, and a large picture that
// is still exactly what its file held when opened is not encoded at all: a
// third line of the record names the file's size and hash, and the next start
// reads the file again (or starts blank when it changed meanwhile).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/app_state.h"
#include "app/bmp.h"
#include "app/canvas_controller.h"
#include "app/document.h"
#include "app/settings.h"
#include "app/state.h"
#include "foundation/hash.h"
#include "foundation/log.h"
#include "paint/paint_document.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin/plugin_host.h"

static const char CANVAS_PICTURE[] = "previous_canvas.png";
static const char CANVAS_RECORD[] = "previous_canvas.txt";
// What older versions kept; still read when no picture of the new kind exists.
static const char CANVAS_BMP[] = "previous_canvas.bmp";

enum : i64 {
    DEFAULT_CANVAS_WIDTH = 800,
    DEFAULT_CANVAS_HEIGHT = 600,
    MIN_REMEMBERED_SIDE = 4,
    RECORD_CAPACITY = PATH_MAX_BYTES + 64,
    JOB_POLL_US = 50000,
};

// ---------------------------------------------------------------- the record beside the picture

// "1" or "0" for unsaved changes, a line feed, the document's path, a line
// feed; then, when the picture is its file's, "file SIZE HASH" and a line feed.
struct CanvasRecord {
    char text[RECORD_CAPACITY];
    i64 length;
};

// Below this many pixel bytes the encoder's work is too small to spare, and a
// kept picture survives changes to its file.
static const u64 FILE_KEPT_MIN_BYTES = (u64)32 << 20;

// The canvas as its file holds it: the generation it had once opened, and
// the file's size and hash. ~0: no such file.
struct FileOrigin {
    u64 generation;
    i64 size;
    u64 hash;
};

namespace {
FileOrigin file_origin = {~u64(0), 0, 0};
}

u64 file_bytes_hash(const u8 *bytes, i64 size) { return hash_bytes(bytes, size); }

void canvas_is_file(i64 size, u64 hash) { file_origin = FileOrigin{g_canvas.generation, size, hash}; }

static bool canvas_is_its_file(void) {
    u64 bytes = 0;
    return file_origin.generation == g_canvas.generation && !g_canvas.modified && g_document.path.length > 0 &&
           canvas_byte_size(g_canvas.image.width, g_canvas.image.height, &bytes) && bytes >= FILE_KEPT_MIN_BYTES;
}

static CanvasRecord current_record(void) {
    CanvasRecord r;
    Span path = strbuf_span(&g_document.path);
    if (path.length > PATH_MAX_BYTES) path.length = 0;
    r.length = format_text(r.text, sizeof r.text, "%c\n%.*s\n", g_canvas.modified ? '1' : '0', (int)path.length,
                           path.pointer ? path.pointer : "");
    if (path.length > 0 && canvas_is_its_file())
        r.length += format_text(r.text + r.length, sizeof r.text - (size_t)r.length, "file %lld %llu\n",
                                (long long)file_origin.size, (unsigned long long)file_origin.hash);
    return r;
}

// The file named by the record's third line; false when there is none.
static bool record_file(const CanvasRecord &r, i64 *size, u64 *hash) {
    const char *line = nullptr;
    for (i64 i = 0, breaks = 0; i < r.length && !line; i++)
        if (r.text[i] == '\n' && ++breaks == 2) line = r.text + i + 1;
    if (!line || r.text + r.length - line < 6 || memcmp(line, "file ", 5) != 0) return false;
    char *end = nullptr;
    long long parsed_size = strtoll(line + 5, &end, 10);
    if (!end || *end != ' ') return false;
    unsigned long long parsed_hash = strtoull(end + 1, &end, 10);
    if (!end || *end != '\n') return false;
    *size = parsed_size;
    *hash = parsed_hash;
    return true;
}

static bool record_says_unsaved(const CanvasRecord &r) { return r.length > 0 && r.text[0] == '1'; }

static bool same_record(const CanvasRecord &a, const CanvasRecord &b) {
    return a.length == b.length && memcmp(a.text, b.text, (size_t)a.length) == 0;
}

// ---------------------------------------------------------------- writing

bool copy_canvas_image(Image *copy) {
    const Image &image = g_canvas.image;
    u64 bytes = 0;
    if (!image.pixels || !canvas_byte_size(image.width, image.height, &bytes)) return false;
    void *pixels = mem_alloc(bytes);
    if (!pixels) return false;
    memcpy(pixels, image.pixels, bytes);
    *copy = image;
    copy->pixels = (u8 *)pixels;
    copy->capacity = bytes;
    return true;
}

struct CacheWrite {
    Image snapshot;  // host order; owned by a worker's job, the canvas's own at the end
    bool owned;
    bool from_file;  // the record names the picture's file: no pixels to write
    u64 generation;
    CanvasRecord record;
    char picture_path[PATH_MAX_BYTES], record_path[PATH_MAX_BYTES], old_path[PATH_MAX_BYTES];
};

// What the files on disk hold: the hash of the pixels and the record.
struct OnDisk {
    bool known;
    u64 hash;
    i64 width, height;
    CanvasRecord record;
};

namespace {
OnDisk on_disk;
u64 on_disk_generation = ~u64(0);
CacheWrite job;
std::thread worker;
std::atomic<bool> job_done{false};
bool job_running;
i32 job_result;
i64 changed_at = -1;  // platform clock of the first change not yet on disk; -1 none
}  // namespace

static u64 pixel_hash(const Image &image) {
    const u32 *p = (const u32 *)image.pixels;
    u64 n = (u64)image.width * (u64)image.height, h = 0xcbf29ce484222325ull;
    for (u64 i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

static void copy_path_text(char *out, Span path) {
    i64 n = path.pointer && path.length < PATH_MAX_BYTES ? path.length : 0;
    if (n) memcpy(out, path.pointer, (size_t)n);
    out[n] = 0;
}

// Encoded with the PNG encoder when a plug-in has one (much smaller than the
// BMP), else as the BMP older versions wrote.
static i32 write_picture(Image *image, const char *picture_path, const char *bmp_path) {
    CodecRef png = find_encoder(SPAN_LITERAL("png"));
    if (png.plugin != 0) {
        PluginFileSpan encoded = {};
        i32 result = encode_image(png, image, &encoded);
        if (result != 0) return result;
        i32 written = platform_write_file(span_from_cstr(picture_path), (u32)encoded.length, encoded.bytes, true);
        mem_free(encoded.bytes);
        if (written == 0) platform_delete_file(span_from_cstr(bmp_path));
        return written;
    }
    BmpBytes bmp = encode_bmp(image->width, image->height, (const u32 *)image->pixels);
    if (!bmp.bytes) return 1;
    bmp_use_canvas_masks(&bmp);
    i32 written = platform_write_file(span_from_cstr(bmp_path), (u32)bmp.size, bmp.bytes, true);
    mem_free(bmp.bytes);
    if (written == 0) platform_delete_file(span_from_cstr(picture_path));
    return written;
}

// Runs on the worker, or on the main thread at the end. Touches only the job
// and on_disk, which the main thread leaves alone until the job is done.
static void run_write(CacheWrite *w) {
    u64 hash = w->from_file ? 0 : pixel_hash(w->snapshot);
    bool same_pixels = on_disk.known && on_disk.hash == hash && on_disk.width == w->snapshot.width &&
                       on_disk.height == w->snapshot.height;
    i32 result = 0;
    if (w->from_file) {
        // The record goes first: a picture left beside a record that names a file is never read.
        result = platform_write_file(span_from_cstr(w->record_path), (u32)w->record.length, w->record.text, true);
        if (result == 0) {
            platform_delete_file(span_from_cstr(w->picture_path));
            platform_delete_file(span_from_cstr(w->old_path));
            on_disk = OnDisk{true, 0, w->snapshot.width, w->snapshot.height, w->record};
        } else {
            on_disk.known = false;
        }
        job_result = result;
        w->snapshot.pixels = nullptr;
        return;
    }
    if (!same_pixels) result = write_picture(&w->snapshot, w->picture_path, w->old_path);
    if (result == 0 && !(on_disk.known && same_record(on_disk.record, w->record)))
        result = platform_write_file(span_from_cstr(w->record_path), (u32)w->record.length, w->record.text, true);
    if (result == 0) {
        on_disk = OnDisk{true, hash, w->snapshot.width, w->snapshot.height, w->record};
    } else {
        // A half-written pair is never trusted as the same again.
        on_disk.known = false;
    }
    job_result = result;
    if (w->owned) mem_free(w->snapshot.pixels);
    w->snapshot.pixels = nullptr;
}

// The job's inputs are taken on the main thread: the pixels (a copy for a
// worker), the record and the paths (the frame arena is the main thread's only).
static bool prepare_write(CacheWrite *w, bool copy) {
    w->record = current_record();
    i64 size;
    u64 hash;
    w->from_file = record_file(w->record, &size, &hash);
    w->owned = copy && !w->from_file;
    if (w->owned && !copy_canvas_image(&w->snapshot)) return false;
    if (!w->owned) w->snapshot = g_canvas.image;
    w->generation = g_canvas.generation;
    ensure_cache_directory();
    copy_path_text(w->picture_path, cache_path(CANVAS_PICTURE));
    copy_path_text(w->record_path, cache_path(CANVAS_RECORD));
    copy_path_text(w->old_path, cache_path(CANVAS_BMP));
    return w->picture_path[0] && w->record_path[0] && w->old_path[0];
}

static void finish_job(void) {
    if (!job_running) return;
    worker.join();
    job_running = false;
    if (job_result == 0) on_disk_generation = job.generation;
    else log_message("%s not written (%d)\n", CANVAS_PICTURE, job_result);
}

// Nothing new to keep: the pixels and the record on disk are the canvas's.
static bool cache_is_current(void) {
    return on_disk.known && on_disk_generation == g_canvas.generation && same_record(on_disk.record, current_record());
}

// Worth keeping for recovery: unsaved changes, or a record that still claims
// some after a save.
static bool recovery_wanted(void) {
    return g_canvas.modified || (on_disk.known && record_says_unsaved(on_disk.record));
}

i64 keep_canvas_for_recovery(i64 now_us) {
    if (job_running && job_done.load()) finish_job();
    if (job_running) return now_us + JOB_POLL_US;
    i64 interval = g_settings.recovery_interval_seconds;
    if (interval <= 0 || !recovery_wanted() || cache_is_current()) {
        changed_at = -1;
        return -1;
    }
    if (changed_at < 0) changed_at = now_us;
    i64 due = changed_at + interval * 1000000;
    if (now_us < due) return due;
    changed_at = -1;
    if (!prepare_write(&job, true)) {
        if (job.owned) mem_free(job.snapshot.pixels);
        job.snapshot.pixels = nullptr;
        return -1;
    }
    job_done.store(false);
    job_running = true;
    worker = std::thread([] {
        run_write(&job);
        job_done.store(true);
    });
    return now_us + JOB_POLL_US;
}

void keep_canvas_now(void) {
    finish_job();
    if (cache_is_current()) return;
    if (prepare_write(&job, false)) {
        run_write(&job);
        if (job_result == 0) on_disk_generation = job.generation;
        else log_message("%s not written (%d)\n", CANVAS_PICTURE, job_result);
    }
    if (job.owned) mem_free(job.snapshot.pixels);
    job.snapshot.pixels = nullptr;
}

void cache_canvas_at_exit(bool changes_dropped) {
    finish_job();
    // Dropped changes are only remembered as a picture, never as unsaved work.
    if (changes_dropped) canvas_set_modified(&g_paint_document.canvas, false);
    if (g_settings.remember_canvas || g_canvas.modified) {
        commit_floating_selection();
        keep_canvas_now();
        return;
    }
    // Nothing to remember and nothing to recover: an old picture must not come back.
    platform_delete_file(cache_path(CANVAS_PICTURE));
    platform_delete_file(cache_path(CANVAS_RECORD));
}

// ---------------------------------------------------------------- restoring

static CanvasRecord read_record(void) {
    CanvasRecord r = {};
    Span path = cache_path(CANVAS_RECORD);
    FileBuffer file = path.pointer ? platform_read_file(path) : FileBuffer{0, nullptr};
    if (file.data && file.size < RECORD_CAPACITY) {
        memcpy(r.text, file.data, (size_t)file.size);
        r.length = file.size;
    }
    file_buffer_free(&file);
    return r;
}

// The document's path from the record's second line; empty when there is none.
static Span record_path(const CanvasRecord &r) {
    const char *start = (const char *)memchr(r.text, '\n', (size_t)r.length);
    if (!start) return Span{0, ""};
    start++;
    const char *end = (const char *)memchr(start, '\n', (size_t)(r.text + r.length - start));
    return end ? Span{end - start, start} : Span{0, ""};
}

// The picture of the cache, or the document's file that the record names
// when it is still the one the picture came from.
static bool restore_picture(const CanvasRecord &record, bool *from_file) {
    i64 size;
    u64 hash;
    *from_file = record_file(record, &size, &hash);
    Span document = record_path(record);
    Span path = *from_file ? document : cache_path(CANVAS_PICTURE);
    CodecRef png = find_decoder(*from_file ? path_extension(document) : SPAN_LITERAL("png"));
    bool readable = path.pointer && png.plugin && (!*from_file || platform_file_size(path) == size);
    FileBuffer file = readable ? platform_read_file(path) : FileBuffer{0, nullptr};
    if (file.data && *from_file && file_bytes_hash(file.data, file.size) != hash) file_buffer_free(&file);
    if (!file.data) {
        if (*from_file) log_message("%.*s changed since it was open: starting with a blank canvas\n",
                                    (int)document.length, document.pointer);
        return false;
    }
    Image image = {};
    i32 decoded = decode_image(png, Span{file.size, (const char *)file.data}, &image);
    file_buffer_free(&file);
    if (decoded != 0) {
        log_message("%s not restored (%d): starting with a blank canvas\n", CANVAS_PICTURE, decoded);
        return false;
    }
    if (canvas_adopt_image(&g_paint_document.canvas, &image) == CANVAS_OK) return true;
    free_image(&image);
    return false;
}

static bool restore_old_bmp(void) {
    Span path = cache_path(CANVAS_BMP);
    FileBuffer file = path.pointer ? platform_read_file(path) : FileBuffer{0, nullptr};
    if (!file.data) return false;
    i32 result = read_previous_canvas(&file, &g_paint_document.canvas);
    if (result != BMP_OK) log_message("%s not restored (%d): starting with a blank canvas\n", CANVAS_BMP, result);
    return result == BMP_OK;
}

// The remembered size when the state kept one, each side at least 4; the
// state reader has already bounded it.
static void blank_canvas_size(i64 *width, i64 *height) {
    *width = DEFAULT_CANVAS_WIDTH;
    *height = DEFAULT_CANVAS_HEIGHT;
    if (g_session.canvas_width == 0 || g_session.canvas_height == 0) return;
    i64 w = g_session.canvas_width, h = g_session.canvas_height, least = MIN_REMEMBERED_SIDE;
    *width = w < least ? least : w;
    *height = h < least ? least : h;
}

// Unsaved work comes back even with remember_canvas off; a picture without
// a record is an old cache, which has no file and no unsaved changes.
static bool restore_previous_canvas(void) {
    CanvasRecord record = read_record();
    bool unsaved = record_says_unsaved(record);
    if (!g_settings.remember_canvas && !unsaved) return false;
    bool from_file = false;
    bool restored = restore_picture(record, &from_file);
    if (!restored) {
        if (from_file) return false;
        record = CanvasRecord{};
        unsaved = false;
        if (!g_settings.remember_canvas || !restore_old_bmp()) return false;
    }
    document_canvas_replaced();
    set_document_path(record_path(record));
    if (unsaved && canvas_set_modified(&g_paint_document.canvas, true)) sync_not_saved_warning();
    refresh_title();
    if (restored) {
        i64 size;
        u64 hash;
        if (from_file && record_file(record, &size, &hash)) canvas_is_file(size, hash);
        const Image &image = g_canvas.image;
        on_disk = OnDisk{true, from_file ? 0 : pixel_hash(image), image.width, image.height, current_record()};
        on_disk_generation = g_canvas.generation;
    }
    return true;
}

i32 restore_or_create_canvas(void) {
    document_start();
    if (restore_previous_canvas()) return 0;
    i64 width, height;
    blank_canvas_size(&width, &height);
    // A remembered size this machine cannot hold still gets the default canvas.
    if (new_document(width, height) == 0 || new_document(DEFAULT_CANVAS_WIDTH, DEFAULT_CANVAS_HEIGHT) == 0) return 0;
    LOG_FAULT("No memory for a blank canvas\n");
    return 1;
}
