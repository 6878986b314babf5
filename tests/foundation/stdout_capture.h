// Standard output of the code under test, caught at the file descriptor.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Sends descriptor 1 to a temporary file from construction until finish(), which restores it, then
// reads the file from its start and deletes it. Both flush stdio first, so buffered text lands on
// its own side of the switch. Call finish() exactly once: it closes both descriptors, and there is
// no destructor to restore the output.
struct StdoutCapture {
    char path[32] = "/tmp/pellimo-out-XXXXXX";
    int file = -1, saved = -1;
    StdoutCapture() {
        fflush(stdout);
        file = mkstemp(path);
        saved = dup(1);
        dup2(file, 1);
    }
    std::string finish() {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::string text;
        char chunk[4096];
        lseek(file, 0, SEEK_SET);
        for (ssize_t n; (n = read(file, chunk, sizeof chunk)) > 0;) text.append(chunk, (size_t)n);
        close(file);
        unlink(path);
        return text;
    }
};
