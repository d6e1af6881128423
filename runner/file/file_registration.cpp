/*
 * Builds the file family's rows for the function table and hands them to Builtins_Register. Rows
 * with a null routine are filled from a map that File_ProvideRoutine writes, or else with a
 * placeholder that raises a script error. A provider therefore has to call before
 * File_RegisterFunctions runs, because a routine given later changes the map and not the rows
 * already registered. File_Install registers nothing itself: it stores the registration function
 * in g_Registrar_File and runs two further installers.
 */
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "runner/file/ds_map_secure.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/json_convert.h"
#include "runner/file/zip_builtins.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"

namespace file_registration {

// The map is built at the first call, so a provider that runs during static initialisation finds
// it ready whatever the order of the source files.
std::map<std::string, BuiltinRoutine>& Provided() {
    static std::map<std::string, BuiltinRoutine> provided;
    return provided;
}

// A name whose routine a higher layer has not provided keeps its place and says so when called.
BUILTIN(NotProvided) {
    // Set ahead of the error, so the result holds -1 whether or not the error call returns.
    result.SetReal(-1);
    // One placeholder serves every unfilled row, so the name has to come from the built-in being
    // called.
    Script_RuntimeError("%s :: not available", BuiltinEntry_GetName(g_CurrentBuiltin));
}

}  // namespace file_registration

void File_ProvideRoutine(const char* name, BuiltinRoutine routine) {
    // The name is copied into the map, and a second routine for the same name replaces the first.
    // A null routine is stored as well, but registration treats it as not provided.
    if (name) file_registration::Provided()[name] = routine;
}

void File_RegisterFunctions() {
    // Both resets come first, so a repeated registration does not carry over open files or a
    // running search.
    FileTables_Reset();
    FileFind_Reset();
    // The order fixes each built-in's function index. The HTTP client is the host's: it provides
    // those routines (a null routine here).
    static constexpr BuiltinFunctionEntry kEntries[] = {
        {"file_text_open_read", F_FileTextOpenRead, 1},
        {"file_text_open_write", F_FileTextOpenWrite, 1},
        {"file_text_open_append", F_FileTextOpenAppend, 1},
        {"file_text_open_from_string", F_FileTextOpenFromString, 1},
        {"file_text_close", F_FileTextClose, 1},
        {"file_text_read_string", F_FileTextReadString, 1},
        {"file_text_read_real", F_FileTextReadReal, 1},
        {"file_text_readln", F_FileTextReadln, 1},
        {"file_text_eof", F_FileTextEof, 1},
        {"file_text_eoln", F_FileTextEoln, 1},
        {"file_text_write_string", F_FileTextWriteString, 2},
        {"file_text_write_real", F_FileTextWriteReal, 2},
        {"file_text_writeln", F_FileTextWriteln, 1},
        {"file_bin_open", F_FileBinOpen, 2},
        {"file_bin_rewrite", F_FileBinRewrite, 1},
        {"file_bin_close", F_FileBinClose, 1},
        {"file_bin_position", F_FileBinPosition, 1},
        {"file_bin_size", F_FileBinSize, 1},
        {"file_bin_seek", F_FileBinSeek, 2},
        {"file_bin_read_byte", F_FileBinReadByte, 1},
        {"file_bin_write_byte", F_FileBinWriteByte, 2},
        {"file_exists", F_FileExists, 1},
        {"file_delete", F_FileDelete, 1},
        {"file_rename", F_FileRename, 2},
        {"file_copy", F_FileCopy, 2},
        {"directory_exists", F_DirectoryExists, 1},
        {"directory_create", F_DirectoryCreate, 1},
        {"directory_destroy", F_DirectoryDestroy, 1},
        {"file_find_first", F_FileFindFirst, 2},
        {"file_find_next", F_FileFindNext, 0},
        {"file_find_close", F_FileFindClose, 0},
        {"file_attributes", F_FileAttributes, 2},
        {"file_name_free", F_FileNameFree, 1},
        {"filename_name", F_FilenameName, 1},
        {"filename_path", F_FilenamePath, 1},
        {"filename_dir", F_FilenameDir, 1},
        {"filename_drive", F_FilenameDrive, 1},
        {"filename_ext", F_FilenameExt, 1},
        {"filename_change_ext", F_FilenameChangeExt, 2},
        {"parameter_count", F_ParameterCount, 0},
        {"parameter_string", F_ParameterString, 1},
        {"environment_get_variable", F_EnvironmentGetVariable, 1},
        {"ini_open", F_IniOpen, 1},
        {"ini_open_from_string", F_IniOpenFromString, 1},
        {"ini_close", F_IniClose, 0},
        {"ini_read_string", F_IniReadString, 3},
        {"ini_read_real", F_IniReadReal, 3},
        {"ini_write_string", F_IniWriteString, 3},
        {"ini_write_real", F_IniWriteReal, 3},
        {"ini_key_exists", F_IniKeyExists, 2},
        {"ini_section_exists", F_IniSectionExists, 1},
        {"ini_key_delete", F_IniKeyDelete, 2},
        {"ini_section_delete", F_IniSectionDelete, 1},
        {"http_get", nullptr, 1},
        {"http_get_file", nullptr, 2},
        {"http_post_string", nullptr, 2},
        {"http_request", nullptr, 4},
        {"http_get_request_crossorigin", nullptr, 0},
        {"http_set_request_crossorigin", nullptr, 1},
        {"json_stringify", F_JsonStringify, -1},
        {"json_parse", F_JsonParse, 1},
        {"json_encode", F_JsonEncode, -1},
        {"json_decode", F_JsonDecode, 1},
        {"zip_create", F_ZipCreate, -1},
        {"zip_add_file", F_ZipAddFile, 3},
        {"zip_save", F_ZipSave, 2},
        {"zip_unzip", F_ZipUnzip, 2},
        {"zip_unzip_async", F_ZipUnzipAsync, 2},
        {"load_csv", F_LoadCsv, 1},
    };
    // The constant table cannot be changed, so its null routines are filled in a copy.
    std::vector<BuiltinFunctionEntry> rows(std::begin(kEntries), std::end(kEntries));
    for (BuiltinFunctionEntry& row : rows) {
        // A row with its own routine is left alone: a routine provided for "file_exists" would
        // stay in the map without being used.
        if (row.routine) continue;
        // Looking up with find adds no empty entry for a missing name. If only "http_get" was
        // provided, that row gets its routine and "http_get_file" gets the placeholder.
        const auto found = file_registration::Provided().find(row.name);
        row.routine = found != file_registration::Provided().end() && found->second ? found->second
                                                                                   : file_registration::NotProvided;
    }
    // No row is dropped for lack of a routine, so the indexes are the same with or without a
    // provider. A row inserted in the middle would shift the index of each one after it.
    Builtins_Register(rows);
}

void File_Install() {
    // Only the pointer is stored here, which leaves time for providers to call before the slot is
    // run.
    g_Registrar_File = File_RegisterFunctions;
    DsMapSecure_Install();
    JsonDs_InstallTables();
}
