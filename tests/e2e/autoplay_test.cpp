// placeholder, written below
#include <gtest/gtest.h>
