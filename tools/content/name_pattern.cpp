#include "tools/content/name_pattern.h"

#include "tools/content/content_numbers.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace name_pattern_cpp {

std::string Reason(int error) {
    PCRE2_UCHAR text[256];
    return pcre2_get_error_message(error, text, sizeof text) < 0 ? "error " + std::to_string(error) : reinterpret_cast<const char*>(text);
}

pcre2_code* Code(const std::shared_ptr<void>& code) { return static_cast<pcre2_code*>(code.get()); }

// The work one match may take. A name is a few dozen characters: a rule that needs more than this
// on one backtracks without end, and the library's own limit (ten million) let a rule just under
// it take seconds over the kit's names. Just under this one, a rule takes about a fifth of a
// second over twelve hundred names.
constexpr uint32_t kMatchLimit = 10000;
constexpr uint32_t kDepthLimit = 2000;

pcre2_match_context* Limits() {
    static pcre2_match_context* const context = [] {
        pcre2_match_context* made = pcre2_match_context_create(nullptr);
        if (made) {
            pcre2_set_match_limit(made, kMatchLimit);
            pcre2_set_depth_limit(made, kDepthLimit);
        }
        return made;
    }();
    return context;
}

}  // namespace name_pattern_cpp

using namespace name_pattern_cpp;

NamePattern::NamePattern(const std::string& pattern) : pattern_(pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    if (!code) throw std::invalid_argument(Reason(error) + " at offset " + std::to_string(offset));
    code_ = std::shared_ptr<void>(code, [](void* p) { pcre2_code_free(static_cast<pcre2_code*>(p)); });
}

bool NamePattern::Search(std::string_view text) const {
    const std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> match(pcre2_match_data_create_from_pattern(Code(code_), nullptr),
                                                                               pcre2_match_data_free);
    if (!match) throw std::runtime_error("no memory to match '" + ContentQuote(pattern_) + "'");
    const int found = pcre2_match(Code(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, match.get(), Limits());
    if (found >= 0) return true;
    if (found == PCRE2_ERROR_NOMATCH) return false;
    throw std::runtime_error("on '" + ContentQuote(text) + "': " + Reason(found));
}
