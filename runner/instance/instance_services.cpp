/*
 * Defines the one table of hooks that instance code calls through.
 */
#include "runner/instance/instance_services.h"

InstanceServices g_InstanceServices;
