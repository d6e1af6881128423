// Two sequences (a run's lines, its frame hashes) compared element by element. A failure names
// where they first part and what each holds there, on one line: a vector of thousands printed
// whole says nothing that a reader of a cut log can find.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace test_support {

template <typename A, typename B>
::testing::AssertionResult SameSequence(const A& a, const B& b) {
    const size_t common = std::min(a.size(), b.size());
    size_t at = 0;
    while (at < common && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return ::testing::AssertionSuccess();
    auto shown = [](const auto& sequence, size_t i) {
        if (i >= sequence.size()) return std::string("(its end)");
        std::string text = ::testing::PrintToString(sequence[i]);
        return text.size() > 70 ? text.substr(0, 67) + "..." : text;
    };
    auto failure = ::testing::AssertionFailure();
    failure << "they part at [" << at << "] of " << a.size() << " and " << b.size() << ": " << shown(a, at) << " against "
            << shown(b, at);
    if (at > 0) failure << ", after " << shown(a, at - 1);
    return failure;
}

}  // namespace test_support
