/*
 * Hands the command line to lk::RunApp and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return lk::RunApp(argc, argv); }
