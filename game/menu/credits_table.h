// The credit table the credits screen and the ending's roll share: role headings (keys of the
// "Game" sheet) and the names under each, with the address a name opens (null: none). The names
// and addresses are placeholders of our own.
#pragma once

namespace menu::credits {

constexpr const char* kDeveloper = "https://example.org/qazo/developer";
constexpr const char* kPartner = "https://example.org/qazo/partner";
// A credited name and the address it opens (null: none).
struct Credit {
    const char* name;
    const char* link;
};
struct Role {
    const char* key;
    Credit names[6];
};
constexpr Role kRoles[] = {
    {"Gamedesign", {{"Qazo Team", kDeveloper}, {"A. Partner", kPartner}}},
    {"Code", {{"A. Partner", kPartner}}},
    {"Art", {{"Qazo Team", kDeveloper}, {"B. Painter (Cards)", "https://example.org/qazo/painter"}}},
    {"Sound", {{"C. Composer", "https://example.org/qazo/composer"}}},
    {"PublishedBy", {{"D. Publisher", "https://example.org/qazo/publisher"}, {"E. Regional Publisher", "https://example.org/qazo/regional"}}},
    {"Design", {{"F. Designer", "https://example.org/qazo/designer"}}},
    {"BestTester", {{"G. Tester", nullptr}}},
    {"CoolBoys", {{"H. Friend", nullptr}, {"I. Friend", nullptr}, {"J. Friend", nullptr}, {"K. Friend", nullptr},
                  {"L. Friend", nullptr}, {"M. Friend", nullptr}}},
};

}  // namespace menu::credits
