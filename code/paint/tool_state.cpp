// The tool options start at their built-in values; the state file may replace them.
#include "paint/tool_state.h"

ToolState g_tools = tool_state_initial();
