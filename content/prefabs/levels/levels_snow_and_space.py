"""Levels 31-40 and 51-60: the snow field and the space station, and later puzzles on any stage.

Built with make_levels.py's helpers and written by it (python3 content/prefabs/levels/make_levels.py).
Roles fly along +z and upwards when punched, so a role standing behind and a little above another
is where a flying ragdoll lands. The station's levels with a LowGravity pull let a struck role
drift far and high, so there the next role stands further up; a ShuttleProp carries a moving
target; a SlidingDoorTrigger slides a hatch or a shutter off a role that it hides.
"""
from make_levels import PLANK, STONE, WOOD, WOOD_DARK, bicycle, box_at, deco, high_bar, level, platform, role, solid, toilet, v

STAGE_OF = {**{n: "snow" for n in range(31, 36)}, **{n: "space" for n in range(36, 41)},
            51: "gym", 52: "snow", 53: "space", 54: "beach", 55: "city", 56: "space", 57: "park", 58: "snow",
            59: "city", 60: "space"}

# The sets' materials (tools/gen_meshes.py's palette).
SNOW = [0.93, 0.95, 0.99, 1]
BANK = [0.7, 0.8, 0.94, 1]
HULL = [0.8, 0.82, 0.87, 1]
HULL_DARK = [0.42, 0.46, 0.54, 1]
HAZARD = [1.0, 0.78, 0.16, 1]
STEEL = [0.6, 0.62, 0.66, 1]
RED_BUTTON = [0.9, 0.2, 0.2, 1]
MAT = [0.26, 0.46, 0.8, 1]
TOWEL = [0.98, 0.4, 0.45, 1]
BRICK = [0.8, 0.46, 0.36, 1]

LOW_GRAVITY = {"type": "LowGravity", "gravity": [0, -2.0, 0]}


def snow_bank(name, x, z, top, width=1.2, depth=0.8):
    # Packed snow in the shade: a step that reads against the bright field.
    return solid(name, [x, top / 2, z], [width, top, depth], BANK)


def crate(name, x, z, top, width=0.9, depth=0.9, base=0.0):
    # A station's cargo crate: something to stand on, a band round it.
    return [solid(name, [x, base + (top - base) / 2, z], [width, top - base, depth], HULL_DARK),
            deco(f"{name}_Band", [x, base + (top - base) * 0.5, z], "box", HAZARD,
                 size=[width + 0.02, 0.08, depth + 0.02])]


def ski_chair(name, x, z, seat_top, offset, seconds, rider):
    # A chair hanging from the lift's cable, shuttling along it: the rider sits on its seat.
    rider["transform"]["position"] = [0, seat_top, 0]
    rider["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    return {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": offset, "seconds": seconds}],
            "children": [solid("Seat", [0, seat_top - 0.04, 0.05], [0.6, 0.08, 0.5], [0.85, 0.2, 0.2, 1]),
                         deco("Back", [0, seat_top + 0.25, 0.3], "box", [0.85, 0.2, 0.2, 1], size=[0.6, 0.5, 0.06]),
                         deco("Hanger", [0, (seat_top + 4.5) / 2, 0.33], "box", STEEL, size=[0.05, 4.5 - seat_top, 0.05]),
                         rider]}


def hut(name, x, z, width=1.2, height=1.9, depth=1.2, colour=WOOD):
    # Walls, a roof and a shutter in front (the level's door: it slides up when the button is hit).
    return [solid(f"{name}_Wall_L", [x - width / 2, height / 2, z], [0.1, height, depth], colour),
            solid(f"{name}_Wall_R", [x + width / 2, height / 2, z], [0.1, height, depth], colour),
            solid(f"{name}_Roof", [x, height + 0.05, z], [width + 0.3, 0.1, depth + 0.3], SNOW),
            {"name": "Door", "transform": {"position": [x, 0, z - depth / 2]},
             "children": [solid("Shutter", [0, height / 2, 0], [width - 0.1, height, 0.06], WOOD_DARK)]}]


