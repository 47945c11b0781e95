#pragma once

namespace rt {

// How many helper threads a report's read may use besides the thread that reads the database.
// Helpers hold no attachment (a report reads on one: see README.md beside this file), so they
// cost the station's cores, never the server's: as many as leave a core to the window and one
// to the reader (of the cores the process may use), four at most. QZ_AYUDANTES_DE_REPORTES (0 to 16) overrides the default, and
// tests set it to run the same reads on one thread and on several.
class ReadThreads {
public:
    static int helpers();
    // -1 goes back to the default.
    static void set_helpers(int n);
};

} // namespace rt
