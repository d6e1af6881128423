#!/usr/bin/env python3
"""Writes game/objects.h from content/objects.json: one ObjectType constant per object type of the
game, named as the object and holding its index, so that game code names an object once and the
index lives in the content alone. Run by the build (game/CMakeLists.txt).

  objects_header.py <objects.json> <objects.h>
"""
import json
import sys


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        objects = json.load(f)["objects"]
    lines = [
        "// The game's object types by name, each an ObjectType holding its index in the object table.",
        "// Made by the build from content/objects.json (tools/content/objects_header.py): edit that file.",
        "#pragma once",
        "",
        '#include "runner/script/game_api/game_api.h"',
        "",
        "namespace objects {",
        "",
    ]
    seen = set()
    for entry in sorted(objects, key=lambda o: o["index"]):
        name, index = entry["name"], int(entry["index"])
        if not name.isidentifier() or name in seen:
            sys.exit(f"{source}: object {index} has a name that is no identifier or is taken twice: {name!r}")
        seen.add(name)
        lines.append(f"inline constexpr zvs::ObjectType {name}{{{index}}};")
    lines += ["", "}  // namespace objects", ""]
    text = "\n".join(lines)
    # Written only when it changes, so that an edit elsewhere in objects.json rebuilds no game code.
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
