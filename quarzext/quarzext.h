#pragma once

// Registers the outside objects (stand-ins, schema, settings) with the runtime and loads the
// two libraries below them. Called once at program start.
void quarzext_load();
