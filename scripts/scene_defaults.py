"""The C++ defaults of the component settings, and the pass that leaves out every stored
value equal to its default.

A scene or template stores only what differs from a default-constructed component, so
a default changed in C++ reaches every object that did not choose its own value. The
defaults come from component_defaults.json beside this file: per component type, each
setting with a plain default (numbers, bools, strings, vectors, enums, empty lists) in
the JSON form scene data uses. References and assets default to none and are not
listed. make_components.py writes the file from the binary's `--describe` output; after a
changed member initialiser, scripts/describe rewrites it and reruns the generators.
"""
import json
import os
import struct

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "component_defaults.json")) as _f:
    DEFAULTS = json.load(_f)


def _f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def _same(stored, default):
    # Equal as the field reads them back: numbers at float precision.
    if isinstance(stored, bool) or isinstance(default, bool):
        return stored is default
    if isinstance(stored, (int, float)) and isinstance(default, (int, float)):
        return _f32(stored) == _f32(default)
    if isinstance(stored, list) and isinstance(default, list):
        return len(stored) == len(default) and all(_same(a, b) for a, b in zip(stored, default))
    return stored == default


def _strip_component(c):
    defaults = DEFAULTS.get(c["type"], {})
    return {k: v for k, v in c.items() if k == "type" or k not in defaults or not _same(v, defaults[k])}


def strip_object(obj):
    """The object description without the component values equal to their defaults.
    A component override changes a template's value and is kept as written."""
    out = dict(obj)
    if "components" in out:
        out["components"] = [_strip_component(c) for c in out["components"]]
    if "children" in out:
        out["children"] = [strip_object(c) for c in out["children"]]
    if "overrides" in out:
        out["overrides"] = [o if "component" in o else strip_object(o) for o in out["overrides"]]
    return out


def strip_scene(scene):
    return dict(scene, objects=[strip_object(o) for o in scene["objects"]])
