// PENDING: loading and saving the data files.
#include "store/datafiles.h"
void LoadDataFiles() {}
void SaveDataFiles() {}
