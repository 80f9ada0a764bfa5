#!/usr/bin/env python3
"""Writes the role rig, the wooden box, the hit effects and the level prefabs.

Levels 1-20 are made here; later ones in the modules beside it (levels_kitchen_and_site.py,
levels_snow_and_space.py, ...),
each with a levels() function and a STAGE_OF table of its own. The JSON files beside this script
are its output and are committed; edit the tables and run it again
(python3 content/prefabs/levels/make_levels.py) rather than editing them by hand.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PREFABS = os.path.dirname(HERE)


def write(path, obj):
    with open(path, "w") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


# ---------------------------------------------------------------------------------------------
# The role rig: Bullet's ragdoll demo proportions at 0.85 scale, limbs hanging along -y, the body
# facing +z. Each bone's origin sits at its joint; 11 bodies (Chest only carries head and arms).


def look(mesh):
    # Drawn from a mesh of tools/gen_meshes.py, painted from the shared palette.
    return {"type": "MeshRenderer", "mesh": mesh, "texture": "palette", "color": [1, 1, 1, 1]}


def capsule_collider(radius, height, centre):
    return {"type": "CapsuleCollider", "radius": radius, "height": height, "center": centre}


def body(extra=None):
    return [{"type": "Rigidbody", "mass": 0.3, "isKinematic": True, "drag": 0.05, "angularDrag": 0.8}] + (extra or [])


def hinge(connected, axis, lo, hi):
    return {"type": "HingeJoint", "connectedBody": connected, "axis": axis, "useLimits": True,
            "limits": {"min": lo, "max": hi}}


def cone(connected, axis, swing_axis, lo, hi, s1, s2):
    return {"type": "CharacterJoint", "connectedBody": connected, "axis": axis, "swingAxis": swing_axis,
            "lowTwistLimit": lo, "highTwistLimit": hi, "swing1Limit": s1, "swing2Limit": s2}


def bone(name, pos, components, children=None):
    o = {"name": name, "transform": {"position": pos}, "components": components}
    if children:
        o["children"] = children
    return o


def arm(side, x, outfit):
    upper = f"UpperArm_{side}"
    lower = f"LowerArm_{side}"
    return bone(upper, [x, 0.10, 0],
                body([capsule_collider(0.05, 0.32, [0, -0.14, 0]), look(f"{outfit}_upper_arm"),
                      cone("Hips/Spine", [0, -1, 0], [1, 0, 0], -30, 30, 80, 70)]),
                [bone(lower, [0, -0.29, 0],
                      body([capsule_collider(0.045, 0.30, [0, -0.13, 0]), look("role_lower_arm"),
                            hinge(f"Hips/Spine/Chest/{upper}", [1, 0, 0], -120, 0)]))])


def leg(side, x, trousers):
    upper = f"UpperLeg_{side}"
    lower = f"LowerLeg_{side}"
    return bone(upper, [x, -0.06, 0],
                body([capsule_collider(0.07, 0.44, [0, -0.19, 0]), look(f"role_upper_leg_{trousers}"),
                      cone("Hips", [0, -1, 0], [1, 0, 0], -20, 20, 60, 30)]),
                [bone(lower, [0, -0.40, 0],
                      body([capsule_collider(0.055, 0.42, [0, -0.19, 0]), look(f"role_lower_leg_{trousers}"),
                            hinge(f"Hips/{upper}", [1, 0, 0], 0, 120)]))])


def role_rig(outfit, trousers):
    chest = {"name": "Chest", "transform": {"position": [0, 0.28, 0]},
             "children": [
                 bone("Head", [0, 0.16, 0],
                      body([{"type": "SphereCollider", "radius": 0.12, "center": [0, 0.12, 0]}, look(f"{outfit}_head"),
                            cone("Hips/Spine", [0, 1, 0], [1, 0, 0], -45, 45, 40, 40)])),
                 arm("L", -0.21, outfit),
                 arm("R", 0.21, outfit),
             ]}
    spine = bone("Spine", [0, 0.10, 0],
                 body([capsule_collider(0.13, 0.48, [0, 0.17, 0]), look(f"{outfit}_torso"), hinge("Hips", [1, 0, 0], -30, 60)]),
                 [chest])
    # The pelvis lies across the body (a capsule along x), drawn as a box.
    hips = bone("Hips", [0, 0.86, 0],
                body([{"type": "CapsuleCollider", "radius": 0.12, "height": 0.36, "direction": 0},
                      look(f"role_hips_{trousers}")]),
                [spine, leg("L", -0.1, trousers), leg("R", 0.1, trousers)])
    return {"name": "Role", "tag": "role",
            "components": [{"type": "Animator", "controller": "role"}, {"type": "Role"}],
            "children": [hips]}


# Each look's trousers, as tools/gen_meshes.py paints them (its OUTFITS table).
ROLE_LOOKS = {"role": "jeans", "role_red": "charcoal", "role_green": "charcoal", "role_yellow": "jeans",
              "role_purple": "jeans", "role_orange": "charcoal"}

# ---------------------------------------------------------------------------------------------
# A wooden box of eight pieces that the punch breaks apart.
WOOD = [0.72, 0.5, 0.28, 1]
WOOD_DARK = [0.6, 0.4, 0.22, 1]


def wooden_box():
    pieces = []
    h = 0.14
    n = 0
    for ix in (-1, 1):
        for iy in (-1, 1):
            for iz in (-1, 1):
                n += 1
                colour = WOOD if (ix + iy + iz) % 4 else WOOD_DARK
                pieces.append({"name": f"Piece_{n}", "transform": {"position": [ix * h, iy * h, iz * h]},
                               "components": [{"type": "Rigidbody", "mass": 0.2, "isKinematic": True},
                                              {"type": "BoxCollider", "size": [0.27, 0.27, 0.27]},
                                              {"type": "MeshRenderer", "shape": "box", "size": [0.27, 0.27, 0.27],
                                               "color": colour}]})
    return {"name": "WoodenBox", "tag": "box",
            "components": [{"type": "BoxCollider", "size": [0.56, 0.56, 0.56]}, {"type": "WoodenBox"}],
            "children": pieces}


# ---------------------------------------------------------------------------------------------
# The two hit effects: short bursts whose duration is how long an instance stays out of its pool.
def confetti():
    # The win's burst: four colours of paper thrown up and drifting down, in front of the camera.
    colours = [([1, 0.3, 0.35, 1], [1, 0.5, 0.5, 0.6]), ([0.3, 0.75, 1, 1], [0.5, 0.85, 1, 0.6]),
               ([1, 0.85, 0.2, 1], [1, 0.9, 0.5, 0.6]), ([0.4, 0.9, 0.4, 1], [0.6, 1, 0.6, 0.6])]
    parts = []
    for k, (start, end) in enumerate(colours):
        parts.append({"name": f"Paper_{k + 1}", "transform": {"position": [(k - 1.5) * 0.35, 0, 0]},
                      "components": [{"type": "ParticleEffect", "duration": 2.5, "burstCount": 22, "lifetime": 2.2,
                                      "speed": 3.2, "speedSpread": 0.5, "coneAngle": 40, "gravity": 0.12,
                                      "startColor": start, "endColor": end, "startSize": 0.09, "endSize": 0.07,
                                      "seed": 11 + k}]})
    return {"name": "Confetti", "active": False, "children": parts}


def effects():
    write(os.path.join(PREFABS, "effects", "hit_role.json"),
          {"name": "HitRoleEffect", "active": False,
           "components": [{"type": "ParticleEffect", "duration": 0.6, "burstCount": 16, "lifetime": 0.5,
                           "speed": 3.5, "startColor": [1, 0.9, 0.35, 1], "endColor": [1, 0.35, 0.1, 0],
                           "startSize": 0.18, "endSize": 0.04, "gravity": 0.5}]})
    write(os.path.join(PREFABS, "effects", "confetti.json"), confetti())
    write(os.path.join(PREFABS, "effects", "hit_object.json"),
          {"name": "HitObjectEffect", "active": False,
           "components": [{"type": "ParticleEffect", "duration": 0.4, "burstCount": 10, "lifetime": 0.35,
                           "speed": 2.0, "startColor": [0.9, 0.85, 0.75, 1], "endColor": [0.6, 0.55, 0.5, 0],
                           "startSize": 0.12, "endSize": 0.03, "gravity": 1}]})


# ---------------------------------------------------------------------------------------------
# Levels. Roles are knocked along +z and upwards, so a role standing behind and a little above
# another is where a flying ragdoll lands: that is how chain reactions are staged.
FLOOR = [0.55, 0.62, 0.5, 1]
STONE = [0.6, 0.6, 0.64, 1]
PLANK = [0.66, 0.52, 0.36, 1]


def solid(name, pos, size, colour, tag=None, rotation=None, extra=None):
    o = {"name": name, "transform": {"position": pos},
         "components": [{"type": "BoxCollider", "size": size},
                        {"type": "MeshRenderer", "shape": "box", "size": size, "color": colour}] + (extra or [])}
    if rotation:
        o["transform"]["rotation"] = rotation
    if tag:
        o["tag"] = tag
    return o


# Each level stands on a stage: a sky, a floor pattern and a set of scenery (tools/gen_meshes.py).
# Levels 1-20 take five levels a stage in turn; the level modules add their own levels' stages.
STAGES = ["park", "gym", "city", "beach"]
STAGE_OF = {n: STAGES[(n - 1) // 5] for n in range(1, 21)}
# The back of each set stops flying ragdolls: (centre, size) of its collider, or None.
SET_BACKS = {"park": ([0, 0.5, 11.0], [16.5, 1.0, 0.1]), "gym": ([0, 1.6, 11.2], [16, 3.2, 0.3]),
             "city": ([0, 3, 13.5], [16, 6, 2.5]), "beach": None,
             "kitchen": ([0, 2.1, 10.95], [16, 4.2, 0.8]), "building_site": ([0, 1.2, 11.5], [16, 2.4, 0.1]),
             "snow": ([0, 0.5, 11.2], [16.5, 1.0, 1.0]), "space": ([0, 4.0, 11.2], [16, 8.0, 0.3])}
# The station's hull closes the view all round: no sky behind it.
SKYLESS = {"space"}


# The sun and the sky light a floor brightly: its pattern is toned down to stay readable.
FLOOR_TINT = {"park": [0.7, 0.72, 0.7, 1], "gym": [0.74, 0.7, 0.68, 1], "city": [0.66, 0.66, 0.68, 1],
              "beach": [0.64, 0.62, 0.58, 1], "kitchen": [0.72, 0.7, 0.68, 1], "building_site": [0.72, 0.7, 0.66, 1],
              "beach": [0.64, 0.62, 0.58, 1], "snow": [0.74, 0.76, 0.8, 1], "space": [0.7, 0.7, 0.74, 1]}


def stage_of(n):
    return STAGE_OF[n]


def ground(stage):
    # A metre deep, its top at 0: a part that lands hard and sinks is pushed back up, where a thin
    # floor would let it out through the underside, and a pose that reaches below the floor's top
    # shows as inside it. The patterned floor is drawn on its top.
    return {"name": "Ground", "transform": {"position": [0, -0.5, 15]},
            "components": [{"type": "BoxCollider", "size": [14, 1.0, 38]},
                           {"type": "MeshRenderer", "mesh": "floor", "texture": f"floor_{stage}", "offset": [0, 0.5, -15],
                            "color": FLOOR_TINT[stage],
                            "castShadows": False}]}


def scenery(stage):
    sky = {"name": "Sky", "transform": {"position": [0, 0, 6]},
           "components": [{"type": "MeshRenderer", "mesh": "sky", "texture": f"sky_{stage}", "lit": False,
                           "castShadows": False}]}
    components = [{"type": "MeshRenderer", "mesh": f"set_{stage}", "texture": "palette", "color": [1, 1, 1, 1],
                   "castShadows": False}]
    if SET_BACKS[stage]:
        centre, size = SET_BACKS[stage]
        components.insert(0, {"type": "BoxCollider", "center": centre, "size": size})
    return ([] if stage in SKYLESS else [sky]) + [{"name": "Set", "components": components}]


def role(name, pos, pose="Idle", variant="role", yaw=180, extra_components=None, children=None):
    o = {"prefab": f"prefabs/{variant}.json", "name": name,
         "transform": {"position": pos, "rotation": [0, yaw, 0]},
         "components": [{"type": "Role", "currentAnimation": pose}] + (extra_components or [])}
    if children:
        o["children"] = children
    return o


def deco(name, pos, shape, colour, rotation=None, **dims):
    # Drawn only: a part of the set that nothing collides with.
    r = {"type": "MeshRenderer", "shape": shape, "color": colour}
    r.update(dims)
    o = {"name": name, "transform": {"position": pos}, "components": [r]}
    if rotation:
        o["transform"]["rotation"] = rotation
    return o


def toilet(x, z, seat_top):
    # The seat carries a sitting role; the cistern stands behind it.
    return [solid("Toilet", [x, seat_top / 2, z], [0.42, seat_top, 0.5], [0.95, 0.95, 0.97, 1]),
            deco("Cistern", [x, seat_top + 0.2, z + 0.3], "box", [0.95, 0.95, 0.97, 1], size=[0.46, 0.5, 0.16])]


def bicycle(x, z, seat_top):
    # A rider faces the camera (-z): the front wheel is nearer the camera.
    frame = [0.2, 0.55, 0.85, 1]
    tyre = [0.15, 0.15, 0.17, 1]
    return [solid("Saddle", [x, seat_top - 0.03, z - 0.06], [0.05, 0.06, 0.22], tyre),
            deco("SeatPost", [x, (seat_top - 0.06 + 0.32) / 2, z + 0.05], "box", frame, size=[0.05, seat_top - 0.38, 0.05]),
            deco("Frame", [x, 0.36, z - 0.18], "box", frame, size=[0.05, 0.05, 0.75]),
            deco("Fork", [x, 0.5, z - 0.5], "box", frame, size=[0.05, 0.5, 0.05]),
            deco("Bars", [x, seat_top + 0.1, z - 0.5], "box", frame, size=[0.5, 0.05, 0.05]),
            deco("Wheel_F", [x, 0.3, z - 0.55], "cylinder", tyre, rotation=[0, 0, 90], radius=0.3, height=0.06),
            deco("Wheel_B", [x, 0.3, z + 0.45], "cylinder", tyre, rotation=[0, 0, 90], radius=0.3, height=0.06)]


def high_bar(x, z, height):
    # A bar on two posts for a hanging role: its hands close round the bar at the given height.
    steel = [0.55, 0.58, 0.62, 1]
    return [solid("Bar", [x, height, z], [1.3, 0.05, 0.05], steel),
            deco("Post_L", [x - 0.62, height / 2, z], "box", steel, size=[0.06, height, 0.06]),
            deco("Post_R", [x + 0.62, height / 2, z], "box", steel, size=[0.06, height, 0.06])]


def box_at(name, pos):
    return {"prefab": "prefabs/box.json", "name": name, "transform": {"position": pos}}


def platform(name, x, z, top, width=1.0, depth=1.0, colour=STONE):
    return solid(name, [x, top / 2, z], [width, top, depth], colour)


# The camera of each level frames its roles: a portrait view (60 degrees high, 9:16) tilted down
# a little, near enough that the group fills most of the width and the fist has room below.
CAMERA_PITCH = 13.0
HALF_FOV_Y = math.radians(30)
HALF_FOV_X = math.atan(math.tan(HALF_FOV_Y) * 9 / 16)


# Poses that fling an arm or both far out to the side.
WIDE_POSES = {"Xuanzhuan", "CemianNaqiang", "Bazhang", "Zhenyinvshen", "JinjiDuli", "Shuiluohan", "Wobble"}


# Roles that a level's script turns to a wide pose (level 20 starts its slaps itself).
SCRIPTED_WIDE = {"Sid_20", "Tex_20"}


def framing_camera(spots):
    """spots: (x, y, z, reach) of each role's feet. Returns the camera position and Euler angles."""
    lo_x = min(p[0] - p[3] for p in spots)
    hi_x = max(p[0] + p[3] for p in spots)
    lo_y = min(p[1] for p in spots)
    hi_y = max(p[1] for p in spots) + 1.8
    near_z = min(p[2] for p in spots)
    far_z = max(p[2] for p in spots)
    pitch = math.radians(CAMERA_PITCH)
    fwd = (0.0, -math.sin(pitch), math.cos(pitch))
    centre = ((lo_x + hi_x) / 2, (lo_y + hi_y) / 2 - 0.15, (near_z + far_z) / 2)
    # Distance to the nearest roles so they fit the width with a margin, and the whole height.
    d_w = (hi_x - lo_x) / 2 * 1.25 / math.tan(HALF_FOV_X) + (far_z - near_z) / 2
    d_h = (hi_y - lo_y) / 2 * 1.75 / math.tan(HALF_FOV_Y) + (far_z - near_z) / 2
    d = max(d_w, d_h, 3.2)
    pos = [round(centre[i] - fwd[i] * d, 3) for i in range(3)]
    return pos, [CAMERA_PITCH, 0, 0]


