// The process-wide theme, initialised with the built-in values so that a
// repaint before the settings are read still has sensible colours.
#include "ui/theme.h"

static Theme theme = theme_defaults();
const Theme &g_theme = theme;

void install_default_theme(void) { theme = theme_defaults(); }

void theme_set(const Theme *values) { theme = *values; }
