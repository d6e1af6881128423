// The runner's process entry.
#include "runner/host/startup.h"

int main(int argc, char** argv) { return Runner_Main(argc, argv); }
