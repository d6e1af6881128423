#include "runner/datafile/data_file_services.h"

DataFileServices g_DataFileServices;
