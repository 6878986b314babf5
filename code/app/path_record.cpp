// Path record parsing: one scan from the end for the last '/' and the last dot after it.
#include "app/path_record.h"

PathRecord parse_path_record(Span path) {
    PathRecord record = {path, Span{0, path.pointer}, Span{0, path.pointer}, Span{0, path.pointer},
                         Span{0, path.pointer + path.length}};
    i64 slash = -1, dot = -1;
    for (i64 i = path.length - 1; i >= 0 && slash < 0; i--) {
        if (path.pointer[i] == '/') slash = i;
        else if (path.pointer[i] == '.' && dot < 0) dot = i;
    }
    if (dot >= 0) record.extension = Span{path.length - dot - 1, path.pointer + dot + 1};
    if (slash < 0) return record;
    record.directory = Span{slash, path.pointer};
    record.file_name = Span{path.length - slash - 1, path.pointer + slash + 1};
    i64 base_end = dot >= 0 ? dot : path.length;
    record.base_name = Span{base_end - slash - 1, path.pointer + slash + 1};
    return record;
}
