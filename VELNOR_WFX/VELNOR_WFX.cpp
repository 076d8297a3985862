// The plugin library: the entry points the file manager calls.
#include "tag_types/records.h"