def role_spots(objects, origin=(0, 0, 0)):
    out = []
    for o in objects:
        p = o.get("transform", {}).get("position", [0, 0, 0])
        at = (origin[0] + p[0], origin[1] + p[1], origin[2] + p[2])
        if o.get("prefab", "").startswith("prefabs/role"):
            pose = o["components"][0].get("currentAnimation", "Idle")
            wide = pose in WIDE_POSES or o["name"] in SCRIPTED_WIDE
            out.append(at + (0.95 if wide else 0.5,))
        elif o.get("tag") == "btn":
            out.append((at[0], 0.0, at[2], 0.3))  # the button must be in view to be punched
        out += role_spots(o.get("children", []), at)
    return out


def level(n, roles, props, manager="LevelManager", manager_fields=None, extra_components=None):
    fields = {"type": manager, "roles": [r["name"] for r in roles]}
    if not (manager_fields or {}).get("CameraPostion"):
        pos, euler = framing_camera(role_spots(roles + props))
        fields["CameraPostion"] = pos
        fields["CameraEularRotation"] = euler
    fields.update(manager_fields or {})
    return {"name": f"Level_{n}", "components": [fields] + (extra_components or []),
            "children": [ground(stage_of(n))] + scenery(stage_of(n)) + props + roles}


VARIANTS = ["role", "role_red", "role_green", "role_yellow", "role_purple", "role_orange"]


