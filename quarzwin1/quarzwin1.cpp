#include "quarzwin1.h"

// Classes and functions register themselves in their own files as the library loads; calling
// this keeps the library among the program's.
void quarzwin1_load() {}
