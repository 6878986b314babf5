// The file commands of the main menu and their shortcuts: open through the
// dialog, new, reload, a recent file, overwrite-save and save-as. A command
// that fails says why in the FILE_NAME read-out and on standard output, and
// leaves the document and the open pop-up as they were; one that succeeds
// closes the pop-up.
#pragma once
#include "foundation/types.h"
#include "plugin/plugin_host.h"

// Clicks, by element: the node that was clicked.
void open_file_clicked(u32 node);       // BUTTON_OPEN_FILE
void new_document_clicked(u32 node);    // BUTTON_OPEN_NEW: the New pop-up
void reload_clicked(u32 node);          // BUTTON_OPEN_RELOAD
void recent_file_clicked(u32 node);     // RECENT_FILES_CONTAINER: the line under the pointer
void save_overwrite_clicked(u32 node);  // BUTTON_SAVE_OVERWRITE
void save_export_clicked(u32 node);     // BUTTON_SAVE_EXPORT: value byte 0 plug-in, byte 1 encoder

// Shortcuts.
void open_file_shortcut(void);     // CTRL+O
void save_shortcut(void);          // CTRL+S: overwrite, or the PNG save dialog without a file
void save_as_shortcut(void);       // CTRL+SHIFT+S: the encoder follows the typed extension
void new_document_shortcut(void);  // CTRL+N

// What CTRL+S does, with its answer: true once the canvas is on disk; false
// when the save failed (and said why) or its dialog was cancelled.
bool save_document(void);
// The same; when the window's chooser took the save over (false for now),
// then runs once the canvas is on disk, and never when the chooser is
// cancelled or the save fails.
bool save_document_then(void (*then)(void));

// Start-up: Reload and Save show that they cannot act without a file, or
// with nothing to save.
void register_file_buttons(void);

// Start-up: the file named on the command line (nothing for an empty span).
void open_command_line_file(Span path);

// A drop imports this many files at most; the rest are reported.
constexpr u32 DROP_IMPORT_LIMIT = 32;
// Shows in the top bar what went wrong in a drop: the first failed path with
// its open result, how many failed in all, how many files were left out and
// how many Esc cancelled.
void report_drop(Span failed, i32 result, i64 failures, i64 left_out, i64 cancelled);
// Why a file could not be opened, in words.
void report_open_failed(Span path, i32 result);
// A pasted file name that could not be imported, with the reason in words.
void report_paste_failed(Span path, i32 result);
// A picture on the clipboard that could not be used.
void report_paste_failed(const char *reason);

// Queues path to be opened into the canvas (document_import.h): read on a
// worker, then made the canvas, or the reason shown. False, with the reason
// shown, when it cannot even be queued.
bool queue_open_file(Span path);
// Saves the canvas with the encoder to path and makes it the document's file,
// or shows why not; true on success.
bool save_file_reporting(CodecRef encoder, Span path, bool add_to_recent);
