// Read-only viewing.
#include "store/files/read_only.h"

bool ReadOnlyView = false;
