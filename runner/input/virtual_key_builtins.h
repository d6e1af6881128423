// virtual_key_add, virtual_key_delete, virtual_key_show and virtual_key_hide over the table.
#pragma once

// Registers the four (the device family's registrar calls it in its place).
void VirtualKeys_RegisterBuiltins();
