"""The C++ defaults of the component settings the generator scripts write, and the
pass that leaves out every stored value equal to its default.

A scene or template stores only what differs from a default-constructed component, so
a default changed in C++ reaches every object that did not choose its own value. The
test ShippedData.ScenesAndTemplatesStoreNoSettingEqualToItsDefault lists any value
this table misses; keep the table in step with the classes' member initialisers.
References and assets default to none and are not listed.
"""
import struct

DEFAULTS = {
    "AI": {"alertTime": 3, "distanceCheck": 0.3, "guyMask": [], "hideDelay": 2, "impostorSearchRange": 8, "movementSpeed": 2.5, "rotationSpeed": 360, "stoppingDistance": 0.5, "stuckCheckTime": 1.5, "survivorSearchRange": 6},
    "AnimateObject": {"move": False, "moveSpeed": 0.5, "range": 0.25, "rotate": False, "rotateSpeed": 90},
    "Animator": {"speed": 1, "unscaledTime": False},
    "Arrow": {"borderSize": 40},
    "AudioSource": {"loop": False, "mute": False, "pitch": 1, "playOnAwake": True, "volume": 1},
    "BoxCollider": {"center": [0, 0, 0], "isTrigger": False, "size": [1, 1, 1]},
    "Button": {"interactable": True, "onClick": []},
    "Camera": {"backgroundColor": [0.19, 0.3, 0.47, 1], "depth": 0, "farClipPlane": 1000, "fieldOfView": 60, "nearClipPlane": 0.3, "orthographic": False, "orthographicSize": 5},
    "CameraFollow": {"lookAt": True, "offsetPosition": [0, 3, -3], "smoothStep": 0.1},
    "Canvas": {"matchWidthOrHeight": 0.5, "referenceResolution": [540, 960], "scaleWithScreenSize": True, "sortingOrder": 0},
    "Cash": {"lerpTime": 4},
    "CharacterController": {"center": [0, 0, 0], "height": 2, "isTrigger": False, "minMoveDistance": 0, "radius": 0.5, "skinWidth": 0.08, "slopeLimit": 45, "stepOffset": 0.3},
    "Click": {"particles": []},
    "Controls": {"aiShowKnife": False, "guysMask": [], "killRange": 1.5, "props": [], "speed": 5},
    "FieldOfView": {"deadBodyMask": [], "edgeDistanceThreshold": 0.5, "edgeResolveIterations": 4, "meshResolution": 1, "obstacleMask": [], "targetMask": [], "viewAngle": 90, "viewRadius": 8},
    "FloatingJoystick": {"deadZone": 0, "handleRange": 1, "radius": 64},
    "Image": {"color": [1, 1, 1, 1], "fillAmount": 1, "fillMethod": "horizontal", "imageType": "simple", "preserveAspect": False, "raycastTarget": True},
    "InputField": {"characterLimit": 0, "interactable": True, "onEndEdit": [], "text": ""},
    "Light": {"color": [1, 1, 1, 1], "intensity": 1, "lightType": "directional", "range": 10},
    "MeshRenderer": {"materials": []},
    "ParticleSystem": {"burstCount": 0, "duration": 5, "emissionRate": 10, "fadeOut": False, "gravityModifier": 0, "loop": True, "maxParticles": 1000, "playOnAwake": True, "randomSeed": 1, "shapeAngle": 25, "simulationSpace": "local", "startColor": [1, 1, 1, 1], "startDelay": 0, "startLifetime": 5, "startSize": 1, "startSpeed": 5, "stopAction": "none"},
    "RectTransform": {"anchorMax": [0.5, 0.5], "anchorMin": [0.5, 0.5], "anchoredPosition": [0, 0], "pivot": [0.5, 0.5], "sizeDelta": [100, 100]},
    "Rigidbody": {"angularDrag": 0.05, "drag": 0, "isKinematic": False, "mass": 1, "useGravity": True},
    "SkinnedMeshRenderer": {"materials": []},
    "Text": {"alignment": "UpperLeft", "bold": False, "color": [0.196, 0.196, 0.196, 1], "font": "default", "fontSize": 14, "raycastTarget": False, "text": ""},
    "UIManager": {"cashLerpTime": 200, "time": 90},
}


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
