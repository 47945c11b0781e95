#include "support/TestEnvironment.h"

// The runtime's tests: nothing above the runtime is loaded.
int main(int argc, char** argv) { return run_tests(argc, argv, {{}, {}, QStringLiteral(QZ_DATAWINDOWS)}); }
