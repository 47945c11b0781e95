#include "quarzwin1.h"

void quarzwin1_load() {}
