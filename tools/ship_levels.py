#!/usr/bin/env python3
"""Writes the ship-raid level files of the campaign (missions 8, 10, 14, 15, 19) into
assets/levels/. Each ship is described below by a short table: hull size and colours, its
deckhouses and cover, the enemies with their routes, and the extras of the mission (swim kit,
locked doors, a ladder, dozing lookouts). Run it after changing a table, then bake:
    python3 tools/ship_levels.py && build/dev/vornek bake
The files are plain level data; editing them by hand is fine too, but the next run of this
script writes them again."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "levels")


# Shared surface materials (assets/materials.json) by part name; the colour tints them.
HULL_PARTS = ("Hull", "Boot", "Prow", "Bridge", "Wheelhouse", "Superstructure", "Funnel")
METAL_PARTS = ("Deck", "Pipe", "Manifold", "Valve", "Tank", "Mast", "Ramp", "Landing", "Hatch", "Reefer", "Stack",
               "Container", "Drum", "Winch", "Gantry", "Crane", "Truck", "Bulwark", "Wall", "Roof", "Lintel", "Fish")
WOOD_PARTS = ("Crate", "Pallet")


def material_of(name):
    if "Window" in name or "Rail" in name:
        return None
    for names, mat in ((HULL_PARTS, "painted_hull"), (WOOD_PARTS, "wood"), (METAL_PARTS, "metal")):
        if any(n in name for n in names):
            return mat
    return None


def box(name, pos, scale, color, solid=True, walkable=True, smooth=0.15, rot=None, emission=None, nav=True, mat_name=None):
    named = mat_name or material_of(name)
    mat = {"color": list(color) + [1]} if named == "water" else {"color": list(color) + [1], "smoothness": smooth}
    if named:
        mat = {"name": named, **mat}
    if emission:
        mat["emissionColor"] = list(emission) + [1]
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": mat}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    if solid:
        o["components"].append({"type": "BoxCollider"})
        if nav:
            o["components"].append({"type": "NavMeshSource", "shape": "Box", "walkable": walkable})
    return o


def mesh(name, kind, pos, scale, color, rot=None, smooth=0.2):
    named = material_of(name) if name in ("Mast", "Funnel") else None
    mat = {"color": list(color) + [1], "smoothness": smooth}
    if named:
        mat = {"name": named, **mat}
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshRenderer", "mesh": kind, "material": mat}]}
    if rot:
        o["transform"]["rotation"] = list(rot)
    return o


def hull(s):
    """Hull, deck plate and the four rails of a ship of length L and beam W, deck at y 0."""
    L, W = s["L"], s["W"]
    rail = s["rail"]
    kids = [
        box("Hull", (0, -3, 0), (W, 6, L), s["hull"]),
        box("Boot", (0, -2.2, 0), (W + 0.1, 0.5, L + 0.1), s["boot"], solid=False),
        box("DeckPlate", (0, 0.01, 0), (W - 0.4, 0.02, L - 0.4), s["deck"], solid=False),
        box("RailL", (-W / 2 + 0.1, 0.55, 0), (0.2, 1.1, L), rail, walkable=False),
        box("RailR", (W / 2 - 0.1, 0.55, 0), (0.2, 1.1, L), rail, walkable=False),
        box("RailBow", (0, 0.55, -L / 2 + 0.1), (W, 1.1, 0.2), rail, walkable=False),
        box("RailStern", (0, 0.55, L / 2 - 0.1), (W, 1.1, 0.2), rail, walkable=False),
        # The bow's raised prow, seen from the start.
        box("Prow", (0, 1.2, -L / 2 - 1.5), (W * 0.6, 2.4, 3), s["hull"], walkable=False),
    ]
    return kids


def house(name, pos, size, color, windows=True, window_color=(0.2, 0.3, 0.4), rails=None, glow=None, open_side="L"):
    """A deckhouse: a solid block whose roof is walkable, with windows on its bow face; its
    roof has rails on three sides, open on `open_side` ("L" or "R") where the ramp arrives."""
    x, z = pos
    w, h, d = size
    kids = [box(name, (x, h / 2, z), (w, h, d), color)]
    if windows:
        for i, off in enumerate((-w / 4, w / 4)):
            kids.append(box(f"{name}Window{i}", (x + off, h * 0.7, z - d / 2 - 0.02), (w / 5, 0.8, 0.05),
                            window_color, solid=False, emission=glow))
    if rails:
        r = rails
        kids += [
            box(f"{name}RoofRailF", (x, h + 0.3, z - d / 2 + 0.1), (w, 0.6, 0.15), r, walkable=False),
            box(f"{name}RoofRailB", (x, h + 0.3, z + d / 2 - 0.1), (w, 0.6, 0.15), r, walkable=False),
        ]
        side = 1 if open_side == "L" else -1
        kids.append(box(f"{name}RoofRailSide", (x + side * (w / 2 - 0.08), h + 0.3, z), (0.15, 0.6, d), r, walkable=False))
    return kids


def ramp(name, x, z0, z1, top, width, color):
    """A ramp along z from deck level at z0 up to `top` at z1."""
    length = abs(z1 - z0)
    import math
    ang = math.degrees(math.atan2(top, length))
    slope = math.hypot(length, top)
    return [box(name, (x, top / 2 - 0.05, (z0 + z1) / 2), (width, 0.3, slope), color, rot=(-ang if z1 > z0 else ang, 0, 0))]


def container(name, pos, color, turned=False, tall=1):
    x, y, z = pos
    size = (6, 2.6 * tall, 2.4) if turned else (2.4, 2.6 * tall, 6)
    return box(name, (x, y + size[1] / 2, z), size, color)


def enemy(name, pos, yaw, behaviour, motions, waypoints=(), **fields):
    ov = {"BasicBehavior": behaviour, "AlertMotions": motions}
    if waypoints:
        ov["Waypoints"] = [f"#{w}/Transform" for w in waypoints]
    ov.update(fields)
    return {"prefab": "prefabs/ship_enemy", "name": name,
            "transform": {"position": list(pos), "rotation": [0, yaw, 0]}, "overrides": {"ShipEnemy": ov}}


def door(name, pos, yaw, lock, trigger_offset, laptop_trigger=None, leaf_color=(0.42, 0.22, 0.12)):
    """A locked door with a solid leaf that swings away on its hinge. The door's frame spans
    its local z from -0.7 to 0.7; the trigger (where the door button shows) sits on the
    approach side at `trigger_offset` (local)."""
    frame = (0.3, 0.3, 0.33)
    ctl = {"type": "Door_controller", "particles": f"#{name}Marker", "locktype": lock}
    if laptop_trigger:
        ctl["laptopDoorTrigger"] = f"#{laptop_trigger}"
    return {
        "name": name, "transform": {"position": list(pos), "rotation": [0, yaw, 0]},
        "components": [{"type": "Animator", "controller": "animators/door", "enabled": False}],
        "children": [
            mesh("PostL", "Cube", (0, 1.15, -0.7), (0.18, 2.3, 0.18), frame),
            mesh("PostR", "Cube", (0, 1.15, 0.7), (0.18, 2.3, 0.18), frame),
            mesh("Lintel", "Cube", (0, 2.35, 0), (0.18, 0.2, 1.58), frame),
            {"name": "Hinge", "transform": {"position": [0, 0, -0.6]}, "children": [
                # Solid: the player cannot walk through a shut door. Not part of the walkable
                # area's bake, so paths lead through the doorway and stop at the leaf.
                {"name": "Leaf", "transform": {"position": [0, 1.08, 0.6], "scale": [0.08, 2.15, 1.2]},
                 "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": {"color": list(leaf_color) + [1], "smoothness": 0.2}},
                                {"type": "BoxCollider"}]},
                mesh("Handle", "Cube", (0.08, 1.05, 1.05), (0.06, 0.06, 0.16), (0.85, 0.75, 0.3)),
            ]},
            {"name": "Marker", "id": f"{name}Marker", "transform": {"position": [0.3, 2.75, 0], "scale": [0.25, 0.25, 0.25]},
             "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {"color": [1, 0.8, 0.1, 1], "smoothness": 0.2}}]},
            {"name": "Trigger", "layer": "No Ray Hits", "transform": {"position": list(trigger_offset)},
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.4, 2.4, 2.4]}, ctl]},
        ]}


def laptop(name, pos, yaw, trigger_id, trigger_at, trigger_size=(5, 2.4, 2.9)):
    """A laptop on its table and the trigger where its note shows, placed over the approach
    to the door it belongs to (`trigger_at`), so the note is up while one stands there. It
    stops short of the doorway: a kill-cam bullet fired from inside would end on it."""
    x, y, z = pos
    tx, tz = trigger_at
    return [
        {"prefab": "prefabs/laptop", "name": name, "transform": {"position": [x, y, z], "rotation": [0, yaw, 0]}},
        {"name": f"{name}Trigger", "id": trigger_id, "layer": "No Ray Hits", "transform": {"position": [tx, y + 1, tz]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(trigger_size)}, {"type": "LaptopMessage"}]},
    ]


def room(name, x, z, w, d, h, color, door_side_z, door_x=0.0):
    """Four walls of a closed compartment on the deck, open only at a 1.4 m doorway in the wall
    facing -z (toward the bow) at x + door_x. Its roof is not walkable."""
    t = 0.25
    front_z = z - d / 2
    left_w = (w / 2 + door_x) - 0.75
    right_w = (w / 2 - door_x) - 0.75
    kids = [
        box(f"{name}WallB", (x, h / 2, z + d / 2), (w, h, t), color, walkable=False),
        box(f"{name}WallL", (x - w / 2, h / 2, z), (t, h, d), color, walkable=False),
        box(f"{name}WallR", (x + w / 2, h / 2, z), (t, h, d), color, walkable=False),
        box(f"{name}WallFL", (x - w / 2 + left_w / 2, h / 2, front_z), (left_w, h, t), color, walkable=False),
        box(f"{name}WallFR", (x + w / 2 - right_w / 2, h / 2, front_z), (right_w, h, t), color, walkable=False),
        box(f"{name}Lintel", (x + door_x, h - 0.3, front_z), (1.6, 0.6, t), color, walkable=False),
        box(f"{name}Roof", (x, h + 0.1, z), (w + 0.3, 0.2, d + 0.3), [c * 0.8 for c in color], walkable=False),
    ]
    return kids


def ladder(name, pos, height, ladder_id, color=(0.75, 0.72, 0.2)):
    """A ladder up a wall that faces -z, its foot at `pos` on the deck. Its climbing volume is
    off until the trigger at its foot (EdgeClimbTriggerActivate) switches it on."""
    x, y, z = pos
    kids = [mesh(f"{name}RailL", "Cube", (x - 0.3, y + height / 2, z), (0.06, height + 0.8, 0.06), color),
            mesh(f"{name}RailR", "Cube", (x + 0.3, y + height / 2, z), (0.06, height + 0.8, 0.06), color)]
    rungs = int(height / 0.35)
    for i in range(1, rungs + 1):
        kids.append(mesh(f"{name}Rung{i}", "Cube", (x, y + i * 0.35, z), (0.6, 0.04, 0.04), color))
    kids += [
        {"name": f"{name}Climb", "id": ladder_id, "layer": "No Ray Hits",
         "transform": {"position": [x, y + (height + 1.1) / 2, z - 0.35]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.2, height + 1.1, 0.9], "enabled": False},
                        {"type": "LadderClimb"}]},
        {"name": f"{name}Foot", "layer": "No Ray Hits", "transform": {"position": [x, y + 0.75, z - 0.9]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.6, 1.5, 1.4]},
                        {"type": "EdgeClimbTriggerActivate", "triggerToActivate": f"#{ladder_id}/BoxCollider"}]},
    ]
    return kids


def swim_kit(kid, msg, pos, text):
    return [
        {"name": "SwimKit", "id": kid, "active": False, "transform": {"position": list(pos)},
         "components": [{"type": "BoxCollider", "center": [0, 0.3, 0], "size": [1.6, 1.8, 1.6], "isTrigger": True},
                        {"type": "AudioSource", "clip": "audio/next.wav", "playWhenActive": False},
                        {"type": "Swim_Cylinder", "cylinder": f"#{kid}", "cylinderMsg": f"#{msg}"}],
         "children": [
             {"name": "Tank", "transform": {"scale": [0.6, 0.6, 0.6]},
              "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "material": {"color": [0.95, 0.75, 0.1, 1], "smoothness": 0.6, "emissionColor": [0.35, 0.25, 0.0, 1]}}]},
             {"name": "Fins", "transform": {"position": [0, -0.5, 0.5], "scale": [0.7, 0.05, 0.4]},
              "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [0.1, 0.1, 0.1, 1]}}]}]},
        {"name": "SwimKitMessage", "id": msg, "active": False,
         "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchorOffset": [0, 0], "boxSize": [0, 0]},
                        {"type": "Canvas", "sortingOrder": -1},
                        {"type": "CanvasScale", "scaleMode": "FollowScreenSize", "designResolution": [1280, 720], "widthHeightBalance": 0.5}],
         "children": [{"name": "Text", "components": [
             {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchorOffset": [0, -120], "boxSize": [900, 60]},
             {"type": "Text", "text": text, "fontSize": 28, "color": [1, 0.85, 0.35, 1], "alignment": "MiddleCenter", "catchesPointer": False}]}]},
    ]


def environment(env):
    # Priority 1: while the level is active its look wins over the scene's; the scene hands
    # it its sun by override.
    c = {"type": "RenderEnvironment", "priority": 1, "fog": True, "fogMode": "Linear"}
    c.update(env)
    for k, v in list(c.items()):
        if isinstance(v, tuple):
            c[k] = list(v) + ([1] if len(v) == 3 and k.endswith("Color") else [])
    return {"name": "Environment", "components": [c]}


def level(n, place, plan):
    p = f"l{n}"
    waves = plan["waves"]
    handler = {
        "type": "LevelHandler", "CamFar": plan.get("far", 160), "playerStartPos": f"#{p}Start/Transform",
        "levelCompleteDetails": plan["win"], "levelFailDetails": plan["fail"], "isKillEnemies": True,
        "TotalEnemies": sum(len(w) for w in waves),
        "EnemyWaves": [f"#{p}wave{i}" for i in range(len(waves))],
        "WavesIndex": [len(w) for w in waves],
    }
    if plan.get("swim"):
        handler.update({"isLevelTwo": True, "cylinder": f"#{p}Kit", "cylinderMsg": f"#{p}KitMsg"})
    start = plan["start"]
    kids = [
        {"name": "StartPos", "id": f"{p}Start", "transform": {"position": [start[0], 0.05, start[1]], "rotation": [0, start[2], 0]}},
        environment(plan["env"]),
        {"name": "Sea", "children": [box("Sea", (0, -2, 0), (plan["sea_size"], 1, plan["sea_size"]), plan["sea"], solid=False, mat_name="water")]},
        {"name": "Ship", "children": hull(plan["ship"]) + plan["deck"]},
        {"name": "Waypoints", "children": [{"name": k, "id": k, "transform": {"position": list(v)}} for k, v in plan["waypoints"].items()]},
    ]
    for i, w in enumerate(waves):
        o = {"name": f"Wave{i}", "id": f"{p}wave{i}", "children": w}
        if i > 0:
            o["active"] = False
        kids.append(o)
    if plan.get("extras"):
        kids.append({"name": "Extras", "children": plan["extras"]})
    if plan.get("swim"):
        kids += swim_kit(f"{p}Kit", f"{p}KitMsg", plan["swim"], plan["swim_text"])
    root = {"name": f"Level{n}", "id": f"level{n}root", "components": [handler], "children": kids}
    path = os.path.join(ROOT, f"level{n}_{place}.json")
    with open(path, "w") as f:
        json.dump(root, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


# ---- the ships ------------------------------------------------------------------------------

def tanker():
    """Mission 8: a tanker at dusk, pipe runs along its deck, the bridge at the stern; the swim
    kit waits at the bow once the crew is down."""
    s = {"L": 70, "W": 18, "hull": (0.16, 0.2, 0.24), "boot": (0.55, 0.1, 0.08), "deck": (0.45, 0.2, 0.14), "rail": (0.9, 0.8, 0.55)}
    pipe = (0.62, 0.6, 0.55)
    deck = [
        box("PipeRunL", (-3.5, 0.45, -4), (0.9, 0.9, 40), pipe),
        box("PipeRunR", (3.5, 0.45, -4), (0.9, 0.9, 40), pipe),
        box("ManifoldL", (-5.5, 0.8, 6), (3, 1.6, 2), (0.75, 0.55, 0.2)),
        box("ManifoldR", (5.5, 0.8, -10), (3, 1.6, 2), (0.75, 0.55, 0.2)),
        box("Valve0", (0, 0.6, -16), (2, 1.2, 2), (0.7, 0.25, 0.15)),
        box("Valve1", (0, 0.6, 2), (2, 1.2, 2), (0.7, 0.25, 0.15)),
        box("Tank0", (-6, 1, -22), (3, 2, 3), (0.8, 0.8, 0.78)),
        box("Tank1", (4, 1, 14), (3, 2, 3), (0.8, 0.8, 0.78)),
        mesh("Mast", "Cylinder", (0, 5, -28), (0.4, 5, 0.4), (0.85, 0.85, 0.8)),
    ]
    deck += house("Bridge", (0, 27), (14, 5, 10), (0.92, 0.9, 0.86), window_color=(0.95, 0.7, 0.35), glow=(0.5, 0.3, 0.1), rails=(0.9, 0.8, 0.55), open_side="R")
    deck += ramp("Ramp", 7.7, 7.0, 22.0, 5.0, 2.0, (0.5, 0.5, 0.5))
    deck += [box("Landing", (7.5, 4.85, 23.0), (2.8, 0.3, 2.0), (0.5, 0.5, 0.5)),
             mesh("Funnel", "Cylinder", (0, 7.5, 29.5), (2.4, 2.5, 2.4), (0.2, 0.2, 0.22))]
    wp = {"wp8a0": (-2, 0, -20), "wp8a1": (5, 0, -18), "wp8b0": (-6, 0, -6), "wp8b1": (-6, 0, 10),
          "wp8c0": (6, 0, -2), "wp8d0": (0, 0, 8), "wp8d1": (0, 0, -8), "wp8e0": (-8, 0, 24), "wp8f0": (6, 0, 18), "wp8f1": (6, 0, 5)}
    f = dict(fireRate=0.19, damageTopPlayer=0.55)
    w0 = [
        enemy("BowWatch", (-2, 0, -20), 0, "WALKER", "FOLLOWER", ["wp8a0", "wp8a1"], DetectorRange=8, **f),
        enemy("PortPatrol", (-6, 0, -6), 180, "WALKER", "CHANGE_POSITIONS", ["wp8b0", "wp8b1"], DetectorRange=8, **f),
        enemy("ManifoldGuard", (6, 0, -2), 180, "WALKER", "CROUCHER", ["wp8c0"], DetectorRange=7, **f),
        enemy("CentrePatrol", (0, 0, 8), 180, "WALKER", "FOLLOWER", ["wp8d0", "wp8d1"], StayTime=4, DetectorRange=8, **f),
        enemy("BridgeWing", (-8, 0, 24), 180, "WALKER", "CROUCHER", ["wp8e0"], DetectorRange=9, **f),
    ]
    w1 = [
        enemy("StarboardRunner", (6, 0, 18), 180, "WALKER", "FOLLOWER", ["wp8f0", "wp8f1"], DetectorRange=9, AlertDelayed=True, alertDelayedTime=3, **f),
        enemy("BridgeGuard0", (-2, 0, 20), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=2, **f),
        enemy("BridgeGuard1", (2, 0, 20), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=3, **f),
        enemy("Bosun", (0, 0, 21.5), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=4, isLastEnemy=True, **f),
    ]
    level(8, "tanker_swim", {
        "win": "The tanker's crew is down and you went over the bow unseen.",
        "fail": "The tanker's deck watch cut you off. Try again.",
        "start": (0, -32, 0), "sea": (0.7, 0.55, 0.75), "sea_size": 110, "far": 170,
        "env": {"fogStartDistance": 40, "fogEndDistance": 150, "fogColor": (0.78, 0.5, 0.36),
                "skyColor": (0.42, 0.3, 0.42), "horizonColor": (0.95, 0.6, 0.38), "groundColor": (0.3, 0.22, 0.2),
                "ambientSkyColor": (0.62, 0.46, 0.42), "ambientGroundColor": (0.3, 0.22, 0.2), "ambientIntensity": 0.95,
                "sunRotation": (9, 160, 0), "sunColor": (1.0, 0.62, 0.38), "sunIntensity": 0.9},
        "ship": s, "deck": deck, "waypoints": wp, "waves": [w0, w1],
        "swim": (0, 0.6, -26), "swim_text": "Deck clear. The swim kit is at the bow: go over the side.",
    })


def strongroom_freighter():
    """Mission 10: a reefer freighter in a grey morning; its paymaster's strongroom amidships is
    shut by a code panel (the code is on the purser's laptop at the port rail, read by
    whoever crosses the deck there on the way aft). The last of the crew holds out inside;
    the kill-cam follows the shot at the last one."""
    s = {"L": 64, "W": 16, "hull": (0.9, 0.9, 0.88), "boot": (0.12, 0.35, 0.45), "deck": (0.32, 0.42, 0.38), "rail": (0.95, 0.6, 0.15)}
    cols = [(0.2, 0.45, 0.7), (0.85, 0.8, 0.75), (0.75, 0.3, 0.2), (0.3, 0.55, 0.35)]
    deck = [
        container("Reefer0", (-4, 0, -20), cols[0]), container("Reefer1", (4, 0, -22), cols[1]),
        container("Reefer2", (4, 2.6, -22), cols[2]), container("Reefer3", (-4.5, 0, -9), cols[3], turned=True),
        container("Reefer4", (5, 0, -6), cols[0]), container("Reefer5", (4.5, 0, 15), cols[2]),
        box("HatchCover", (0, 0.35, -14), (4, 0.7, 3), (0.2, 0.3, 0.25)),
    ]
    deck += room("Strongroom", 0, 6, 7, 7, 3, (0.55, 0.58, 0.6), 0)
    deck += house("Bridge", (0, 25), (12, 4.5, 9), (0.85, 0.86, 0.9), window_color=(0.25, 0.35, 0.45), rails=(0.95, 0.6, 0.15), open_side="L")
    deck += ramp("Ramp", -6.8, 7.0, 20.5, 4.5, 1.8, (0.45, 0.45, 0.45))
    deck += [box("Landing", (-6.3, 4.35, 21.5), (2.8, 0.3, 2.0), (0.45, 0.45, 0.45)),
             mesh("Funnel", "Cylinder", (2, 7, 27), (2.2, 2.5, 2.2), (0.2, 0.45, 0.7))]
    wp = {"wp10a0": (0, 0, -19), "wp10a1": (-6.5, 0, -24), "wp10b0": (0, 0, -5), "wp10b1": (0, 0, -18),
          "wp10c0": (6.5, 0, -14), "wp10d0": (-6.5, 0, 0), "wp10d1": (-6.5, 0, 12), "wp10e0": (3, 4.5, 23),
          "wp10f0": (6.5, 0, 12), "wp10h0": (6.5, 0, -1), "wp10h1": (6.5, 0, 8), "wp10g0": (-2, 0, 8.5), "wp10g1": (2, 0, 8.5)}
    f = dict(fireRate=0.18, damageTopPlayer=0.6)
    w0 = [
        enemy("BowLookout", (0, 0, -19), 0, "WALKER", "FOLLOWER", ["wp10a0", "wp10a1"], DetectorRange=8, **f),
        enemy("HatchWalker", (0, 0, -5), 180, "WALKER", "CHANGE_POSITIONS", ["wp10b0", "wp10b1"], DetectorRange=8, **f),
        enemy("ReeferCroucher", (6.5, 0, -14), 180, "WALKER", "CROUCHER", ["wp10c0"], DetectorRange=7, **f),
        enemy("PortWalker", (-6.5, 0, 0), 180, "WALKER", "FOLLOWER", ["wp10d0", "wp10d1"], DetectorRange=8, **f),
        enemy("BridgeSpotter", (3, 4.5, 23), 180, "WALKER", "CROUCHER", ["wp10e0"], DetectorRange=12, **f),
        enemy("SternWalker", (6.5, 0, 12), 180, "WALKER", "FOLLOWER", ["wp10f0"], DetectorRange=9, **f),
        enemy("SternRunner", (-2, 0, 20), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=25, **f),
        enemy("StarboardRunner", (6.5, 0, -1), 180, "WALKER", "FOLLOWER", ["wp10h0", "wp10h1"], DetectorRange=8, **f),
    ]
    # Inside the strongroom: they wait for the door; small detectors, so they only wake when
    # someone stands inside with them.
    w1 = [
        enemy("Paymaster", (-2, 0, 8.5), 180, "WALKER", "CROUCHER", ["wp10g0"], DetectorRange=3.5, **f),
        enemy("Guard", (2, 0, 8.5), 180, "WALKER", "CROUCHER", ["wp10g1"], DetectorRange=3.5, isLastEnemy=True, **f),
    ]
    extras = [door("StrongroomDoor", (0, 0, 2.5), 90, "codeLock", (1.6, 1, 0.0))] + \
        laptop("PurserLaptop", (-6.6, 0, -5.0), 90, "l10laptopTrigger", (0, -5.0), trigger_size=(15.6, 2.4, 1.5))
    level(10, "reefer_strongroom", {
        "win": "The strongroom is open and the reefer's crew is finished.",
        "fail": "The reefer's crew kept their strongroom. Try again.",
        "start": (0, -29, 0), "sea": (0.6, 0.72, 0.78), "sea_size": 100, "far": 150,
        "env": {"fogStartDistance": 25, "fogEndDistance": 120, "fogColor": (0.62, 0.66, 0.68),
                "skyColor": (0.5, 0.55, 0.6), "horizonColor": (0.7, 0.73, 0.75), "groundColor": (0.3, 0.32, 0.33),
                "ambientSkyColor": (0.55, 0.58, 0.62), "ambientGroundColor": (0.3, 0.3, 0.3), "ambientIntensity": 0.9,
                "sunRotation": (32, -60, 0), "sunColor": (0.85, 0.88, 0.92), "sunIntensity": 0.6},
        "ship": s, "deck": deck, "waypoints": wp, "waves": [w0, w1], "extras": extras,
    })


def trawler_night():
    """Mission 14: a factory trawler at night. Its lookouts doze at the rails facing the sea,
    with a clear walk behind them: a place for the knockout spray and the balloon."""
    s = {"L": 58, "W": 15, "hull": (0.1, 0.25, 0.2), "boot": (0.6, 0.55, 0.1), "deck": (0.25, 0.25, 0.27), "rail": (0.7, 0.7, 0.65)}
    crate = (0.45, 0.35, 0.22)
    deck = [
        box("NetDrum", (3.5, 1, -22), (4, 2, 2), (0.3, 0.35, 0.3)),
        box("FishHold", (-3.5, 0.4, -6), (4, 0.8, 5), (0.35, 0.35, 0.4)),
        box("Crates0", (4.5, 0.7, -14), (2, 1.4, 2), crate), box("Crates1", (3, 0.7, -1), (2, 1.4, 2), crate),
        box("Crates2", (-4.5, 0.7, 4), (2, 1.4, 2), crate),
        box("Winch", (-2.5, 0.6, 8), (2, 1.2, 1.5), (0.6, 0.15, 0.1)),
        box("Gantry", (0, 3.5, 25), (12, 0.5, 0.5), (0.6, 0.55, 0.1), solid=False),
        box("GantryL", (-6, 1.75, 25), (0.4, 3.5, 0.4), (0.6, 0.55, 0.1)),
        box("GantryR", (6, 1.75, 25), (0.4, 3.5, 0.4), (0.6, 0.55, 0.1)),
        mesh("Lamp0", "Sphere", (-6.5, 2.2, -16), (0.3, 0.3, 0.3), (1, 0.9, 0.6)),
        mesh("Lamp1", "Sphere", (6.5, 2.2, 8), (0.3, 0.3, 0.3), (1, 0.9, 0.6)),
    ]
    deck += house("Wheelhouse", (0, 14), (10, 4, 8), (0.8, 0.8, 0.75), window_color=(0.95, 0.85, 0.5), glow=(0.6, 0.5, 0.2))
    # The wheelhouse roof is reached by the ladder on its front, left of the windows; a high
    # bulwark round the roof hides whoever keeps watch up there from the deck.
    deck += ladder("WheelhouseLadder", (-4.2, 0, 9.97), 4.0, "l14ladder")
    bulwark = (0.7, 0.7, 0.65)
    deck += [box("BulwarkB", (0, 4.65, 17.92), (10, 1.3, 0.15), bulwark, walkable=False),
             box("BulwarkL", (-4.92, 4.65, 14), (0.15, 1.3, 8), bulwark, walkable=False),
             box("BulwarkR", (4.92, 4.65, 14), (0.15, 1.3, 8), bulwark, walkable=False),
             box("BulwarkF", (0.7, 4.65, 10.08), (8.6, 1.3, 0.15), bulwark, walkable=False)]
    wp = {"wp14d0": (0, 0, 2), "wp14d1": (0, 0, 8),
          "wp14e0": (-6.3, 0, 10), "wp14e1": (-6.3, 0, 20), "wp14f0": (2, 4, 15.5), "wp14g0": (5, 0, 21), "wp14g1": (-3, 0, 21)}
    f = dict(fireRate=0.17, damageTopPlayer=0.65)
    # Lookouts: idle, facing out over the rail, half asleep (short detectors) — sprayed from behind.
    doze = dict(DetectorRange=2.0, canAlertOther=False, deadReplacement=None, destroyTime=30)
    w0 = [
        enemy("NetLookout", (0, 0, -17), 0, "IDLE", "FOLLOWER", **doze, **f),
        enemy("PortLookout", (-6.3, 0, -12), 270, "IDLE", "CROUCHER", **doze, **f),
        enemy("StarboardLookout", (6.3, 0, -6), 90, "IDLE", "CROUCHER", **doze, **f),
        enemy("DeckWalker", (0, 0, 2), 180, "WALKER", "FOLLOWER", ["wp14d0", "wp14d1"], StayTime=5, DetectorRange=7, **f),
        enemy("PortWalker", (-6.3, 0, 10), 0, "WALKER", "CHANGE_POSITIONS", ["wp14e0", "wp14e1"], DetectorRange=7, **f),
        enemy("WheelhouseWatch", (2, 4, 15.5), 90, "WALKER", "CROUCHER", ["wp14f0"], DetectorRange=3, **f),
    ]
    w1 = [
        enemy("Skipper", (0, 0, 20), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=3, **f),
        enemy("Mate", (5, 0, 21), 180, "WALKER", "FOLLOWER", ["wp14g0", "wp14g1"], AlertDelayed=True, alertDelayedTime=2, **f),
        enemy("Cook", (-3, 0, 21), 180, "IDLE", "CHANGE_POSITIONS", AlertDelayed=True, alertDelayedTime=4, **f),
        enemy("Engineer", (-5, 0, 24), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=5, isLastEnemy=True, **f),
    ]
    level(14, "trawler_night", {
        "win": "Not one of the trawler's lookouts saw you coming.",
        "fail": "The trawler's crew woke up in time. Try again.",
        "start": (0, -27.5, 0), "sea": (0.22, 0.27, 0.4), "sea_size": 100, "far": 120,
        "env": {"fogStartDistance": 15, "fogEndDistance": 90, "fogColor": (0.05, 0.07, 0.12),
                "skyColor": (0.03, 0.04, 0.09), "horizonColor": (0.08, 0.1, 0.16), "groundColor": (0.04, 0.04, 0.05),
                "ambientSkyColor": (0.3, 0.34, 0.48), "ambientGroundColor": (0.12, 0.12, 0.16), "ambientIntensity": 0.8,
                "sunRotation": (40, 150, 0), "sunColor": (0.5, 0.6, 0.85), "sunIntensity": 0.3},
        "ship": s, "deck": deck, "waypoints": wp, "waves": [w0, w1],
    })


def ferry_finale():
    """Mission 15, the end of the first act: a roll-on ferry turned smugglers' depot, at
    sunset in a rising wind; three waves, then the swim kit at the stern ramp."""
    s = {"L": 80, "W": 20, "hull": (0.9, 0.88, 0.84), "boot": (0.1, 0.2, 0.5), "deck": (0.28, 0.3, 0.34), "rail": (0.2, 0.3, 0.6)}
    truck = [(0.7, 0.7, 0.72), (0.6, 0.15, 0.12), (0.2, 0.3, 0.5)]
    deck = [
        box("Truck0", (-5, 1.5, -26), (2.6, 3, 8), truck[0]), box("Truck1", (4, 1.5, -22), (2.6, 3, 8), truck[1]),
        box("Truck2", (-6, 1.5, -8), (2.6, 3, 8), truck[2]), box("Truck3", (6, 1.5, -4), (2.6, 3, 8), truck[0]),
        box("Truck4", (-4, 1.5, 10), (2.6, 3, 8), truck[1]),
        box("Pallets0", (0, 0.6, -16), (2.4, 1.2, 2.4), (0.6, 0.45, 0.25)),
        box("Pallets1", (1, 0.6, 2), (2.4, 1.2, 2.4), (0.6, 0.45, 0.25)),
        box("Pallets2", (6, 0.6, 14), (2.4, 1.2, 2.4), (0.6, 0.45, 0.25)),
        box("Lifeboat0", (-9.2, 2, 0), (1.4, 1.2, 6), (0.95, 0.45, 0.1), solid=False),
        box("Lifeboat1", (9.2, 2, 0), (1.4, 1.2, 6), (0.95, 0.45, 0.1), solid=False),
    ]
    deck += house("Superstructure", (0, 26), (16, 6, 12), (0.95, 0.95, 0.93), window_color=(0.9, 0.6, 0.3), glow=(0.4, 0.2, 0.05), rails=(0.2, 0.3, 0.6), open_side="L")
    deck += ramp("Ramp", -8.7, 3.0, 20.0, 6.0, 2.2, (0.5, 0.5, 0.52))
    deck += [box("Landing", (-8.6, 5.85, 21.0), (2.6, 0.3, 2.0), (0.5, 0.5, 0.52)),
             mesh("Funnel", "Cylinder", (0, 9, 28), (3, 3, 3), (0.2, 0.3, 0.6))]
    wp = {"wp15a0": (0, 0, -26), "wp15a1": (-7, 0, -30), "wp15b0": (0, 0, -20), "wp15b1": (0, 0, -6),
          "wp15c0": (8.5, 0, -14), "wp15d0": (-8.5, 0, -16), "wp15e0": (2, 0, 10), "wp15e1": (-8.5, 0, 2),
          "wp15f0": (9, 0, 24), "wp15g0": (8.5, 0, 6), "wp15g1": (8.5, 0, 16), "wp15h0": (-9.2, 0, 26)}
    f = dict(fireRate=0.16, damageTopPlayer=0.7)
    w0 = [
        enemy("BowWatch", (0, 0, -26), 0, "WALKER", "FOLLOWER", ["wp15a0", "wp15a1"], DetectorRange=8, **f),
        enemy("LaneWalker", (0, 0, -20), 180, "WALKER", "CHANGE_POSITIONS", ["wp15b0", "wp15b1"], DetectorRange=8, **f),
        enemy("TruckCroucher", (8.5, 0, -14), 180, "WALKER", "CROUCHER", ["wp15c0"], DetectorRange=7, **f),
        enemy("PortCroucher", (-8.5, 0, -16), 180, "WALKER", "CROUCHER", ["wp15d0"], DetectorRange=7, **f),
    ]
    w1 = [
        enemy("MidRunner0", (2, 0, 10), 180, "WALKER", "FOLLOWER", ["wp15e0", "wp15e1"], DetectorRange=9, AlertDelayed=True, alertDelayedTime=2, **f),
        enemy("MidRunner1", (8.5, 0, 6), 180, "WALKER", "FOLLOWER", ["wp15g0", "wp15g1"], DetectorRange=9, AlertDelayed=True, alertDelayedTime=3, **f),
        enemy("BridgeSniper", (9, 0, 24), 180, "WALKER", "CROUCHER", ["wp15f0"], DetectorRange=9, **f),
        enemy("BridgeWing", (-9.2, 0, 26), 180, "WALKER", "CHANGE_POSITIONS", ["wp15h0"], DetectorRange=9, **f),
    ]
    w2 = [
        enemy("Quartermaster", (-2, 0, 18), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=2, **f),
        enemy("Deckhand0", (2, 0, 18), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=3, **f),
        enemy("Deckhand1", (5, 0, 18.5), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=4, **f),
        enemy("Boss", (0, 0, 19), 180, "IDLE", "FOLLOWER", AlertDelayed=True, alertDelayedTime=5, isLastEnemy=True, **f),
    ]
    level(15, "ferry_finale", {
        "win": "The smugglers' ferry is finished, and so is the first chapter of this war.",
        "fail": "The ferry's crew held the car deck. Try again.",
        "start": (0, -37, 0), "sea": (0.8, 0.55, 0.6), "sea_size": 120, "far": 180,
        "env": {"fogStartDistance": 35, "fogEndDistance": 160, "fogColor": (0.85, 0.45, 0.3),
                "skyColor": (0.35, 0.25, 0.45), "horizonColor": (1.0, 0.5, 0.25), "groundColor": (0.3, 0.2, 0.2),
                "ambientSkyColor": (0.7, 0.45, 0.38), "ambientGroundColor": (0.3, 0.2, 0.2), "ambientIntensity": 0.95,
                "sunRotation": (5, -100, 0), "sunColor": (1.0, 0.5, 0.28), "sunIntensity": 0.85},
        "ship": s, "deck": deck, "waypoints": wp, "waves": [w0, w1, w2],
        "swim": (0, 0.6, -36), "swim_text": "The ferry is taken. Swim kit at the bow: the act ends in the water.",
    })


def hauler_doors():
    """Mission 19: a heavy-lift ship at noon haze carrying three sealed cargo lockers, each with
    a different lock: a laptop hack, a code panel and a pin lock; a squad waits in each."""
    s = {"L": 84, "W": 22, "hull": (0.2, 0.2, 0.22), "boot": (0.75, 0.6, 0.1), "deck": (0.5, 0.48, 0.42), "rail": (0.85, 0.7, 0.1)}
    cols = [(0.55, 0.2, 0.15), (0.2, 0.35, 0.55), (0.85, 0.55, 0.15)]
    wall = (0.6, 0.62, 0.55)
    deck = [
        container("Stack0", (-6, 0, -30), cols[0]), container("Stack1", (6, 0, -28), cols[1]),
        container("Stack2", (6, 2.6, -28), cols[2]), container("Stack3", (-7, 0, -16), cols[1], turned=True),
        container("Stack4", (8, 0, -14), cols[0]),
        box("CraneBase", (0, 1.5, -22), (3, 3, 3), (0.85, 0.7, 0.1)),
        box("CraneJib", (0, 5.2, -18), (1, 1, 14), (0.85, 0.7, 0.1), solid=False),
        # A cargo net the crane hoists away as the raid begins (pushed up for 10 s, then gone).
        {"name": "HoistedCargo", "transform": {"position": [0, 2.6, -12], "scale": [1.4, 1.4, 1.4]},
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [0.35, 0.3, 0.2, 1], "smoothness": 0.1}},
                        {"type": "BoxCollider"},
                        {"type": "Rigidbody", "mass": 200, "drag": 1, "constraints": "FreezeRotation"},
                        {"type": "MoveUpController", "force": 2200}],
         "children": [mesh("Sling", "Cube", (0, 1.0, 0), (0.04, 1.0, 0.04), (0.15, 0.15, 0.15))]},
    ]
    deck += room("LockerA", -5, -2, 7, 7, 3, wall, 0)
    deck += room("LockerB", 5, 10, 7, 7, 3, wall, 0)
    deck += room("LockerC", -5, 22, 7, 7, 3, wall, 0)
    deck += house("Bridge", (0, 36), (14, 5, 8), (0.9, 0.9, 0.85), window_color=(0.3, 0.4, 0.5), rails=(0.85, 0.7, 0.1), open_side="R")
    deck += ramp("Ramp", 8.5, 17.0, 32.0, 5.0, 2.2, (0.45, 0.45, 0.45))
    deck += [box("Landing", (8.0, 4.85, 33.0), (2.8, 0.3, 2.0), (0.45, 0.45, 0.45))]
    wp = {"wp19a0": (0, 0, -30), "wp19a1": (-8, 0, -34), "wp19b0": (0, 0, -12), "wp19b1": (0, 0, -30),
          "wp19c0": (9.5, 0, -22), "wp19d0": (-9.5, 0, -8), "wp19d1": (-9.5, 0, 12), "wp19e0": (9.5, 0, 38),
          "wp19f0": (9.5, 0, 2), "wp19f1": (9.5, 0, 24),
          "wp19ga": (-6.5, 0, 0), "wp19gb": (-3.5, 0, 0), "wp19ha": (3.5, 0, 12), "wp19hb": (6.5, 0, 12),
          "wp19j0": (-9.5, 0, 28), "wp19j1": (-9.5, 0, 36), "wp19k0": (0, 0, 30), "wp19k1": (-5, 0, 30), "wp19ia": (-6.5, 0, 24), "wp19ib": (-3.5, 0, 24)}
    f = dict(fireRate=0.15, damageTopPlayer=0.75)
    w0 = [
        enemy("BowWatch", (0, 0, -30), 0, "WALKER", "FOLLOWER", ["wp19a0", "wp19a1"], DetectorRange=8, **f),
        enemy("CraneWalker", (0, 0, -12), 180, "WALKER", "CHANGE_POSITIONS", ["wp19b0", "wp19b1"], DetectorRange=8, **f),
        enemy("StackCroucher", (9.5, 0, -22), 180, "WALKER", "CROUCHER", ["wp19c0"], DetectorRange=7, **f),
        enemy("PortWalker", (-9.5, 0, -8), 180, "WALKER", "FOLLOWER", ["wp19d0", "wp19d1"], DetectorRange=9, **f),
        enemy("StarboardWalker", (9.5, 0, 2), 180, "WALKER", "FOLLOWER", ["wp19f0", "wp19f1"], DetectorRange=9, **f),
        enemy("PortRunner", (-9.5, 0, 28), 180, "WALKER", "FOLLOWER", ["wp19j0", "wp19j1"], DetectorRange=9, **f),
        enemy("SternWalker", (0, 0, 30), 180, "WALKER", "CHANGE_POSITIONS", ["wp19k0", "wp19k1"], DetectorRange=9, **f),
        enemy("BridgeSniper", (9.5, 0, 38), 180, "WALKER", "CROUCHER", ["wp19e0"], DetectorRange=9, **f),
    ]
    inside = dict(DetectorRange=3.5, **f)
    w1 = [enemy("LockerAGuard0", (-6.5, 0, 0), 180, "WALKER", "CROUCHER", ["wp19ga"], **inside),
          enemy("LockerAGuard1", (-3.5, 0, 0), 180, "WALKER", "CROUCHER", ["wp19gb"], **inside)]
    w2 = [enemy("LockerBGuard0", (3.5, 0, 12), 180, "WALKER", "CROUCHER", ["wp19ha"], **inside),
          enemy("LockerBGuard1", (6.5, 0, 12), 180, "WALKER", "CROUCHER", ["wp19hb"], **inside)]
    w3 = [enemy("LockerCGuard0", (-6.5, 0, 24), 180, "WALKER", "CROUCHER", ["wp19ia"], **inside),
          enemy("LockerCGuard1", (-3.5, 0, 24), 180, "WALKER", "CROUCHER", ["wp19ib"], isLastEnemy=True, **inside)]
    extras = [door("LockerADoor", (-5, 0, -5.5), 90, "laptopHack", (1.6, 1, 0.0), laptop_trigger="l19hackTrigger")] + \
        laptop("LockerALaptop", (-2.8, 0, -7.2), 180, "l19hackTrigger", (-5, -7.15)) + \
        [door("LockerBDoor", (5, 0, 6.5), 90, "codeLock", (1.6, 1, 0.0))] + \
        laptop("LockerBLaptop", (7.2, 0, 4.8), 180, "l19codeTrigger", (5, 4.85)) + \
        [door("LockerCDoor", (-5, 0, 18.5), 90, "pinLock", (1.6, 1, 0.0))]
    level(19, "hauler_lockers", {
        "win": "All three lockers are open and their guards are down.",
        "fail": "The lockers stayed shut and their guards got you. Try again.",
        "start": (0, -41, 0), "sea": (0.6, 0.85, 0.95), "sea_size": 130, "far": 190,
        "env": {"fogStartDistance": 50, "fogEndDistance": 190, "fogColor": (0.85, 0.84, 0.76),
                "skyColor": (0.45, 0.62, 0.85), "horizonColor": (0.9, 0.88, 0.8), "groundColor": (0.4, 0.38, 0.33),
                "ambientSkyColor": (0.6, 0.64, 0.7), "ambientGroundColor": (0.38, 0.35, 0.3), "ambientIntensity": 1.1,
                "sunRotation": (72, 20, 0), "sunColor": (1.0, 0.97, 0.9), "sunIntensity": 1.2},
        "ship": s, "deck": deck, "waypoints": wp, "waves": [w0, w1, w2, w3], "extras": extras,
    })


if __name__ == "__main__":
    tanker()
    strongroom_freighter()
    trawler_night()
    ferry_finale()
    hauler_doors()
