/*
 * Sets the template program before run_tests, which receives the program's load and globals-reset
 * functions.
 */
#include "app/globals.h"
#include "quarzext.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv)
{
    TestDatabase::set_template_program(QStringLiteral(QZ_PLANTILLA_DE_PRUEBA));
    return run_tests(argc, argv, {quarzext_load, qz::reset_globals, {}});
}
