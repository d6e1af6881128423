#include "runner/host/interpreter_host.h"

#include "runner/datafile/code_chunks.h"
#include "runner/datafile/string_chunk.h"
#include "runner/platform/runner_options.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/window/window.h"

namespace {

// A code entry of the data file gets its bytecode where the image holds it.
void LoadBytecode(CCode* entry) {
    CodeEntryBytecode view;
    if (!CODE_EntryBytecode(entry->index, &view) || view.size == 0) return;
    auto* buffer = new VMBuffer;
    buffer->size = int32_t(view.size);
    buffer->code = view.code;
    buffer->localCount = view.locals;
    buffer->argumentCount = view.arguments;
    entry->codeBuffer = buffer;
    if (view.name) entry->name = view.name;
    entry->scriptSignature = view.locals;
    entry->arguments = view.arguments;
    entry->codeFlags = (entry->codeFlags & int32_t(0x80000000u)) | int32_t(view.flags & 7);
}

}  // namespace

void InterpreterHost_Install() {
    Interpreter_Install();
    g_InterpreterServices.codeLoadBytecode = LoadBytecode;
    g_InterpreterServices.wadContainsPointer = DataFile_ImageContains;
    g_VMStringTable = [](int32_t index) { return index < 0 ? nullptr : DataFile_StringEntry(uint32_t(index)); };
    g_VMPumpMessages = Window_ProcessMessages;
    g_RunnerTrace = g_RunnerOptions.trace;
    // A VM trace lists each bytecode entry as it runs.
    g_RunnerListCode = g_RunnerOptions.vmTrace;
}
