// The game's entry point; everything happens in the application layer.
#include "app/entry.h"

int main(int argc, char** argv) { return app::ProgramMain(argc, argv); }
