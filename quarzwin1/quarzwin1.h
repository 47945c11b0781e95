#pragma once

// Registers the library's classes and functions with the runtime. Called once when the
// program loads the library.
void quarzwin1_load();
