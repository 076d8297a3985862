// The plugin's one module-level state: the walk through the notes file.
#pragma once

#include "PLUGIN_Main/walk.h"

extern TWalkState Walk;
