// The document: the canvas together with the file it came from or was last
// saved to. Keeps that file's path and its parsed pieces, opens image files
// into the canvas, starts blank documents, sets the window title, and keeps
// the canvas in cache/ from one run to the next.
#pragma once
#include "app/path_record.h"
#include "foundation/image.h"
#include "foundation/memory.h"
#include "platform/platform.h"
#include "plugin/plugin_host.h"

struct Document {
    StrBuf path;          // full UTF-8 path with '/'; empty when the document has no file
    PathRecord record;    // spans into path; all empty without a file
    StrBuf pending_path;  // the file an imported picture came from, until the picture becomes the canvas
};

extern Document g_document;

enum : i64 { DOCUMENT_PATH_CAPACITY = 512 };

enum OpenResult : i32 {
    OPEN_OK = 0,
    OPEN_MISSING = 1,         // the file cannot be opened
    OPEN_NO_DECODER = 2,      // no plug-in decodes its extension
    OPEN_READ_FAILED = 3,
    OPEN_DECODE_FAILED = 4,
    OPEN_NO_MEMORY = 5,       // decoded, but the canvas records cannot take the picture
    OPEN_TRUNCATED = 6,       // the data ends before the picture it declares
    OPEN_TOO_LARGE = 7,       // at or above large_picture_limit; see refused_picture_size
    OPEN_FILE_TOO_LARGE = 8,  // the file is larger than any picture the limit allows could need
    OPEN_NOT_A_PICTURE = 9,   // undecodable, and not starting like any format the decoders read
};

// Imported files of this many bytes or more are refused unread: larger than
// any picture below large_picture_limit could need. (An opened one is read,
// and its picture asks first when it is that large.)
i64 picture_file_limit(void);
// Decodes a picture the user brings in (not the program's own images) under
// large_picture_limit.
i32 decode_user_picture(CodecRef decoder, Span bytes, Image *out);
// The open result of a decoder's result (OPEN_TOO_LARGE also past the
// program's own limits; see refused_picture_size).
i32 open_result_of_decode(i32 decoded);
// What the system said about the file of the last open or import that could
// not find or read it, on the interface thread.
FileError open_file_error(void);

// A picture file to decode away from the interface thread, settled on it
// beforehand: the checks that need no reading are done, decoder and limits
// chosen.
struct PictureRequest {
    Span path;         // valid until the decode ends
    CodecRef decoder;
    u64 pixel_limit;   // pictures of this many pixels or more are refused; 0 none
};
struct DecodedPicture {
    i32 result;                // OpenResult
    Image image;               // the picture on OPEN_OK
    PluginImageSize refused;   // the picture's size on OPEN_TOO_LARGE
    i64 file_size;             // the file decoded, for the cache to know the picture by
    u64 file_hash;             // file_bytes_hash of it on OPEN_OK
    u8 file_error;             // the FileError of OPEN_READ_FAILED
};
enum PictureUse : u8 {
    PICTURE_OPENED = 0,  // becomes the canvas: read whatever its size, asks when large
    PICTURE_LARGE = 1,   // opened after the user said yes to its size
    PICTURE_IMPORTED = 2,  // pasted or dropped: refused by its size unread
};
// OPEN_OK with the request filled in, or why the file cannot be decoded.
i32 prepare_picture_request(Span path, u8 use, PictureRequest *out);
// Reads and decodes the file on any thread: it touches nothing but its
// arguments and that thread's allocator.
void decode_picture_request(const PictureRequest *request, DecodedPicture *out);
// On the interface thread: the result, with the size of a refused picture
// kept for refused_picture_size and the file kept for the adoption that
// follows (the cache knows an unchanged picture by its file).
i32 take_decoded_result(const DecodedPicture *decoded);
// The three steps above here and now; on OPEN_OK *picture holds the picture.
i32 decode_picture_now(Span path, u8 use, Image *picture);
// Makes a decoded picture (taken) the canvas with path as its file; OPEN_OK,
// or OPEN_NO_MEMORY with the picture freed and everything as it was.
i32 adopt_opened_picture(Span path, Image *picture);
// Width and height of the picture behind the last OPEN_TOO_LARGE.
void refused_picture_size(i64 *width, i64 *height);

// Start-up: both path buffers exist and are empty. Safe to call again.
void document_start(void);

// Copies path into the document and parses it; an empty span clears it. False
// when memory runs out (the document then has no path).
bool set_document_path(Span path);
void clear_document_path(void);
void set_pending_document_path(Span path);
// The canvas has become the imported picture: the file it came from becomes
// the document's, the pending path is cleared, name and title follow.
void adopt_pending_document_path(void);

// "Pellimo  |  0.5.1", with "  |  " and the shown name when there is a file
// or unsaved changes.
void refresh_title(void);
// The file name, or "untitled" without one, after "*" while there are unsaved
// changes; in the frame arena.
Span document_shown_name(void);
// Title and FILE_NAME follow the unsaved-changes mark; once a turn, so that
// every way the mark changes (edits, undo, saves on their worker) is seen.
void follow_unsaved_mark(void);

// Opens an image file into the canvas here and now (OpenResult); the program
// opens through the import queue (document_import.h) instead. On any failure
// canvas, document, title and recent files stay as they were.
i32 open_image_file(Span path);
// A blank canvas in Colour 2 (or transparent) without a file. 0 ok, or the
// CanvasResult of the failed creation (the old canvas then stays).
i32 new_document(i64 width, i64 height, bool transparent = false);

// Brings everything that shows or shadows the canvas in line with a new
// picture: undo history, committed copy, selection, view fit, read-outs,
// NOT_SAVED_WARNING, layout, a whole-window repaint and the state file.
void document_canvas_replaced(void);

// A floating picture is part of what the user sees: it is stamped into the
// canvas (one undo step) before the canvas is written anywhere.
void commit_floating_selection(void);

// Start-up: the cached canvas when remember_canvas is on or it held unsaved
// changes (then with its file name and the "Not saved" mark), else a blank
// canvas of the remembered size (or 800 x 600); then the zoom is fitted and
// the title set. 0, or 1 when not even the default blank canvas could be made.
i32 restore_or_create_canvas(void);
// The canvas is, as of now, exactly what a file of size bytes and this
// file_bytes_hash holds: the document's own, just opened.
void canvas_is_file(i64 size, u64 hash);
u64 file_bytes_hash(const u8 *bytes, i64 size);
// A copy of the canvas picture for a worker thread to encode (free its pixels
// with mem_free); false when there is no memory for one.
bool copy_canvas_image(Image *copy);
// Once a turn: a picture with unsaved changes goes to the cache the recovery
// interval after its first change, written on a worker thread. Returns the
// platform-clock time the loop should look again, or -1.
i64 keep_canvas_for_recovery(i64 now_us);
// The canvas goes to the cache now, on this thread, unless the cache holds it
// already (the end of the program, a lost X connection).
void keep_canvas_now(void);
// Shutdown: with remember_canvas on, or with unsaved changes the user did not
// drop, the canvas is kept; otherwise the cached picture is deleted.
void cache_canvas_at_exit(bool changes_dropped);

// A file of the cache folder (the kept canvas) or of the state folder (recent
// files, the session state): both cache/ beside the executable, cache-portable/
// for a portable copy, the user's cache and state folders when installed. Full
// paths in the frame arena, NUL-terminated; {0, null} when there is none.
Span cache_path(const char *name);
Span state_path(const char *name);
Span cache_directory(void);
// Those folders, created when missing. False when one cannot be.
bool ensure_cache_directory(void);
