// The image record the host keeps its canvas and pictures in: the same layout
// that crosses the plug-in interface.
#pragma once
#include "../plugin/plugin_api.h"
#include "types.h"

typedef PluginImage Image;
