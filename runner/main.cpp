// The runner's process entry.
#include "runner/host/display.h"
#include "runner/host/startup.h"

int main(int argc, char** argv) {
    Display_Install();
    return Runner_Main(argc, argv);
}
