// Pictures brought in from files (opened, dropped, a pasted file name) are
// read and decoded on a worker, one at a time, while the window goes on
// answering and repainting. Each result is carried out on the interface
// thread in the order the files were asked for; the top bar shows the
// progress ("Opening 3 of 20: NAME...") and Esc cancels what is left.
#pragma once
#include "app/document.h"
#include "platform/platform.h"

enum ImportUse : u8 {
    IMPORT_OPEN = 0,   // becomes the canvas; a very large picture asks first
    IMPORT_PASTE = 1,  // a file name from the clipboard: the floating selection
    IMPORT_DROP = 2,   // one of the files of a drop: the floating selection
};

// Queues one file; false when memory runs out (nothing is queued then).
bool queue_import(u8 use, Span path);
// The files of one drop, in list order; count of them are imported and
// left_out are reported as left out when the last one is done.
void queue_dropped_files(const char *list, u32 count, u32 left_out);

// Once a turn: carries out a finished file, starts the next one and shows the
// progress. Returns the platform-clock time the loop should look again, or -1.
i64 imports_turn(i64 now_us);
bool imports_running(void);
// Input that comes while a file to open is read waits for it, as if the
// file had opened at once: keys, buttons, the wheel, the pointer and the
// close button are held back (true) and handled once the file is carried out
// or cancelled. Esc is never held.
bool imports_hold_input(const InputEvent *event);
// Esc while files are coming in: the file being read and the rest are
// dropped, and the top bar says how many. True when the key was taken.
bool imports_cancel_key(const InputEvent *event);
// Carries out everything queued, waiting for each file, until the queue is
// empty or a question waits for its answer (tests; the end of the program
// cancels first).
void finish_imports(void);
// The end of the program: nothing more is carried out; the file being read
// is waited for and dropped.
void cancel_imports_quietly(void);
// The OpenResult of the last opened file that was carried out.
i32 last_open_result(void);
