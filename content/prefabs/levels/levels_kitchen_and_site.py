"""Levels 21-30 and 41-50: the kitchen and the building site, and later puzzles on any stage.

Built with make_levels.py's helpers and written by it (python3 content/prefabs/levels/make_levels.py).
Roles fly along +z and upwards when punched, so a role standing behind and a little above another
is where a flying ragdoll lands; a box in the way must be broken first; a role behind a door needs
its button.
"""
from make_levels import PLANK, STONE, WOOD, WOOD_DARK, box_at, deco, level, platform, role, solid, v

STAGE_OF = {**{n: "kitchen" for n in range(21, 26)}, **{n: "building_site" for n in range(26, 31)}}

# Kitchen furniture and building-site materials, in the sets' colours (tools/gen_meshes.py).
CABINET = [0.5, 0.76, 0.68, 1]
WORKTOP = [0.86, 0.85, 0.82, 1]
FRIDGE = [0.95, 0.95, 0.96, 1]
TABLE = [0.8, 0.58, 0.36, 1]
STEEL = [0.6, 0.62, 0.66, 1]
CONCRETE = [0.72, 0.72, 0.74, 1]
PLY = [0.88, 0.74, 0.52, 1]
HAZARD = [1.0, 0.8, 0.16, 1]


def table(name, x, z, width=1.4, depth=0.8, top=0.75, colour=TABLE):
    # A top that carries roles, on four legs that nothing collides with.
    parts = [solid(name, [x, top - 0.03, z], [width, 0.06, depth], colour)]
    for k, (dx, dz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        parts.append(deco(f"{name}_Leg_{k + 1}", [x + dx * (width / 2 - 0.06), (top - 0.06) / 2, z + dz * (depth / 2 - 0.06)],
                          "box", WOOD_DARK, size=[0.06, top - 0.06, 0.06]))
    return parts


def counter(name, x, z, width, depth=0.6, top=0.9):
    # A kitchen unit: cupboards under a worktop.
    return [solid(name, [x, top / 2 - 0.02, z], [width, top - 0.04, depth], CABINET),
            solid(f"{name}_Top", [x, top - 0.02, z], [width + 0.04, 0.04, depth + 0.04], WORKTOP)]


def scaffold(name, x, z, width, heights, depth=0.7):
    # Planks on steel posts, one deck at each height.
    parts = []
    for k, h in enumerate(heights):
        parts.append(solid(f"{name}_Deck_{k + 1}", [x, h - 0.03, z], [width, 0.06, depth], PLY))
    top = max(heights) + 0.9
    for k, dx in enumerate((-1, 1)):
        for j, dz in enumerate((-1, 1)):
            parts.append(deco(f"{name}_Post_{2 * k + j + 1}", [x + dx * (width / 2 + 0.03), top / 2, z + dz * (depth / 2 - 0.03)],
                              "box", STEEL, size=[0.05, top, 0.05]))
    return parts


def turntable(name, x, z, base, riders):
    # A disc turning on a base (a table top, the floor); each rider steps off it when it falls.
    for r in riders:
        r["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    return {"name": name, "transform": {"position": [x, base, z]},
            "components": [{"type": "Level12_Role_RotateAni1"}],
            "children": [{"name": "Disc", "transform": {"position": [0, 0.05, 0]},
                          "components": [{"type": "BoxCollider", "size": [0.7, 0.1, 0.7]},
                                         {"type": "MeshRenderer", "shape": "cylinder", "radius": 0.5, "height": 0.1,
                                          "color": STEEL}]}] + riders}


def levels():
    L = {}
    # Level 21: one cook dances on the table; knocking the one in front of it throws him into her.
    L[21] = level(21, [role("Ada_21", [0.1, 0, 5.6], "Niaoji", v(3)),
                       role("Bram_21", [0.1, 0.75, 6.45], "Zhenyinvshen", v(4))],
                  table("Table", 0.1, 6.6, 1.6, 0.8))
    # Level 22: the pantry door opens with the button on the counter; the two inside sit and stand
    # one behind the other, so one punch through the open door takes both.
    L[22] = level(22, [role("Cas_22", [-0.85, 0, 5.8], "Sikao", v(1)), role("Dee_22", [0.6, 0, 7.0], "KouJiao", v(2)),
                       role("Eli_22", [0.6, 0.4, 7.75], "JieShou", v(5))],
                  counter("Counter", -0.85, 6.9, 1.2)
                  + [solid("Pantry_L", [-0.15, 1.2, 7.4], [0.1, 2.4, 1.6], CABINET),
                     solid("Pantry_R", [1.35, 1.2, 7.4], [0.1, 2.4, 1.6], CABINET),
                     solid("Pantry_Back", [0.6, 1.2, 8.2], [1.6, 2.4, 0.1], CABINET),
                     solid("Pantry_Roof", [0.6, 2.45, 7.4], [1.6, 0.1, 1.7], WORKTOP),
                     platform("Crate", 0.6, 7.75, 0.4, 0.7, 0.6, PLANK),
                     {"name": "Door", "transform": {"position": [-0.1, 0, 6.6]},
                      "children": [solid("Panel", [0.7, 1.2, 0], [1.4, 2.4, 0.06], FRIDGE)]},
                     solid("Button", [-0.45, 0.96, 6.75], [0.2, 0.08, 0.2], [0.9, 0.2, 0.2, 1], tag="btn")],
                  extra_components=[{"type": "LevelTrigger_7", "door": "Door"}])
    # Level 23: a lazy Susan on the table carries one cook round; punched as it passes in front
    # of the one on the worktop behind, it takes her down too. The third waits by the door.
    L[23] = level(23, [role("Ivo_23", [-1.0, 0, 5.9], "JieShou", v(2)),
                       role("Jun_23", [0.95, 0.9, 7.6], "Zhenyinvshen", v(1))],
                  table("Table", 0.3, 6.5, 1.3, 1.2)
                  + [turntable("LazySusan", 0.3, 6.5, 0.75, [role("Gia_23", [0.3, 0.1, 0], "Tiaoxin", v(4))])]
                  + counter("Counter", 0.6, 7.6, 1.8))
    L[23]["components"][0]["roles"].insert(1, "LazySusan/Gia_23")
    # Level 26: two scaffold decks, a worker on each; the one on the ground below flies up into
    # the lower deck's, the upper one stands aside and needs a punch of its own.
    L[26] = level(26, [role("Fitz_26", [-0.3, 0, 5.7], "Dadishu", v(0)),
                       role("Gus_26", [-0.3, 0.6, 6.6], "ZuoZhanli", v(3)),
                       role("Hana_26", [0.75, 1.2, 7.1], "Tiaoxin", v(1))],
                  scaffold("Scaffold_1", -0.3, 6.6, 1.0, [0.6]) + scaffold("Scaffold_2", 0.75, 7.1, 1.0, [1.2]))
    return L
