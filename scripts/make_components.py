#!/usr/bin/env python3
"""Writes what the component classes' schemas say, from scripts/components.json (the output
of `lookout --describe`, rewritten by scripts/describe):

- scripts/component_defaults.json: per class, each setting with a plain default (numbers,
  bools, strings, vectors, enums, empty lists) in the JSON form scene data uses; the
  generator scripts leave out a stored value equal to it (scene_defaults.py). References
  and assets default to none and are not listed, nor lists with something in them.
- docs/COMPONENTS.md: the field reference, per class each field with its type, kind,
  default and usage, and the operations buttons, animation events and the script call.

The test Describe.CommittedOutputMatchesTheBinary keeps components.json equal to what the
binary prints, and scripts/check_generated keeps these two files equal to what this
script writes from it.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")


def load():
    with open(os.path.join(HERE, "components.json")) as f:
        return json.load(f)


def plain(value):
    """A default the generator scripts can compare a stored value with."""
    if value is None or isinstance(value, dict):
        return False
    if isinstance(value, list):
        return all(isinstance(e, (int, float)) and not isinstance(e, bool) for e in value)
    return True


def defaults(classes):
    out = {}
    for name, c in sorted(classes.items()):
        settings = {f["name"]: f["default"] for f in c["fields"]
                    if f["kind"] == "setting" and plain(f.get("default"))}
        if settings:
            out[name] = dict(sorted(settings.items()))
    return out


def write_defaults(classes):
    lines = [f"  {json.dumps(name)}: {json.dumps(settings)}" for name, settings in defaults(classes).items()]
    with open(os.path.join(HERE, "component_defaults.json"), "w") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")


def usage_text(usage):
    parts = []
    if "scene" in usage:
        parts.append("scene data")
    if "copy" in usage:
        parts.append("copies, pointed into the copy" if "remap" in usage else "copies")
    if "write" in usage:
        parts.append("script reads and writes")
    elif "read" in usage:
        parts.append("script reads")
    return "; ".join(parts)


def shown(field):
    if "default" not in field:
        return ""
    value = field["default"]
    if value is None:
        return "none"
    return "`" + json.dumps(value).replace("|", "\\|") + "`"


def reference(classes):
    out = [
        "# Component reference",
        "",
        "Written by `scripts/make_components.py` from `scripts/components.json`, the output of",
        "`lookout --describe`: edit a class's member initialisers and its `Describe(Schema&)`, then run",
        "`scripts/describe` (docs/ARCHITECTURE.md, \"A new component\"), never this file.",
        "",
        "*Kind*: a **setting** is written by scene data and carried by copies; **state** is what a",
        "running round changes, which the automation script reads and writes, scene data may not",
        "write and a copy takes from the class default; **read-only** values are computed and only",
        "read. *Usage* says who touches the field: scene data, copies (references pointed into the",
        "copy when they name something inside it), the automation script. *Default* is the value",
        "of a default-constructed instance (none for an empty reference or asset); scene data and",
        "templates store only what differs from it. Value types and their JSON are in",
        "docs/SCENES.md.",
        "",
        "| class | fields | operations |",
        "|---|---|---|",
    ]
    for name, c in sorted(classes.items()):
        anchor = name.lower()
        out.append(f"| [{name}](#{anchor}) | {len(c['fields'])} | {len(c['operations'])} |")
    for name, c in sorted(classes.items()):
        out += ["", f"## {name}", ""]
        if c["fields"]:
            out += ["| field | type | kind | default | usage |", "|---|---|---|---|---|"]
            for f in c["fields"]:
                out.append(f"| `{f['name']}` | {f['type']} | {f['kind']} | {shown(f)} | {usage_text(f['usage'])} |")
        else:
            out.append("No fields.")
        if c["operations"]:
            calls = [f"`{o['name']}(text)`" if o.get("argument") == "string" else f"`{o['name']}`"
                     for o in c["operations"]]
            out += ["", "Operations: " + ", ".join(calls) + "."]
    with open(os.path.join(ROOT, "docs", "COMPONENTS.md"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    classes = load()
    write_defaults(classes)
    reference(classes)
