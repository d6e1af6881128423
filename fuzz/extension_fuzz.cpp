// Feeds one input to the extension-package reader as a data-file image whose first four bytes
// give the offset of the "EXTN" body (the rest of the image from there). What must hold of any
// bytes: the reader answers without reading outside the image, and every option of what it read
// decodes to a value of its type (or undefined) without leaving anything behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/quiet_streams.h"
#include "runner/extension/extension_package.h"
#include "runner/script/value/rvalue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    const uint32_t offset = uint32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) % uint32_t(size);
    const bool read = EXTN_Load(data, uint32_t(size), data + offset, uint32_t(size - offset));
    if (!read && !Extension_Packages().empty()) std::abort();
    for (size_t p = 0; p < Extension_Packages().size(); ++p) {
        for (const ExtensionOption& option : Extension_Packages()[p].options) {
            RValue value;
            value.InitUndefined();
            Extension_GetOptionValue(int32_t(p), option.name.c_str(), value);
            const uint32_t kind = value.Kind();
            if (kind != VALUE_UNDEFINED && kind != VALUE_BOOL && kind != VALUE_REAL && kind != VALUE_STRING) std::abort();
            value.Free();
        }
        for (const ExtensionFile& file : Extension_Packages()[p].files)
            for (const ExtensionFunction& f : file.functions) Extension_FindFunctionId(f.name.c_str());
    }
    Extension_Clear();
    return 0;
}
