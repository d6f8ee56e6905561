"""The level the scene is written for: level 1's settings and layout. The level curve moves
things for the other levels when the scene loads.
"""
from make_levels import LAYOUTS, settings

LEVEL1 = settings(1)
LAYOUT = LAYOUTS[LEVEL1["layout"]]
PLAYER_SPOT = LAYOUT["player"]
