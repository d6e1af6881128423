/*
 * Defines the two shared globals, starting without an instance module.
 */
#include "runner/script/value/instance_seam.h"

const InstanceSeam* g_InstanceSeam = nullptr;
ManagedObjectLock g_ManagedObjectLock;
