/*
 * Hands the program's arguments to RunTests and exits with its result.
 */
#include <vogtesting/gui.h>

int main(int argc, char** argv) { return vogtesting::gui::RunTests(argc, argv); }
