// The nursery: temporary memory for argument text and temporary values, freed as a whole once
// per frame (nursery.cpp tells how it grows).
#pragma once

#include <cstddef>

// Every nursery block is aligned to this: values are placed in the nursery (rvalue.h checks that
// they need no more).
constexpr size_t kNurseryAlignment = 8;

void* Nursery_Alloc(size_t n);
void Nursery_FreeLast(void* p);
void Nursery_Reset();
