"""The interface's building blocks: rects, labels, panels, buttons and the calls their
clicks make. Every screen of the canvas is put together from these.
"""



def icon_button(name, caption, anchor, pos, sprite, color, on_click, extra=()):
    return {"name": name, "components": [rect(anchor, pos=pos, size=(112, 112)),
                                         {"type": "Image", "sprite": "ui/rounded", "color": list(color)},
                                         {"type": "Button", "onClick": on_click}] + list(extra),
            "children": [{"name": "Icon", "components": [rect((0.5, 0.5), pos=(0, 12), size=(64, 64)),
                                                         {"type": "Image", "sprite": sprite,
                                                          "raycastTarget": False}]},
                         label("Label", caption, (0.5, 0), (0, 18), (112, 28), 20)]}


def rect(anchor_min, anchor_max=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, anchor, pos, size, font_size, color=(1, 1, 1, 1), align="MiddleCenter", bold=True,
          active=True):
    obj = {"name": name, "components": [
        rect(anchor, pos=pos, size=size),
        {"type": "Text", "text": text, "fontSize": font_size, "alignment": align, "bold": bold,
         "color": list(color)}]}
    if not active:
        obj["active"] = False
    return obj


def panel(name, anchor_min, anchor_max, color, children, active=True, pos=(0, 0), size=(0, 0), raycast=True):
    obj = {"name": name, "components": [rect(anchor_min, anchor_max, pos, size),
                                        {"type": "Image", "sprite": "ui/white", "color": list(color),
                                         "raycastTarget": raycast},
                                        {"type": "Panel"}],
           "children": children}
    if not active:
        obj["active"] = False
    return obj


def button(name, text, anchor, pos, size, color, on_click, font_size=30):
    return {"name": name, "components": [
        rect(anchor, pos=pos, size=size),
        {"type": "Image", "sprite": "ui/white", "color": list(color)},
        {"type": "Button", "onClick": on_click}],
        "children": [label("Label", text, (0.5, 0.5), (0, 0), size, font_size)]}


def ui_call(operation, component="UIManager", target="Canvas", argument=None):
    call = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        call["argument"] = argument
    return call


def show(path, shown):
    return ui_call("SetActive", "GameObject", path, "true" if shown else "false")
