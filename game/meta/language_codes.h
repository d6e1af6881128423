// The languages the game has, by code, in the language list's order (which is each flag's frame):
// the list offers the first kOfferedLanguages of them ("RO" follows without a flag of its own),
// and the settings file keeps only one of them.
#pragma once

#include <cstdint>

namespace meta {

inline constexpr const char* kLanguageCodes[] = {"EN", "RU", "ES", "DE", "FR", "IT", "PT", "PL", "CZ",
                                                 "TR", "ZH", "JA", "KO", "TH", "UA", "VI", "HU", "RO"};
inline constexpr int32_t kOfferedLanguages = 17;

}  // namespace meta
