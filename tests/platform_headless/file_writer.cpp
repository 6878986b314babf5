// The limit the test platform's file writers keep to.
#include "headless.h"

i64 HeadlessFileSizeLimit::bytes = -1;

HeadlessFileSizeLimit::HeadlessFileSizeLimit(i64 limit) { bytes = limit; }
HeadlessFileSizeLimit::~HeadlessFileSizeLimit() { bytes = -1; }

u64 headless_writable_bytes(u64 wanted) {
    i64 limit = HeadlessFileSizeLimit::bytes;
    return limit < 0 || wanted <= (u64)limit ? wanted : (u64)limit;
}
