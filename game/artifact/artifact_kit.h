// What the artifact stocks share: binding a handler of a buff made in a constructor, and the
// numbers lists the descriptions read.
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

// buff.Handler = the function m::Owner::Handler, bound to that buff (inside a function body).
#define ARTIFACT_HANDLER(buff, Owner, Handler) (buff)[zvs::v<#Handler>] = Method(m::Owner::Handler, (buff).Object())

namespace artifact::kit {

// [a, b, ...] for GetNum, into the fresh array the caller made.
inline zvs::Value Numbers(zvs::Value list, std::initializer_list<zvs::Value> values) {
    for (const zvs::Value& value : values) list.Push(value);
    return list;
}

}  // namespace artifact::kit
