// Defaults of the values the layout borrows from later owners.
#include "ui/ui_settings.h"

UiSettings ui_settings = {nullptr, nullptr};