def stool(x, z, top):
    return [solid("Stool", [x, top / 2, z], [0.4, top, 0.4], WOOD_DARK)]


def sled(name, x, z, offset, seconds, rider, top=0.3):
    # A cargo sled gliding across the bay: the rider stands on its deck.
    rider["transform"]["position"] = [0, top, 0]
    rider["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    return {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": offset, "seconds": seconds}],
            "children": [solid("Deck", [0, top / 2, 0], [0.8, top, 0.7], HULL_DARK),
                         deco("Stripe", [0, top * 0.5, -0.36], "box", HAZARD, size=[0.8, 0.06, 0.02]),
                         rider]}


def airlock(x, z, width=1.2, height=2.1, depth=1.2):
    # A chamber with a hatch in front that slides aside (the level's door).
    return [solid("Airlock_Wall_L", [x - width / 2, height / 2, z], [0.1, height, depth], HULL),
            solid("Airlock_Wall_R", [x + width / 2, height / 2, z], [0.1, height, depth], HULL),
            solid("Airlock_Roof", [x, height + 0.05, z], [width + 0.1, 0.1, depth], HULL_DARK),
            {"name": "Door", "transform": {"position": [x, 0, z - depth / 2]},
             "children": [solid("Hatch", [0, height / 2, 0], [width - 0.1, height, 0.06], HULL_DARK),
                          deco("Hatch_Stripe", [0, height * 0.5, -0.04], "box", HAZARD, size=[width - 0.1, 0.12, 0.02])]}]


def button_post(x, z, colour=RED_BUTTON):
    return [solid("Button", [x, 0.6, z], [0.2, 0.2, 0.1], colour, tag="btn"), platform("ButtonPost", x, z + 0.05, 0.5, 0.1, 0.1)]


