#include "runner/script/mutex.h"

Mutex::Mutex(const char* name) : name_(name ? name : "") {}
