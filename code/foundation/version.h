// The one place the version number is written.
#pragma once
#define PELLIMO_VERSION "0.5.1"
