// The process-wide theme, initialised with the built-in values so that a
// repaint before the settings are read still has sensible colours.
#include "ui/theme.h"

Theme g_theme = theme_defaults();

void install_default_theme(void) { g_theme = theme_defaults(); }
