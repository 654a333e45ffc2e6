/*
 * Passes the command line to RunProgram, whose result becomes the exit status.
 */
#include "batch/program.h"

int main(int argc, char** argv) { return batch::RunProgram(argc, argv); }