def v(i):
    return VARIANTS[i % len(VARIANTS)]


def levels():
    L = {}
    L[1] = level(1, [role("Bob_1", [0, 0, 6])], [])
    L[2] = level(2, [role("Bob_2", [-0.5, 0, 6]), role("Tom_2", [0.5, 0, 6.4], "Tiaoxin", v(1))], [])
    L[3] = level(3, [role("Bob_3", [-0.9, 0, 6]), role("Tom_3", [0, 0, 6], "ZuoZhanli", v(1)),
                     role("Max_3", [0.9, 0, 6], "Sikao", v(2))], [])
    L[4] = level(4, [role("Bob_4", [-0.25, 0, 5.6], "Wobble"), role("Tom_4", [0.55, 0.3, 6.4], "Tiaoxin", v(1))],
                 [platform("Step", 0.5, 6.5, 0.3, 1.2, 0.8)])
    L[5] = level(5, [role("Ann_5", [-0.6, 0, 5.8], "KouJiao", v(3)), role("Ben_5", [-0.45, 0.4, 6.6], "Sikao", v(1)),
                     role("Cid_5", [0.7, 0, 6.4], "JieShou", v(2))],
                 [platform("Crate", -0.45, 6.7, 0.4, 0.8, 0.8, PLANK), box_at("Box_1", [0.1, 0.28, 5.9])])
    L[6] = level(6, [role("Dan_6", [0, 1.0, 6.6], "Sikao", v(2)), role("Eve_6", [-0.8, 0, 6.2], "Tiaoxin", v(3))],
                 [platform("Tower", 0, 6.6, 1.0, 0.8, 0.8), box_at("Box_1", [0.8, 0.28, 6.0]),
                  box_at("Box_2", [0.8, 0.84, 6.0])])
    # Level 7: the button opens the door in front of the second role.
    L[7] = level(7, [role("Gus_7", [-0.7, 0, 6.0], "Tiaoxin", v(1)), role("Hal_7", [0.55, 0, 7.2], "Cesuo", v(2))],
                 [solid("Wall_L", [0.05, 0.9, 6.5], [0.1, 1.8, 1.0], STONE),
                  solid("Wall_R", [1.05, 0.9, 6.5], [0.1, 1.8, 1.0], STONE),
                  solid("Roof", [0.55, 1.85, 6.7], [1.1, 0.1, 1.4], STONE),
                  {"name": "Door", "transform": {"position": [0.1, 0, 6.0]},
                   "children": [solid("Panel", [0.45, 0.9, 0], [0.9, 1.8, 0.06], PLANK)]},
                  solid("Button", [-0.2, 0.6, 5.6], [0.2, 0.2, 0.1], [0.9, 0.2, 0.2, 1], tag="btn"),
                  platform("ButtonPost", -0.2, 5.65, 0.5, 0.1, 0.1)] + toilet(0.55, 7.2, 0.37),
                 extra_components=[{"type": "LevelTrigger_7", "door": "Door"}])
    L[8] = level(8, [role("Ivy_8", [-0.75, 0, 5.8], "Qidao", v(3)), role("Jon_8", [0.05, 0, 6.6], "Idle", v(4)),
                     role("Kim_8", [0.8, 0, 7.4], "ZuoZuoGoushou", v(1))], [])
    L[9] = level(9, [role("Lou_9", [-0.7, 0, 5.8], "JieShou", v(2)), role("Mia_9", [0.7, 0, 5.8], "KouJiao", v(3)),
                     role("Ned_9", [0, 0.6, 7.4], "Zhenyinvshen", v(1))],
                 [platform("Stage", 0, 7.4, 0.6, 2.0, 1.2), box_at("Box_1", [0, 0.28, 6.2])])
    # A staircase leading away: each role that flies lands on the next one up.
    L[10] = level(10, [role("Oda_10", [-0.2, 0, 5.6], "Tiaoxin", v(4)), role("Pam_10", [0.15, 0.45, 6.3], "Sikao", v(1)),
                       role("Quin_10", [-0.15, 0.9, 7.0], "Qidao", v(2)), role("Rex_10", [0.2, 1.35, 7.7], "Wobble", v(3))],
                  [platform("Step_1", 0, 6.35, 0.45, 1.2, 0.7), platform("Step_2", 0, 7.05, 0.9, 1.2, 0.7),
                   platform("Step_3", 0, 7.75, 1.35, 1.2, 0.7)])
    # Level 11: the middle role spins on the spot until it is knocked down.
    L[11] = level(11, [role("Sam_11", [0, 0, 6.2], "Xuanzhuan", v(1),
                            extra_components=[{"type": "Level11_Role_RotateAni"}]),
                       role("Tia_11", [-0.9, 0, 6.6], "Tiaoxin", v(2)), role("Uma_11", [0.7, 0, 7.3], "Idle", v(5))], [])
    # Level 12: two roles ride turntables; each steps off its table when it falls, so the
    # ragdoll is not carried round by a parent that keeps turning.
    def turntable(name, x, z, rider):
        rider["transform"]["position"] = [0, 0.2, 0]
        rider["components"].append({"type": "Level_12_Role", "levelRoot": "."})
        return {"name": name, "transform": {"position": [x, 0, z]},
                "components": [{"type": "Level12_Role_RotateAni1"}],
                "children": [solid("Disc", [0, 0.1, 0], [0.9, 0.2, 0.9], STONE), rider]}
    L[12] = level(12, [], [turntable("Turntable_1", -0.6, 6.4, role("Vic_12", [0, 0, 0], "Sikao", v(2))),
                           turntable("Turntable_2", 0.7, 6.0, role("Wes_12", [0, 0, 0], "Xuanzhuan", v(3)))])
    L[12]["components"][0]["roles"] = ["Turntable_1/Vic_12", "Turntable_2/Wes_12"]
    L[13] = level(13, [role("Xan_13", [-0.5, 0, 5.8], "Dadishu", v(4)), role("Yul_13", [-0.3, 0, 6.5], "Sikao", v(1)),
                       role("Zed_13", [0.6, 0, 6.2], "Bangqiu", v(2))],
                  [box_at("Box_1", [0.2, 0.28, 6.9]), box_at("Box_2", [-1.0, 0.28, 6.5])])
    L[14] = level(14, [role("Abe_14", [0, 1.2, 6.4], "JinjiDuli", v(3)), role("Bea_14", [-0.9, 0, 6.0], "Niaoji", v(1)),
                       role("Cal_14", [0.9, 0, 6.0], "Juepigu", v(2))],
                  [platform("Pillar", 0, 6.4, 1.2, 0.6, 0.6)])
    L[15] = level(15, [role("Dot_15", [-0.45, 0, 3.3], "Idle", v(5)), role("Eli_15", [0.45, 0, 3.6], "Idle", v(2))],
                  [{"name": "UFO", "transform": {"position": [-3.0, 4.0, 4.0]},
                    "components": [{"type": "MeshRenderer", "shape": "sphere", "radius": 0.35, "size": [1.3, 0.4, 1.3],
                                    "color": [0.7, 0.75, 0.85, 1]}],
                    "children": [{"name": "Dome", "transform": {"position": [0, 0.12, 0]},
                                  "components": [{"type": "MeshRenderer", "shape": "sphere", "radius": 0.18,
                                                  "color": [0.5, 0.85, 0.95, 1]}]},
                                 # The UFO appears with a flash: its holder goes with the flash.
                                 {"name": "ArrivalFlash", "children": [
                                     {"name": "Light", "transform": {"position": [0, -0.4, 0]}, "components": [
                                         {"type": "Light", "kind": "point", "color": [0.6, 0.9, 1, 1],
                                          "intensity": 0, "range": 9},
                                         {"type": "LightBehaviorAuto", "GraphScaleX": 0.3, "GraphScaleY": 0.3,
                                          "LightCurve": {"keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1},
                                                                  {"time": 1, "value": 0}]}}]}]}]}],
                  manager="Level_15",
                  manager_fields={"UFO": "UFO", "CameraPostion": [0, 2.5, -1.6], "CameraEularRotation": [8, 0, 0]})
    L[16] = level(16, [role("Fay_16", [-0.95, 0, 6.0], "CemianNaqiang", v(1)), role("Gil_16", [-0.3, 0.2, 6.7], "Qiche", v(2)),
                       role("Hum_16", [0.6, 0.55, 7.2], "Shuiluohan", v(3))],
                  [platform("Ledge", 0.6, 7.25, 0.5, 2.0, 0.8), box_at("Box_1", [0.3, 0.28, 5.9])] + bicycle(-0.3, 6.7, 0.68),
                  manager="Level_16")
    L[17] = level(17, [role("Ida_17", [-0.8, 0, 5.8], "Houkongfan", v(0)), role("Jed_17", [-0.2, 0, 6.5], "Idle", v(5)),
                       role("Kay_17", [0.4, 0, 7.2], "Tiaoxin", v(2)), role("Lex_17", [1.0, 0, 7.9], "Sikao", v(3))],
                  [])
    # Level 18: a fence with a door that swings right round behind it.
    L[18] = level(18, [role("Nia_18", [-0.8, 0, 5.6], "Diao", v(1)), role("Moe_18", [0.1, 0, 7.3], "Qidao", v(3))],
                  [solid("Fence_L", [-0.95, 1.2, 6.3], [1.2, 2.4, 0.1], PLANK),
                   solid("Fence_R", [1.05, 1.2, 6.3], [1.0, 2.4, 0.1], PLANK),
                   {"name": "Door", "transform": {"position": [-0.35, 0, 6.3]},
                    "children": [solid("Panel", [0.45, 1.2, 0], [0.9, 2.4, 0.06], WOOD_DARK)]},
                   solid("Button", [0.9, 0.6, 5.6], [0.2, 0.2, 0.1], [0.2, 0.5, 0.9, 1], tag="btn"),
                   platform("ButtonPost", 0.9, 5.65, 0.5, 0.1, 0.1), box_at("Box_1", [1.5, 0.28, 5.4])]
                  + high_bar(-0.8, 5.6, 2.22),
                  extra_components=[{"type": "LevelTrigger_18", "door": "Door"}])
    L[19] = level(19, [role("Ody_19", [0.0, 0, 5.8], "Tiaoxin", v(2)), role("Pia_19", [-0.5, 0.4, 6.5], "KouJiao", v(3)),
                       role("Qas_19", [-0.6, 0.8, 7.2], "Sikao", v(5)), role("Rua_19", [0.9, 0, 6.0], "JieShou", v(1))],
                  [platform("Step_1", -0.5, 6.55, 0.4, 0.8, 0.7), platform("Step_2", -0.6, 7.25, 0.8, 0.8, 0.7),
                   box_at("Box_1", [0.75, 0.28, 6.6])])
    L[20] = level(20, [role("Sid_20", [-0.35, 0, 6.3], "Idle", v(4), yaw=90),
                       role("Tex_20", [0.35, 0, 6.3], "Idle", v(2), yaw=270)], [], manager="Level_20")

    return L


def all_levels():
    # Imported here, not at the top: the modules build their levels with this file's helpers.
    import levels_kitchen_and_site
    import levels_snow_and_space
    out = levels()
    for module in (levels_kitchen_and_site, levels_snow_and_space):
        STAGE_OF.update(module.STAGE_OF)
        out.update(module.levels())
    return dict(sorted(out.items()))


def main():
    for name, trousers in ROLE_LOOKS.items():
        write(os.path.join(PREFABS, f"{name}.json"), role_rig(name, trousers))
    write(os.path.join(PREFABS, "box.json"), wooden_box())
    effects()
    for n, lv in all_levels().items():
        write(os.path.join(HERE, f"level_{n:02d}.json"), lv)


if __name__ == "__main__":
    # Run as the module the level modules import, so that there is one STAGE_OF.
    import make_levels
    make_levels.main()
