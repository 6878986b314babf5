// Windows has no per-process file-size limit.
#include "headless.h"

HeadlessFileSizeLimit::HeadlessFileSizeLimit(i64) : active(false) {}
HeadlessFileSizeLimit::~HeadlessFileSizeLimit() {}
