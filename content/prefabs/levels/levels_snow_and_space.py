"""Levels 31-40 and 51-60: the snow field and the space station, and later puzzles on any stage.

Built with make_levels.py's helpers and written by it (python3 content/prefabs/levels/make_levels.py).
Roles fly along +z and upwards when punched, so a role standing behind and a little above another
is where a flying ragdoll lands. The station's levels with a LowGravity pull let a struck role
drift far and high, so there the next role stands further up; a ShuttleProp carries a moving
target; a SlidingDoorTrigger slides a hatch or a shutter off a role that it hides.
"""
from make_levels import PLANK, STONE, WOOD, WOOD_DARK, box_at, deco, level, platform, role, solid, v

STAGE_OF = {**{n: "snow" for n in range(31, 36)}, **{n: "space" for n in range(36, 41)}}

# The sets' materials (tools/gen_meshes.py's palette).
SNOW = [0.93, 0.95, 0.99, 1]
ICE = [0.66, 0.85, 0.96, 1]
HULL = [0.8, 0.82, 0.87, 1]
HULL_DARK = [0.42, 0.46, 0.54, 1]
HAZARD = [1.0, 0.78, 0.16, 1]
STEEL = [0.6, 0.62, 0.66, 1]
RED_BUTTON = [0.9, 0.2, 0.2, 1]

LOW_GRAVITY = {"type": "LowGravity", "gravity": [0, -2.0, 0]}


def snow_bank(name, x, z, top, width=1.2, depth=0.8):
    return solid(name, [x, top / 2, z], [width, top, depth], SNOW)


def crate(name, x, z, top, width=0.9, depth=0.9, base=0.0):
    # A station's cargo crate: something to stand on, a band round it.
    return [solid(name, [x, base + (top - base) / 2, z], [width, top - base, depth], HULL_DARK),
            deco(f"{name}_Band", [x, base + (top - base) * 0.5, z], "box", HAZARD,
                 size=[width + 0.02, 0.08, depth + 0.02])]


def levels():
    return {}
