// Defaults of the values the layout borrows from later owners.
#include "ui/ui_settings.h"

static UiSettings settings = {nullptr, nullptr};
const UiSettings &ui_settings = settings;

void ui_settings_set(const UiSettings *values) { settings = *values; }
