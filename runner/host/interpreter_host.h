// The bytecode interpreter's place in the runner: its seam, the data file's bytecode and string
// table, the message pump of long loops and the trace option.
#pragma once

void InterpreterHost_Install();
