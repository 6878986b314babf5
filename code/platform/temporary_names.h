// The temporary files of replacing writes are named "<target>.<pid>-<n>.tmp"
// on every system: the process id lets a later start tell a leftover of a
// killed run from a write in progress.
#pragma once
#include <cstring>

#include "../foundation/types.h"

// The writing process's id in such a name, else 0.
inline i64 temporary_file_writer(const char *name) {
    size_t length = strlen(name);
    if (length < 8 || strcmp(name + length - 4, ".tmp") != 0) return 0;
    const char *p = name + length - 4;
    const char *counter_end = p;
    while (p > name && p[-1] >= '0' && p[-1] <= '9') p--;
    if (p == counter_end || p == name || p[-1] != '-') return 0;
    const char *pid_end = --p;
    while (p > name && p[-1] >= '0' && p[-1] <= '9') p--;
    if (p == pid_end || p == name || p[-1] != '.') return 0;
    i64 pid = 0;
    for (const char *d = p; d < pid_end && pid < (i64)1 << 40; d++) pid = pid * 10 + (*d - '0');
    return pid;
}
