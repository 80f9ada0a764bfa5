"""Levels 21-30 and 41-50: the kitchen and the building site, and later puzzles on any stage.

Built with make_levels.py's helpers and written by it (python3 content/prefabs/levels/make_levels.py).
Roles fly along +z and upwards when punched, so a role standing behind and a little above another
is where a flying ragdoll lands; a box in the way must be broken first; a role behind a door needs
its button.
"""
from make_levels import (PLANK, STONE, WOOD, WOOD_DARK, box_at, deco, framing_camera, level, platform, role, role_spots,
                         solid, v)


def rider(r):
    # A role on a moving prop steps off it when it falls, instead of being carried on.
    r["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    return r

STAGE_OF = {**{n: "kitchen" for n in range(21, 26)}, **{n: "building_site" for n in range(26, 31)},
            41: "park", 42: "city", 43: "kitchen", 44: "building_site", 45: "gym", 46: "beach", 47: "building_site",
            48: "kitchen", 49: "city", 50: "park"}

# Kitchen furniture and building-site materials, in the sets' colours (tools/gen_meshes.py).
CABINET = [0.5, 0.76, 0.68, 1]
WORKTOP = [0.86, 0.85, 0.82, 1]
FRIDGE = [0.95, 0.95, 0.96, 1]
TABLE = [0.8, 0.58, 0.36, 1]
STEEL = [0.6, 0.62, 0.66, 1]
CONCRETE = [0.5, 0.5, 0.53, 1]
PLY = [0.88, 0.74, 0.52, 1]
HAZARD = [1.0, 0.8, 0.16, 1]
BARK = [0.5, 0.34, 0.22, 1]
SAND = [0.92, 0.8, 0.56, 1]
MAT_BLUE = [0.24, 0.46, 0.8, 1]
BENCH = [0.62, 0.42, 0.26, 1]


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
    return {"name": name, "transform": {"position": [x, base, z]},
            "components": [{"type": "Level12_Role_RotateAni1"}],
            "children": [{"name": "Disc", "transform": {"position": [0, 0.05, 0]},
                          "components": [{"type": "BoxCollider", "size": [0.7, 0.1, 0.7]},
                                         {"type": "MeshRenderer", "shape": "cylinder", "radius": 0.5, "height": 0.1,
                                          "color": STEEL}]}] + riders}


def hook(name, x, z, travel, seconds, hanger, bar_height=2.22, top=4.6):
    # A crane hook running along the jib with a worker hanging from its bar by the hands.
    steel = [0.55, 0.58, 0.62, 1]
    out = {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": [travel, 0, 0], "seconds": seconds}],
            "children": [solid("Bar", [0, bar_height, 0], [0.9, 0.05, 0.05], steel),
                         deco("Sling_L", [-0.3, bar_height + 0.2, 0], "box", steel, rotation=[0, 0, -56], size=[0.03, 0.72, 0.03]),
                         deco("Sling_R", [0.3, bar_height + 0.2, 0], "box", steel, rotation=[0, 0, 56], size=[0.03, 0.72, 0.03]),
                         deco("Block", [0, bar_height + 0.45, 0], "box", HAZARD, size=[0.2, 0.2, 0.12]),
                         deco("Cable", [0, (bar_height + 0.55 + top) / 2, 0], "box", [0.2, 0.16, 0.14, 1],
                              size=[0.03, top - bar_height - 0.55, 0.03]),
                         rider(hanger)]}
    # The hands close round the bar: a rig's hands hang 2.22 above its feet.
    if bar_height != 2.22:
        out["children"][-1]["transform"]["position"][1] = round(bar_height - 2.22, 3)
    return out


def fridge(name, x, z, height=1.6, width=0.8, depth=0.7):
    return [solid(name, [x, height / 2, z], [width, height, depth], FRIDGE),
            deco(f"{name}_Handle", [x - width / 2 + 0.08, height * 0.62, z - depth / 2 - 0.02], "box", STEEL,
                 size=[0.04, 0.4, 0.04]),
            deco(f"{name}_Seam", [x, height * 0.7, z - depth / 2 - 0.005], "box", STEEL, size=[width, 0.02, 0.01])]


def pipe(name, x, y, z, length=1.4, radius=0.35):
    # A concrete pipe lying across the view, centred at y; roles stand on the box inside its top.
    return {"name": name, "transform": {"position": [x, y, z]},
            "components": [{"type": "BoxCollider", "size": [length, radius * 2, radius * 1.2]}],
            "children": [{"name": "Look", "transform": {"rotation": [0, 0, 90]},
                          "components": [{"type": "MeshRenderer", "shape": "cylinder", "radius": radius, "height": length,
                                          "color": CONCRETE}]}]}


def stump(name, x, z, top, radius=0.32):
    # A tree stump to stand on: drawn round, standing on the box inside it.
    return {"name": name, "transform": {"position": [x, top / 2, z]},
            "components": [{"type": "BoxCollider", "size": [radius * 1.5, top, radius * 1.5]}],
            "children": [{"name": "Look", "components": [{"type": "MeshRenderer", "shape": "cylinder", "radius": radius,
                                                          "height": top, "color": BARK}]},
                         {"name": "Rings", "transform": {"position": [0, top / 2 + 0.005, 0]},
                          "components": [{"type": "MeshRenderer", "shape": "cylinder", "radius": radius * 0.85,
                                          "height": 0.01, "color": WOOD}]}]}


def cradle(name, x, z, rise, seconds, rider_role, width=1.0):
    # A window cleaner's cradle going up the front of a building and down again.
    return {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": [0, rise, 0], "seconds": seconds}],
            "children": [solid("Cradle_Floor", [0, 0.05, 0], [width, 0.1, 0.6], STEEL),
                         deco("Cradle_Rail", [0, 0.95, -0.28], "box", STEEL, size=[width, 0.04, 0.04]),
                         deco("Cradle_Rope_L", [-width / 2, 2.5, 0], "box", [0.2, 0.16, 0.14, 1], size=[0.02, 5.0, 0.02]),
                         deco("Cradle_Rope_R", [width / 2, 2.5, 0], "box", [0.2, 0.16, 0.14, 1], size=[0.02, 5.0, 0.02]),
                         rider(rider_role)]}


def trolley(name, x, z, travel, seconds, rider_role):
    # A serving trolley pushed to and fro across the kitchen, someone riding it.
    return {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": [travel, 0, 0], "seconds": seconds}],
            "children": [solid("Trolley_Top", [0, 0.47, 0], [0.8, 0.06, 0.55], STEEL),
                         deco("Trolley_Shelf", [0, 0.18, 0], "box", STEEL, size=[0.8, 0.04, 0.55]),
                         deco("Trolley_Leg_1", [-0.37, 0.23, -0.25], "box", STEEL, size=[0.03, 0.46, 0.03]),
                         deco("Trolley_Leg_2", [0.37, 0.23, -0.25], "box", STEEL, size=[0.03, 0.46, 0.03]),
                         deco("Trolley_Leg_3", [-0.37, 0.23, 0.25], "box", STEEL, size=[0.03, 0.46, 0.03]),
                         deco("Trolley_Leg_4", [0.37, 0.23, 0.25], "box", STEEL, size=[0.03, 0.46, 0.03]),
                         rider(rider_role)]}


def monkey_bars(x, z, height):
    # A bar between two ladders for a role hanging by the hands.
    return [solid("MonkeyBar", [x, height, z], [1.3, 0.05, 0.05], STEEL),
            deco("Ladder_L", [x - 0.62, height / 2, z], "box", [0.2, 0.55, 0.85, 1], size=[0.06, height, 0.3]),
            deco("Ladder_R", [x + 0.62, height / 2, z], "box", [0.2, 0.55, 0.85, 1], size=[0.06, height, 0.3])]


def frame_also(lv, spots):
    # The camera frames the roles where they are placed; a moving prop carries them (and its own
    # rigging) further, so the places it reaches are framed too: (x, y, z, reach) as role_spots.
    pos, euler = framing_camera(role_spots(lv["children"]) + spots)
    lv["components"][0]["CameraPostion"] = pos
    lv["components"][0]["CameraEularRotation"] = euler


def levels():
    L = {}
    # Level 21: one cook dances on the table; knocking the one in front of it throws him into her.
    L[21] = level(21, [role("Ada_21", [0.1, 0, 5.6], "Niaoji", v(3)),
                       role("Bram_21", [0.1, 0.75, 6.45], "Zhenyinvshen", v(4))],
                  table("Table", 0.1, 6.6, 1.6, 0.8))
    # Level 22: the pantry door opens with the button on the counter; the two inside sit and stand
    # one behind the other, so one punch through the open door takes both.
    L[22] = level(22, [role("Cas_22", [-0.85, 0, 5.8], "Sikao", v(1)), role("Dee_22", [0.6, 0, 7.15], "KouJiao", v(2)),
                       role("Eli_22", [0.6, 0.4, 7.75], "JieShou", v(5))],
                  counter("Counter", -0.85, 6.9, 1.2)
                  # The door stands clear of the sitting cook's feet, and reads as a door: wood with a knob.
                  + [solid("Pantry_L", [-0.15, 1.2, 7.25], [0.1, 2.4, 1.9], CABINET),
                     solid("Pantry_R", [1.35, 1.2, 7.25], [0.1, 2.4, 1.9], CABINET),
                     solid("Pantry_Back", [0.6, 1.2, 8.2], [1.6, 2.4, 0.1], CABINET),
                     solid("Pantry_Roof", [0.6, 2.45, 7.25], [1.6, 0.1, 2.0], WORKTOP),
                     platform("Crate", 0.6, 7.75, 0.4, 0.7, 0.6, PLANK),
                     {"name": "Door", "transform": {"position": [-0.1, 0, 6.3]},
                      "children": [solid("Panel", [0.7, 1.2, 0], [1.4, 2.4, 0.06], TABLE),
                                   deco("Knob", [1.25, 1.05, -0.05], "sphere", STEEL, radius=0.05)]},
                     solid("Button", [-0.45, 0.96, 6.75], [0.2, 0.08, 0.2], [0.9, 0.2, 0.2, 1], tag="btn")],
                  extra_components=[{"type": "LevelTrigger_7", "door": "Door"}])
    # Level 23: a lazy Susan on the table carries one cook round; punched as it passes in front
    # of the one on the worktop behind, it takes her down too. The third waits by the door.
    L[23] = level(23, [role("Ivo_23", [-1.0, 0, 5.9], "JieShou", v(2)),
                       role("Jun_23", [0.95, 0.9, 7.6], "Zhenyinvshen", v(1))],
                  table("Table", 0.3, 6.5, 1.3, 1.2)
                  + [turntable("LazySusan", 0.3, 6.5, 0.75, [rider(role("Gia_23", [0.3, 0.1, 0], "Tiaoxin", v(4)))])]
                  + counter("Counter", 0.6, 7.6, 1.8))
    L[23]["components"][0]["roles"].insert(1, "LazySusan/Gia_23")
    # Level 24: two cooks side by side; the one in front of the fridge flies up into the one
    # sitting on top of it.
    L[24] = level(24, [role("Kit_24", [-0.5, 0, 5.8], "Bangqiu", v(0)), role("Lou_24", [0.45, 0, 6.0], "Tiaoxin", v(2)),
                       role("Mo_24", [0.45, 1.4, 6.75], "KouJiao", v(3))],
                  fridge("Fridge", 0.45, 6.8, 1.4) + counter("Counter", -0.7, 7.0, 1.0))
    # Level 25: the chef spins in the middle of the kitchen with a box at his feet; the cook on
    # the island behind him falls only to a spinning chef sent flying, the two at the sides each
    # need their own punch, one of them half behind a crate.
    L[25] = level(25, [role("Nat_25", [0, 0, 6.0], "Xuanzhuan", v(1),
                            extra_components=[{"type": "Level11_Role_RotateAni"}]),
                       role("Oli_25", [0, 0.9, 6.75], "Zhenyinvshen", v(4)),
                       role("Pip_25", [-1.15, 0, 5.7], "Niaoji", v(5)), role("Quy_25", [1.1, 0, 6.6], "Sikao", v(2))],
                  counter("Island", 0, 6.9, 1.4, 0.7) + [box_at("Box_1", [0.85, 0.28, 6.0])])
    # Level 26: two scaffold decks, a worker on each; the one on the ground below flies up into
    # the lower deck's, the upper one stands aside and needs a punch of its own.
    L[26] = level(26, [role("Fitz_26", [-0.3, 0, 5.7], "Dadishu", v(0)),
                       role("Gus_26", [-0.3, 0.6, 6.6], "ZuoZhanli", v(3)),
                       role("Hana_26", [0.75, 1.2, 7.1], "Tiaoxin", v(1))],
                  scaffold("Scaffold_1", -0.3, 6.6, 1.0, [0.6]) + scaffold("Scaffold_2", 0.75, 7.1, 1.0, [1.2]))
    # Level 27: a worker hangs from the crane hook as it runs to and fro; sent flying as it passes
    # in front of the one on the pallet of bricks, it takes him down too.
    L[27] = level(27, [role("Ivy_27", [-1.0, 0, 5.7], "Bangqiu", v(2)), role("Jax_27", [0.6, 0.45, 7.3], "ZuoZhanli", v(4))],
                  [hook("Hook", -0.4, 6.4, 1.3, 2.2, role("Kai_27", [0, 0, 0], "Diao", v(1))),
                   platform("Bricks", 0.6, 7.3, 0.45, 0.9, 0.8, [0.66, 0.34, 0.26, 1])])
    L[27]["components"][0]["roles"].insert(1, "Hook/Kai_27")
    # Level 28: the hoist rides up the mast and down again; at the top its rider is level with
    # the worker on the scaffold deck behind it, a little to the side.
    hoist = {"name": "Hoist", "transform": {"position": [-0.2, 0, 6.3]},
             "components": [{"type": "ShuttleProp", "offset": [0, 1.0, 0], "seconds": 2.5}],
             "children": [solid("Cage_Floor", [0, 0.05, 0], [0.9, 0.1, 0.8], HAZARD),
                          deco("Cage_Rail", [0, 1.05, -0.38], "box", HAZARD, size=[0.9, 0.05, 0.05]),
                          deco("Cage_Post_L", [-0.43, 0.55, -0.38], "box", HAZARD, size=[0.05, 1.0, 0.05]),
                          deco("Cage_Post_R", [0.43, 0.55, -0.38], "box", HAZARD, size=[0.05, 1.0, 0.05]),
                          rider(role("Nia_28", [0, 0.1, 0.05], "JieShou", v(3)))]}
    L[28] = level(28, [role("Lex_28", [0.95, 0, 5.8], "Dadishu", v(5)), role("Mae_28", [0.3, 1.2, 7.1], "Tiaoxin", v(1))],
                  [hoist, deco("Mast", [-0.7, 1.6, 6.6], "box", STEEL, size=[0.1, 3.2, 0.1])]
                  + scaffold("Scaffold", 0.1, 7.1, 1.5, [1.2]))
    L[28]["components"][0]["roles"].insert(0, "Hoist/Nia_28")
    # Level 29: a break on the concrete pipes: one hops from foot to foot on the pipe in front, one stands on a
    # board across the stack behind; a punch from below sends the first up into the second.
    L[29] = level(29, [role("Oz_29", [0.05, 0.7, 6.2], "Niaoji", v(4)), role("Pat_29", [0.05, 1.33, 6.72], "ZuoZuoGoushou", v(2))],
                  [pipe("Pipe_1", 0.05, 0.35, 6.2), pipe("Pipe_2", -0.35, 0.35, 6.95), pipe("Pipe_3", 0.45, 0.35, 6.95),
                   pipe("Pipe_4", 0.05, 0.924, 6.95), solid("Board", [0.05, 1.304, 6.95], [1.3, 0.05, 0.75], PLY)])
    # Level 30: the site gate opens with the button on the hoarding; the two in the yard stand one
    # behind the other, the far one's head showing over the hoarding. In front of the left
    # hoarding a worker rides the crane hook to and fro.
    L[30] = level(30, [role("Tam_30", [1.35, 0, 5.8], "Sikao", v(3)), role("Rio_30", [0.05, 0, 7.5], "Idle", v(5)),
                       role("Sol_30", [0.05, 0.8, 8.25], "Tiaoxin", v(0))],
                  [solid("Hoarding_L", [-1.15, 1.2, 6.9], [1.3, 2.4, 0.08], PLY),
                   solid("Hoarding_R", [1.25, 1.2, 6.9], [1.5, 2.4, 0.08], PLY),
                   {"name": "Gate", "transform": {"position": [-0.5, 0, 6.9]},
                    "children": [solid("Panel", [0.5, 1.2, 0], [1.0, 2.4, 0.06], HAZARD)]},
                   solid("Button", [0.8, 1.2, 6.83], [0.2, 0.2, 0.06], [0.9, 0.2, 0.2, 1], tag="btn"),
                   platform("Pallets", 0.05, 8.25, 0.8, 1.0, 0.8, PLANK),
                   hook("Hook", -1.55, 6.2, 0.8, 2.6, role("Uli_30", [0, 0, 0], "Diao", v(2)))],
                  extra_components=[{"type": "LevelTrigger_18", "door": "Gate"}])
    L[30]["components"][0]["roles"].insert(1, "Hook/Uli_30")
    # Level 41, the park: two stumps, the low one in front; its role flies into the one on the
    # high stump, the one in the grass at the side stands alone.
    L[41] = level(41, [role("Ari_41", [-0.2, 0.35, 5.9], "Tiaoxin", v(2)), role("Bex_41", [-0.2, 0.8, 6.65], "JinjiDuli", v(4)),
                       role("Cy_41", [0.95, 0, 6.2], "Sikao", v(1))],
                  [stump("Stump_1", -0.2, 5.9, 0.35), stump("Stump_2", -0.2, 6.65, 0.8, 0.36)])
    # Level 42, the city: a window cleaner's cradle rises up the shop front past the one on the
    # balcony; the one at the door behind a crate has to be reached past it.
    L[42] = level(42, [role("Dov_42", [0.9, 0, 5.9], "JieShou", v(3)), role("Eda_42", [-0.65, 1.5, 7.25], "Zhenyinvshen", v(5))],
                  [cradle("Cradle", 0.0, 6.5, 1.3, 2.4, role("Fin_42", [0, 0.1, 0.05], "Sikao", v(0))),
                   solid("ShopFront", [0, 2.2, 7.8], [3.2, 4.4, 0.2], [0.84, 0.48, 0.36, 1]),
                   deco("ShopWindow", [0.55, 1.0, 7.69], "box", [0.62, 0.84, 0.98, 1], size=[1.1, 1.0, 0.02]),
                   deco("ShopDoor", [1.35, 0.9, 7.69], "box", [0.36, 0.3, 0.28, 1], size=[0.6, 1.8, 0.02]),
                   deco("Awning", [0.8, 2.1, 7.55], "box", [0.12, 0.66, 0.68, 1], rotation=[20, 0, 0], size=[2.0, 0.04, 0.5]),
                   solid("Balcony", [-0.65, 1.45, 7.35], [1.1, 0.1, 0.7], CONCRETE),
                   deco("Balcony_Rail", [-0.65, 1.95, 7.02], "box", STEEL, size=[1.1, 0.04, 0.04]),
                   box_at("Box_1", [0.9, 0.28, 5.3])])
    L[42]["components"][0]["roles"].insert(0, "Cradle/Fin_42")
    # Level 43, the kitchen: two lazy Susans turning side by side, a cook on the worktop between
    # them behind; either rider can reach her when it passes the middle.
    L[43] = level(43, [role("Gil_43", [0.0, 0.9, 7.35], "ZuoZuoGoushou", v(2))],
                  table("Table_L", -0.6, 6.4, 1.0, 1.0) + table("Table_R", 0.6, 6.4, 1.0, 1.0)
                  + [turntable("LazySusan_L", -0.6, 6.4, 0.75, [rider(role("Hub_43", [0.22, 0.1, 0], "Tiaoxin", v(4)))]),
                     turntable("LazySusan_R", 0.6, 6.4, 0.75, [rider(role("Ina_43", [-0.22, 0.1, 0], "Niaoji", v(1)))])]
                  + counter("Counter", 0.0, 7.35, 1.6))
    L[43]["components"][0]["roles"] = ["LazySusan_L/Hub_43", "LazySusan_R/Ina_43", "Gil_43"]
    # The riders go round to the outer edges of the tables.
    frame_also(L[43], [(-0.82, 0.85, 6.18, 0.3), (0.82, 0.85, 6.18, 0.3)])
    # Level 44, the building site: two hooks run to and fro out of step, one in front of the
    # other; punched as they pass, the front hanger takes the back one with it.
    L[44] = level(44, [],
                  [hook("Hook_1", -0.6, 6.0, 1.2, 2.0, role("Jem_44", [0, 0, 0], "Diao", v(5))),
                   hook("Hook_2", 0.6, 6.8, -1.2, 3.0, role("Kas_44", [0, 0, 0], "Diao", v(3)), bar_height=2.9, top=5.4)])
    L[44]["components"][0]["roles"] = ["Hook_1/Jem_44", "Hook_2/Kas_44"]
    # The high hook's block, 3.45 m up, stays below the level's title.
    frame_also(L[44], [(-0.6, 1.9, 6.8, 0.5), (0.6, 1.9, 6.8, 0.5)])
    # Level 45, the gym: the changing room's door opens with the button on the wall bars; a
    # gymnast spins in front of it, one stands on the vaulting box, one waits inside on a bench.
    L[45] = level(45, [role("Lia_45", [-0.15, 0, 5.6], "Xuanzhuan", v(3), extra_components=[{"type": "Level11_Role_RotateAni"}]),
                       role("Moe_45", [-1.05, 0.6, 6.5], "JinjiDuli", v(1)), role("Ned_45", [0.4, 0, 7.1], "Tiaoxin", v(2)),
                       role("Oma_45", [0.85, 0.42, 7.8], "Sikao", v(4))],
                  [platform("VaultingBox", -1.05, 6.5, 0.6, 0.9, 0.7, [0.8, 0.58, 0.36, 1]),
                   solid("Room_L", [0.0, 1.1, 7.45], [0.1, 2.2, 1.5], [0.96, 0.88, 0.74, 1]),
                   solid("Room_R", [1.25, 1.1, 7.45], [0.1, 2.2, 1.5], [0.96, 0.88, 0.74, 1]),
                   solid("Room_Back", [0.62, 1.1, 8.2], [1.35, 2.2, 0.1], [0.96, 0.88, 0.74, 1]),
                   solid("Room_Roof", [0.62, 2.25, 7.45], [1.35, 0.1, 1.6], [0.9, 0.46, 0.36, 1]),
                   platform("Bench", 0.62, 7.85, 0.42, 1.1, 0.5, BENCH),
                   {"name": "Door", "transform": {"position": [0.05, 0, 6.7]},
                    "children": [solid("Panel", [0.575, 1.1, 0], [1.15, 2.2, 0.06], [0.62, 0.42, 0.26, 1])]},
                   solid("Button", [1.5, 1.0, 6.6], [0.2, 0.2, 0.1], [0.9, 0.2, 0.2, 1], tag="btn"),
                   platform("ButtonPost", 1.5, 6.65, 0.9, 0.1, 0.1, STEEL),
                   box_at("Box_1", [0.75, 0.28, 5.9])],
                  extra_components=[{"type": "LevelTrigger_7", "door": "Door"}])
    # Level 46, the beach (an easy one): a sandcastle with a role on top, one in front of it.
    L[46] = level(46, [role("Pia_46", [-0.05, 0, 5.75], "Niaoji", v(5)), role("Quo_46", [0.2, 0.8, 6.5], "ZuoZhanli", v(3))],
                  [platform("Sandcastle", 0.1, 6.7, 0.8, 1.3, 0.9, SAND),
                   deco("Tower_L", [-0.45, 1.05, 6.95], "cylinder", SAND, radius=0.14, height=0.5),
                   deco("Tower_R", [0.65, 1.05, 6.95], "cylinder", SAND, radius=0.14, height=0.5),
                   deco("Flag", [0.65, 1.45, 6.95], "box", [0.98, 0.36, 0.4, 1], size=[0.02, 0.3, 0.02]),
                   deco("Bucket", [-0.8, 0.12, 5.9], "cylinder", [0.98, 0.36, 0.4, 1], radius=0.13, height=0.24)])
    # Level 47, the building site: two chains to find. The worker on the ground flies into the
    # one on the low deck; the hoist's rider, punched at the top, into the one on the high deck.
    L[47] = level(47, [role("Rae_47", [-0.55, 0, 5.7], "Dadishu", v(1)), role("Sid_47", [-0.55, 0.6, 6.5], "Tiaoxin", v(2)),
                       role("Tia_47", [1.0, 1.3, 7.25], "ZuoZhanli", v(4))],
                  scaffold("Deck_1", -0.55, 6.5, 1.0, [0.6]) + scaffold("Deck_2", 0.85, 7.25, 1.1, [1.3])
                  + [{"name": "Hoist", "transform": {"position": [0.55, 0, 6.45]},
                      "components": [{"type": "ShuttleProp", "offset": [0, 1.2, 0], "seconds": 2.2}],
                      "children": [solid("Cage_Floor", [0, 0.05, 0], [0.8, 0.1, 0.7], HAZARD),
                                   deco("Cage_Rail", [0, 1.05, -0.33], "box", HAZARD, size=[0.8, 0.05, 0.05]),
                                   rider(role("Vi_47", [0, 0.1, 0.05], "JieShou", v(0)))]},
                     deco("Mast", [0.08, 1.6, 6.7], "box", STEEL, size=[0.1, 3.2, 0.1])])
    L[47]["components"][0]["roles"].append("Hoist/Vi_47")
    # Level 48, the kitchen: a cook rides the serving trolley to and fro in front of the two
    # standing on the worktop; punched as it passes in front of one, it takes that one along.
    L[48] = level(48, [role("Wyn_48", [-0.75, 0.9, 7.3], "Sikao", v(3)), role("Xia_48", [0.55, 0.9, 7.3], "Tiaoxin", v(1))],
                  [trolley("Trolley", -0.6, 5.9, 1.2, 2.0, role("Yan_48", [0, 0.5, 0.02], "Niaoji", v(4)))]
                  + counter("Counter", 0.0, 7.3, 2.4))
    L[48]["components"][0]["roles"].insert(0, "Trolley/Yan_48")
    # Level 49, the city: two flights of ledges up a shop front, three on each. Punched from the
    # bottom a flight falls together; the right one's lowest stands behind a crate.
    L[49] = level(49, [role("Zac_49", [-0.6, 0, 5.7], "Bangqiu", v(2)), role("Abi_49", [-0.6, 0.5, 6.4], "Sikao", v(4)),
                       role("Di_49", [-0.6, 1.0, 7.1], "Zhenyinvshen", v(5)),
                       role("Bo_49", [0.6, 0, 6.0], "Tiaoxin", v(1)), role("Cai_49", [0.6, 0.5, 6.7], "ZuoZuoGoushou", v(3)),
                       role("Eve_49", [0.6, 1.0, 7.4], "JieShou", v(0))],
                  [platform("Ledge_1", -0.6, 6.45, 0.5, 0.9, 0.7, STONE), platform("Ledge_2", -0.6, 7.15, 1.0, 0.9, 0.7, STONE),
                   platform("Ledge_3", 0.6, 6.75, 0.5, 0.9, 0.7, STONE), platform("Ledge_4", 0.6, 7.45, 1.0, 0.9, 0.7, STONE),
                   solid("ShopFront", [0, 1.5, 8.0], [3.0, 3.0, 0.2], [0.84, 0.48, 0.36, 1]),
                   box_at("Box_1", [0.6, 0.28, 5.4])])
    # Level 50, the park playground: a roundabout carrying two round, one at the top of the slide
    # behind it (a rider punched as it swings past reaches her), one hanging from the monkey bars
    # with one waiting under them in front.
    roundabout = turntable("Roundabout", 0.1, 6.3, 0.0, [rider(role("Eko_50", [0.3, 0.1, 0], "Tiaoxin", v(1))),
                                                         rider(role("Fay_50", [-0.3, 0.1, 0], "JieShou", v(4)))])
    roundabout["children"][0] = {"name": "Disc", "transform": {"position": [0, 0.05, 0]},
                                 "components": [{"type": "BoxCollider", "size": [1.1, 0.1, 1.1]},
                                                {"type": "MeshRenderer", "shape": "cylinder", "radius": 0.78, "height": 0.1,
                                                 "color": [0.9, 0.3, 0.3, 1]}]}
    L[50] = level(50, [role("Gus_50", [0.85, 1.2, 7.3], "JinjiDuli", v(2)), role("Ike_50", [-1.2, 0, 6.1], "Niaoji", v(0)),
                       role("Hal_50", [-1.2, 0, 6.9], "Diao", v(5))],
                  [roundabout, platform("SlideTop", 0.85, 7.3, 1.2, 0.8, 0.8, [0.2, 0.55, 0.85, 1]),
                   deco("Slide", [1.55, 0.6, 7.3], "box", [0.98, 0.8, 0.16, 1], rotation=[0, 0, -40], size=[1.6, 0.04, 0.5])]
                  + monkey_bars(-1.2, 6.9, 2.22))
    L[50]["components"][0]["roles"] = ["Roundabout/Eko_50", "Roundabout/Fay_50", "Gus_50", "Ike_50", "Hal_50"]
    return L
