#pragma once

// Readies the library when the program loads it; its classes and functions have registered
// themselves by then.
void quarzwin1_load();