def gantry(name, x, z, top, width=1.0, depth=0.8):
    # A walkway on legs: a deck that carries roles, with room to fly under it.
    return [solid(name, [x, top - 0.03, z], [width, 0.06, depth], HULL_DARK),
            deco(f"{name}_Rail", [x, top + 0.45, z + depth / 2 - 0.03], "box", STEEL, size=[width, 0.04, 0.04])] + [
        deco(f"{name}_Leg_{k + 1}", [x + dx * (width / 2 - 0.05), (top - 0.06) / 2, z + dz * (depth / 2 - 0.05)], "box",
             STEEL, size=[0.05, top - 0.06, 0.05]) for k, (dx, dz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]


def turntable(name, x, z, riders, top=0.2, radius=0.55):
    # A turning disc on the floor; each rider steps off it when it falls.
    for r in riders:
        r["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    return {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "Level12_Role_RotateAni1"}],
            "children": [{"name": "Disc", "transform": {"position": [0, top / 2, 0]},
                          "components": [{"type": "BoxCollider", "size": [radius * 1.5, top, radius * 1.5]},
                                         {"type": "MeshRenderer", "shape": "cylinder", "radius": radius, "height": top,
                                          "color": HAZARD}]}] + riders}


def vault(name, x, z, top, width=0.9, depth=0.7):
    # A gym's vaulting box with its padded top.
    return [solid(name, [x, top / 2, z], [width, top, depth], WOOD),
            deco(f"{name}_Pad", [x, top - 0.02, z], "box", MAT, size=[width + 0.02, 0.05, depth + 0.02])]


def swing(name, x, z, seat_top, rider, reach=0.35, seconds=1.1):
    # A swing: its seat hangs from a frame and goes to and fro along the view; the rider sits on it.
    rider["transform"]["position"] = [0, seat_top - 0.37, 0]
    rider["components"].append({"type": "Level_12_Role", "levelRoot": "."})
    frame_top = seat_top + 1.9
    seat = {"name": name, "transform": {"position": [x, 0, z]},
            "components": [{"type": "ShuttleProp", "offset": [0, 0, reach], "seconds": seconds}],
            "children": [solid("Seat", [0, seat_top - 0.03, 0.02], [0.55, 0.06, 0.42], PLANK),
                         deco("Rope_L", [-0.26, (seat_top + frame_top) / 2, 0.02], "box", [0.85, 0.8, 0.7, 1],
                              size=[0.02, frame_top - seat_top, 0.02]),
                         deco("Rope_R", [0.26, (seat_top + frame_top) / 2, 0.02], "box", [0.85, 0.8, 0.7, 1],
                              size=[0.02, frame_top - seat_top, 0.02]),
                         rider]}
    steel = [0.55, 0.58, 0.62, 1]
    return [seat, deco(f"{name}_Beam", [x, frame_top, z + reach / 2], "box", steel, size=[1.4, 0.06, 0.06]),
            deco(f"{name}_Post_L", [x - 0.68, frame_top / 2, z + reach / 2], "box", steel, size=[0.06, frame_top, 0.06]),
            deco(f"{name}_Post_R", [x + 0.68, frame_top / 2, z + reach / 2], "box", steel, size=[0.06, frame_top, 0.06])]


def sledge(x, z):
    # A sledge a role stands on: it collides as the solid block it always was, and looks like a
    # sledge (a slatted deck on struts, two runners curling up at the front).
    red, runner = [0.85, 0.2, 0.2, 1], [0.36, 0.38, 0.42, 1]
    parts = [deco("Deck", [0, 0.12, 0], "box", red, size=[0.6, 0.06, 1.0])]
    for k, dx in enumerate((-0.24, 0.24)):
        parts.append(deco(f"Runner_{k + 1}", [dx, -0.13, 0.04], "box", runner, size=[0.05, 0.04, 0.92]))
        parts.append(deco(f"Curl_{k + 1}", [dx, -0.05, -0.48], "box", runner, rotation=[-50, 0, 0],
                          size=[0.05, 0.04, 0.22]))
        for j, dz in enumerate((-0.32, 0.32)):
            parts.append(deco(f"Strut_{2 * k + j + 1}", [dx, -0.01, dz], "box", red, size=[0.05, 0.2, 0.05]))
    return {"name": "Sledge", "transform": {"position": [x, 0.15, z]},
            "components": [{"type": "BoxCollider", "size": [0.6, 0.3, 1.0]}], "children": parts}


def levels():
    L = {}
    # 31: a sledge at the foot of a snow bank: the one standing on it is the way up the bank.
    L[31] = level(31, [role("Ann_31", [0, 0.3, 5.7], "Tiaoxin", v(3)),
                       role("Ben_31", [0.35, 0.7, 6.4], "Sikao", v(1)),
                       role("Cid_31", [-0.9, 0, 6.1], "JieShou", v(2))],
                  [sledge(0, 5.7),
                   snow_bank("Bank", 0.3, 6.45, 0.7, 1.2, 0.8)])
    # 32: a chair lift crosses in front of two roles on snow banks: hit its rider as it passes one.
    L[32] = level(32, [ski_chair("Chair", -1.0, 5.6, 0.8, [2.0, 0, 0], 2.5, role("Dan_32", [0, 0, 0], "KouJiao", v(2))),
                       role("Eve_32", [-0.7, 0.8, 6.6], "Tiaoxin", v(4)),
                       role("Fox_32", [0.9, 0.8, 6.6], "Bangqiu", v(5))],
                  [snow_bank("Bank_L", -0.7, 6.6, 0.8, 0.9, 0.8), snow_bank("Bank_R", 0.9, 6.6, 0.8, 0.9, 0.8)])
    L[32]["components"][0]["roles"] = ["Chair/Dan_32", "Eve_32", "Fox_32"]
    # 33: a stack of firewood crates: over it the two behind are hit one by one; through it, once a
    # top crate is broken, by the one in front.
    L[33] = level(33, [role("Ivy_33", [0, 0, 5.6], "Wobble", v(1)),
                       role("Gus_33", [0.35, 0.8, 7.0], "Sikao", v(3)),
                       role("Hal_33", [-0.55, 0.8, 7.0], "JieShou", v(4))],
                  [box_at("Box_1", [-0.3, 0.28, 6.2]), box_at("Box_2", [0.3, 0.28, 6.2]),
                   box_at("Box_3", [-0.3, 0.84, 6.2]), box_at("Box_4", [0.3, 0.84, 6.2]),
                   snow_bank("Bank", -0.1, 7.05, 0.8, 1.8, 0.8)])
    # 34: the cabin's porch: one hangs from the beam, one sits on the bench behind, one on the step.
    # The one on the bench sits to the right of the bar, so the hanger hides no more than an arm.
    L[34] = level(34, [role("Jan_34", [-0.6, 0, 5.6], "Diao", v(2)),
                       role("Kai_34", [-0.2, 0.45, 6.3], "KouJiao", v(5)),
                       role("Lea_34", [0.6, 0.3, 7.0], "ZuoZhanli", v(3))],
                  [solid("Bench", [-0.2, 0.225, 6.3], [1.0, 0.45, 0.45], WOOD),
                   solid("Step", [0.6, 0.15, 7.05], [0.9, 0.3, 0.7], WOOD_DARK)] + high_bar(-0.6, 5.6, 2.22))
    # 35: the ski hut: a shutter hides one; the button slides it up.
    L[35] = level(35, [role("Ned_35", [-0.9, 0, 5.6], "Tiaoxin", v(1)),
                       role("Oli_35", [-0.55, 0.4, 6.3], "Sikao", v(4)),
                       role("Mo_35", [0.55, 0, 7.1], "Cesuo", v(2))],
                  [snow_bank("Bank", -0.55, 6.35, 0.4, 0.9, 0.8)] + hut("Hut", 0.55, 7.1) + button_post(1.1, 5.6)
                  + stool(0.55, 7.15, 0.37),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [0, 1.85, 0]}])
    # 36: low gravity: the struck role drifts up to the crates stacked behind it.
    L[36] = level(36, [role("Dax_36", [-0.1, 0, 5.6], "Idle", v(4)),
                       role("Eon_36", [0.3, 0.45, 6.5], "Tiaoxin", v(5)),
                       role("Fyn_36", [-0.25, 0.9, 7.4], "Wobble", v(1))],
                  crate("Crate_1", 0.3, 6.5, 0.45) + crate("Crate_2", -0.25, 7.4, 0.9, 1.0, 1.0),
                  extra_components=[LOW_GRAVITY])
    # 37: a cargo sled carries one across the bay, under the gantry where two wait.
    L[37] = level(37, [sled("Sled", -1.0, 5.7, [2.0, 0, 0], 3.0, role("Gia_37", [0, 0, 0], "Idle", v(3))),
                       role("Hux_37", [-0.75, 1.1, 6.7], "JieShou", v(1)),
                       role("Ila_37", [0.75, 1.1, 6.7], "Sikao", v(2))],
                  gantry("Gantry", 0, 6.7, 1.1, 2.6))
    L[37]["components"][0]["roles"] = ["Sled/Gia_37", "Hux_37", "Ila_37"]
    # 38: the airlock: its hatch hides one; the console's button slides it aside.
    # The one on the crate stands to the right of the one in front, so that both show whole.
    L[38] = level(38, [role("Kip_38", [0.5, 0, 5.7], "Tiaoxin", v(5)),
                       role("Lux_38", [1.0, 0.45, 6.6], "Zhenyinvshen", v(3)),
                       role("Max_38", [-0.55, 0, 7.1], "Idle", v(1))],
                  crate("Crate", 1.0, 6.6, 0.45, 1.0, 0.8) + airlock(-0.55, 7.1) + button_post(-1.2, 5.6, HAZARD),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [-1.15, 0, 0]},
                                    LOW_GRAVITY])
    # 39: the reactor's turntable carries its rider round, past the crate behind it; one more hangs
    # from a pipe at the side. The crate stands just right of the rider's round, so that the rider
    # passing in front hides no more than her legs.
    L[39] = level(39, [turntable("Reactor", 0.15, 5.6, [role("Nix_39", [-0.3, 0.2, 0], "Idle", v(2))]),
                       role("Oz_39", [1.0, 0, 5.3], "Tiaoxin", v(4)),
                       role("Pia_39", [0.7, 0.6, 6.7], "Sikao", v(5)),
                       role("Quo_39", [-1.25, 0, 6.4], "Diao", v(1))],
                  crate("Crate", 0.7, 6.75, 0.6, 0.9, 0.7) + high_bar(-1.25, 6.4, 2.22))
    L[39]["components"][0]["roles"] = ["Reactor/Nix_39", "Oz_39", "Pia_39", "Quo_39"]
    # 40: low gravity again: a long drift reaches the gantry high up at the back, once the one on
    # the crate between has been cleared out of its way; the airlock's hatch needs the button.
    L[40] = level(40, [role("Sol_40", [0.1, 0, 5.4], "Idle", v(0)),
                       role("Tam_40", [0.4, 0.8, 6.4], "JieShou", v(2)),
                       role("Uri_40", [0.35, 2.0, 8.2], "Tiaoxin", v(3)),
                       role("Vex_40", [-1.0, 0, 7.0], "Sikao", v(4))],
                  crate("Crate", 0.4, 6.4, 0.8, 0.8, 0.7) + gantry("Gantry", 0.35, 8.2, 2.0, 1.2)
                  + airlock(-1.0, 7.0) + button_post(-1.3, 5.5, HAZARD),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [-1.15, 0, 0]},
                                    LOW_GRAVITY])

    # --- the third group's second half: more roles, mechanisms together, on every stage ---------
    # 51: vaulting boxes in the gym: one at the foot reaches the first box, the first box's the second.
    L[51] = level(51, [role("Abe_51", [0, 0, 5.6], "Tiaoxin", v(1)),
                       role("Bo_51", [0.35, 0.4, 6.3], "Sikao", v(2)),
                       role("Cy_51", [0.55, 0.8, 7.0], "ZuoZhanli", v(3)),
                       role("Di_51", [-1.1, 0, 6.3], "Diao", v(4))],
                  vault("Vault_1", 0.35, 6.35, 0.4) + vault("Vault_2", 0.5, 7.05, 0.8) + high_bar(-1.1, 6.3, 2.22))
    # 52: two chair lifts at two heights: the front rider can reach the back one as they pass, and
    # either rider the one on the bank behind.
    L[52] = level(52, [ski_chair("Chair_1", -0.8, 5.4, 0.7, [1.6, 0, 0], 2.2, role("Eli_52", [0, 0, 0], "KouJiao", v(5))),
                       ski_chair("Chair_2", 0.8, 6.2, 1.2, [-1.6, 0, 0], 3.1, role("Flo_52", [0, 0, 0], "KouJiao", v(1))),
                       role("Gil_52", [-0.35, 1.0, 7.3], "Tiaoxin", v(3))],
                  [snow_bank("Bank", -0.35, 7.3, 1.0, 1.2, 0.8)])
    L[52]["components"][0]["roles"] = ["Chair_1/Eli_52", "Chair_2/Flo_52", "Gil_52"]
    # 53: low gravity: a sled runs under two gantries; from its deck a drift reaches the far one.
    L[53] = level(53, [sled("Sled", -1.0, 5.5, [2.0, 0, 0], 2.6, role("Hoa_53", [0, 0, 0], "Idle", v(2))),
                       role("Ike_53", [-0.7, 1.1, 6.6], "JieShou", v(4)),
                       role("Jun_53", [0.6, 2.1, 8.3], "Zhenyinvshen", v(0)),
                       role("Kes_53", [1.2, 0, 5.3], "Wobble", v(5))],
                  gantry("Gantry_1", -0.7, 6.6, 1.1, 1.2) + gantry("Gantry_2", 0.6, 8.3, 2.1, 1.4),
                  extra_components=[LOW_GRAVITY])
    L[53]["components"][0]["roles"] = ["Sled/Hoa_53", "Ike_53", "Jun_53", "Kes_53"]
    # 54: the lifeguard's tower: a sunbather lying in front is the way up to it.
    L[54] = level(54, [role("Lin_54", [0.1, 0.05, 5.5], "Shuiluohan", v(3)),
                       role("Moe_54", [0.35, 0.6, 6.4], "Tiaoxin", v(1)),
                       role("Nim_54", [-1.0, 0, 6.0], "Qidao", v(2))],
                  [deco("Towel", [0.1, 0.01, 5.6], "box", TOWEL, size=[0.7, 0.02, 1.7]),
                   solid("Tower", [0.35, 0.3, 6.45], [0.9, 0.6, 0.8], WOOD)]
                  + [deco(f"Tower_Leg_{k}", [0.35 + dx * 0.42, 1.15, 6.45 + 0.37], "box", WOOD_DARK, size=[0.06, 1.1, 0.06])
                     for k, dx in enumerate((-1, 1))])
    # 55: a garage's roller door hides one; crates stand in the way of the chain beside it.
    L[55] = level(55, [role("Oda_55", [-0.85, 0, 5.5], "Bangqiu", v(4)),
                       role("Pip_55", [-0.5, 0.4, 6.3], "Sikao", v(5)),
                       role("Rus_55", [0.55, 0, 7.3], "Sikao", v(2)),
                       role("Sue_55", [1.0, 0, 5.6], "Tiaoxin", v(3))],
                  [platform("Kerb", -0.5, 6.35, 0.4, 1.0, 0.8), box_at("Box_1", [1.0, 0.28, 6.2]),
                   solid("Garage_Wall_L", [0.0, 1.0, 7.2], [0.1, 2.0, 1.4], BRICK),
                   solid("Garage_Wall_R", [1.2, 1.0, 7.2], [0.1, 2.0, 1.4], BRICK),
                   solid("Garage_Roof", [0.6, 2.05, 7.2], [1.4, 0.1, 1.5], STONE),
                   {"name": "Door", "transform": {"position": [0.6, 0, 6.5]},
                    "children": [solid("Roller", [0, 1.0, 0], [1.1, 2.0, 0.06], [0.7, 0.72, 0.76, 1])]}]
                  + button_post(-1.25, 5.9, [0.2, 0.5, 0.9, 1]),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [0, 1.95, 0]}])
    # 56: low gravity, the reactor's turntable, an airlock and a gantry: five to bring down.
    L[56] = level(56, [turntable("Reactor", 0.2, 5.6, [role("Tao_56", [0.3, 0.2, 0], "Tiaoxin", v(1))]),
                       role("Uma_56", [0.45, 0.8, 6.6], "Sikao", v(2)),
                       role("Val_56", [0.4, 2.0, 8.3], "Idle", v(3)),
                       role("Wen_56", [-1.0, 0, 7.0], "JieShou", v(4)),
                       role("Xi_56", [-1.2, 0, 5.4], "Wobble", v(5))],
                  crate("Crate", 0.45, 6.65, 0.8, 0.8, 0.7) + gantry("Gantry", 0.4, 8.3, 2.0, 1.2) + airlock(-1.0, 7.0)
                  + button_post(1.3, 5.4, HAZARD),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [-1.15, 0, 0]},
                                    LOW_GRAVITY])
    L[56]["components"][0]["roles"] = ["Reactor/Tao_56", "Uma_56", "Val_56", "Wen_56", "Xi_56"]
    # 57: the park's swing: time the punch for when it swings back, close to the bench behind.
    L[57] = level(57, swing("Swing", 0, 5.7, 0.55, role("Yan_57", [0, 0, 0], "Cesuo", v(2)))
                  + [role("Zoe_57", [0.4, 0.45, 6.8], "KouJiao", v(4)),
                     role("Ari_57", [-0.8, 0, 6.2], "Tiaoxin", v(1)),
                     role("Bix_57", [-0.45, 0, 7.5], "Niaoji", v(3))],
                  [solid("Bench", [0.4, 0.225, 6.8], [1.0, 0.45, 0.45], PLANK)])
    L[57]["components"][0]["roles"] = ["Swing/Yan_57", "Zoe_57", "Ari_57", "Bix_57"]
    # 58: the ski hut again: the one on the sledge in front of its shutter reaches the one inside,
    # but only once the button has slid the shutter up.
    L[58] = level(58, [role("Cai_58", [0.35, 0.3, 5.8], "Tiaoxin", v(3)),
                       role("Edd_58", [0.75, 0, 6.9], "Cesuo", v(4)),
                       role("Dov_58", [-0.85, 0, 5.6], "Bangqiu", v(1)),
                       role("Fen_58", [-0.5, 0.4, 6.3], "Sikao", v(5))],
                  [sledge(0.35, 5.8),
                   snow_bank("Bank", -0.5, 6.35, 0.4, 0.9, 0.8)]
                  + hut("Hut", 0.75, 6.9) + stool(0.75, 6.95, 0.37) + button_post(1.45, 5.6),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [0, 1.85, 0]}])
    # 59: the city's bus stop: a cyclist in front, a queue on the kerb behind, one on the shelter roof.
    L[59] = level(59, [role("Gao_59", [-0.2, 0.2, 5.4], "Qiche", v(2)),
                       role("Hap_59", [0.15, 0.4, 6.3], "Idle", v(4)),
                       role("Iva_59", [0.5, 0.4, 7.0], "JieShou", v(5)),
                       role("Jem_59", [-0.9, 1.3, 7.2], "ZuoZuoGoushou", v(1))],
                  bicycle(-0.2, 5.4, 0.68)
                  + [platform("Kerb", 0.3, 6.7, 0.4, 1.4, 1.6),
                     solid("Shelter_Roof", [-0.9, 1.25, 7.2], [1.2, 0.1, 0.9], STONE),
                     deco("Shelter_Post_L", [-1.45, 0.6, 7.55], "box", [0.4, 0.42, 0.46, 1], size=[0.06, 1.2, 0.06]),
                     deco("Shelter_Post_R", [-0.35, 0.6, 7.55], "box", [0.4, 0.42, 0.46, 1], size=[0.06, 1.2, 0.06])])
    # 60: the station's last bay, in low gravity: two sleds cross under the gantries, a crate guards
    # the step, and the airlock's hatch hides the last one.
    L[60] = level(60, [sled("Sled_1", -0.6, 5.3, [1.9, 0, 0], 2.4, role("Kai_60", [0, 0, 0], "Tiaoxin", v(0))),
                       role("Lev_60", [-0.55, 1.1, 6.5], "Sikao", v(2)),
                       role("Mei_60", [0.65, 1.1, 6.5], "Bangqiu", v(3)),
                       role("Nox_60", [0.1, 2.2, 8.4], "Zhenyinvshen", v(4)),
                       role("Ora_60", [-1.3, 0, 7.6], "Idle", v(5))],
                  gantry("Gantry_1", 0.05, 6.5, 1.1, 2.2) + gantry("Gantry_2", 0.1, 8.4, 2.2, 1.4) + airlock(-1.3, 7.6)
                  + button_post(1.4, 5.3, HAZARD),
                  extra_components=[{"type": "SlidingDoorTrigger", "door": "Door", "openOffset": [1.15, 0, 0]},
                                    LOW_GRAVITY])
    L[60]["components"][0]["roles"] = ["Sled_1/Kai_60", "Lev_60", "Mei_60", "Nox_60", "Ora_60"]
    return L
