#!/usr/bin/env python3
"""Writes the six gameplay scenes content/scenes/{Parking,SignLearning,FreeMode}{Day,Night}.scene.json.

Each scene is the driving screen and its windows (gameplay_shell.json, shared by every gameplay
scene), a world (the driving-test yard for parking, the town for sign lessons and free roam) and the
levels of its mode, every level written once in gameplay_courses.py. Day and night differ only by
the time of day: the sky, the sun or moon, lit street lamps and windows, and the cars' lamps.

Run from the repository root:  python3 tools/scenes/gameplay_scenes.py
"""

import copy
import json
import math
import pathlib
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import gameplay_courses as courses  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parents[1] / "content" / "scenes"
SHELL = HERE / "gameplay_shell.json"

# The data controller's level counts; the level list holds one entry more, since a current level
# equal to the count is played as it stands rather than sent back to the first level.
PARKING_LEVELS = 20
SIGN_LEVELS = 5

# Objects of the shell that levels point at.
AUDIO_PLAYER, GAME_MANAGER, DRIVING_SCREEN, PROGRESS_SLIDER = 2, 3, 60, 63
LEVEL_TEXT, BANNER, BANNER_TEXT, CONTROLS_HINT = 2002, 2003, 2004, 2005
SIGN_BANNER, SIGN_TEXT, SIGN_IMAGE = 70, 71, 72

TIMES = {
    "Day": {
        "lighting": {"fogDensity": 0.006},
        "sun": ("Sun", [50, -35, 0], {"intensity": 1.05}),
        "suffix": "",
    },
    "Night": {
        "lighting": {"ambientSky": "#334073ff", "ambientGround": "#0d0d14ff", "ambientIntensity": 0.14,
                     "fogColor": "#0a0d17ff", "fogDensity": 0.012, "overrideSky": True,
                     "skyTop": "#03040dff", "skyHorizon": "#0f1429ff", "stars": 0.9},
        "sun": ("Moon", [35, -30, 0], {"color": "#8ca6e6ff", "intensity": 0.12}),
        "suffix": "Night",
    },
}
# Templates with a lit night variant.
NIGHT_TEMPLATES = {"StreetLamp", "HouseLow", "HouseTall", "Shop", "PetrolStation", "DrivingSchool"}
CARS = ["CarCompact", "CarSedan", "CarPickup", "CarRoadster"]

MAT = {
    "grass": {"color": "#4c6b3dff", "texture": "grass", "textureScale": 0.4, "specular": 0.02},
    "asphalt": {"color": "#5c5c61ff", "texture": "asphalt", "textureScale": 0.3, "specular": 0.15},
    "yard": {"color": "#57575cff", "texture": "asphalt", "textureScale": 0.3, "specular": 0.15},
    "course": {"color": "#4a4a50ff", "texture": "asphalt", "textureScale": 0.3, "specular": 0.15},
    "paint": {"color": "#f2f2ebff", "specular": 0.2},
    "yellow": {"color": "#f2cc1aff"},
    "concrete": {"color": "#ccccc7ff", "texture": "concrete", "textureScale": 0.5, "specular": 0.05},
    "pavement": {"color": "#b2b2adff", "texture": "concrete", "textureScale": 0.5, "specular": 0.05},
    "striped": {"color": "#ffffffff", "texture": "kerb", "textureScale": 0.5},
    "metal": {"color": "#40454cff", "specular": 0.4},
    "wall": {"color": "#a7a59eff", "texture": "concrete", "textureScale": 0.5, "specular": 0.05},
    "roof": {"color": "#6d7178ff", "specular": 0.2},
    "highlight": {"color": "#2f8cffff", "emissive": "#2f8cffff", "emissiveIntensity": 0.6, "unlit": True},
    "marker": {"color": "#2f8cffff", "emissive": "#2f8cffff", "emissiveIntensity": 1.0},
    "arrow": {"color": "#ffe680ff", "emissive": "#ffe680ff", "emissiveIntensity": 0.35, "unlit": True},
    "tyre": {"color": "#141416ff", "specular": 0.1},
    "glass": {"color": "#16202cff", "specular": 0.95, "shininess": 120},
    "trim": {"color": "#1b1c20ff", "specular": 0.25, "shininess": 24},
    "shadow": {"color": "#000000a6", "texture": "blob", "textureScale": 1.0, "unlit": True},
    "island": {"color": "#5a7a45ff", "texture": "grass", "textureScale": 0.4, "specular": 0.02},
}
PAINTS = ["#c8ccd2ff", "#2b3a55ff", "#8c1c1cff", "#e8e4d8ff"]
# What the tyres feel: grass drags and loosens the grip; tarmac is the cars' own dry-road figures;
# a solid kerb cannot be mounted.
GRASS = {"type": "GroundSurface", "fields": {"rollingResistance": 0.15, "grip": 0.7}}
TARMAC = {"type": "GroundSurface", "fields": {"rollingResistance": 0.012, "grip": 1.0}}
SOLID_KERB = {"type": "GroundSurface", "fields": {"solid": True}}
PARKED_SIZES = {"Hatchback": ([1.72, 1.46, 3.86], 0.31), "Saloon": ([1.82, 1.44, 4.6], 0.33)}


class Ids:
    def __init__(self, first):
        self.next = first

    def take(self):
        self.next += 1
        return self.next


IDS = Ids(10000)


def r(v):
    return [round(x, 3) + 0.0 for x in v]


def heading_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def forward(heading):
    a = math.radians(heading)
    return math.sin(a), math.cos(a)


def obj(name, pos=None, rot=None, components=(), children=(), oid=None, tag=None, active=True):
    o = {}
    if oid is not None:
        o["id"] = oid
    o["name"] = name
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None or rot is not None:
        t = {"position": r(pos or (0, 0, 0))}
        if rot is not None:
            t["rotation"] = r(rot)
        o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def renderer(kind, size, material, shadows=True, **mesh):
    fields = {"mesh": {"kind": kind, "size": r(size), **mesh}, "material": dict(MAT.get(material, material)
                                                                                 if isinstance(material, str)
                                                                                 else material)}
    if not shadows:
        fields["castShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def solid(size, center=(0, 0, 0), trigger=False):
    fields = {"size": r(size)}
    if any(center):
        fields["center"] = r(center)
    if trigger:
        fields["isTrigger"] = True
    return {"type": "BoxCollider", "fields": fields}


# Longest side of one collider under the wheels: a wheel's ray finds the top of a thin box hundreds
# of metres long only to a few centimetres, enough to shake the car on its springs and drag it back.
TILE = 40.0
# How far a paved slab's collider reaches below its top, so that it is no thin sliver either.
SLAB_DEPTH = 0.5


def tiles(size, surface):
    """Colliders covering a box of `size` (its own axes) in pieces no longer than TILE, each with
    `surface`. Slabs no taller than a pavement reach SLAB_DEPTH down from their top."""
    w, h, l = size
    depth = max(h, SLAB_DEPTH) if h <= 0.15 else h
    nx, nz = max(1, math.ceil(w / TILE)), max(1, math.ceil(l / TILE))
    kids = []
    for i in range(nx):
        for k in range(nz):
            centre = (-w / 2 + w * (i + 0.5) / nx, h / 2 - depth / 2, -l / 2 + l * (k + 0.5) / nz)
            kids.append(obj("Tile", components=[solid((w / nx, depth, l / nz), centre), copy.deepcopy(surface)]))
    if len(kids) == 1:
        return kids[0]["components"], []
    return [], kids


def box(name, pos, size, material, rot=None, collide=False, shadows=True, surface=None):
    """A box; `surface` (a GroundSurface) makes it a collider, in tiles, that the tyres feel that way."""
    comps = [renderer("Box", size, material, shadows)]
    kids = []
    if surface:
        own, kids = tiles(size, surface)
        comps += own
    elif collide:
        comps.append(solid(size))
    return obj(name, pos, rot, comps, kids)


def along(name, a, b, width, height, material, y=0.0, collide=False, extend=0.0, surface=None):
    """A box lying on the segment a-b."""
    length = math.dist(a, b) + extend
    mid = ((a[0] + b[0]) / 2, y + height / 2, (a[1] + b[1]) / 2)
    return box(name, mid, (width, height, length), material, (0, heading_of(a, b), 0), collide, surface=surface)


def tmpl(template, name, pos, heading=None, components=None, oid=None, time=None):
    if time is not None and template in NIGHT_TEMPLATES:
        template += TIMES[time]["suffix"]
    t = {"position": r(pos)}
    if heading is not None:
        t["rotation"] = r((0, heading, 0))
    overrides = {"name": name, "transform": t}
    if components:
        overrides["components"] = components
    o = {"template": "templates/" + template, "overrides": overrides}
    if oid is not None:
        o = {"id": oid, **o}
    return o


def ref(oid, component=None):
    v = {"ref": oid}
    if component:
        v["component"] = component
    return v


# Painted characters: seven strokes for digits and the few letters bays carry, on a cell 0.5 wide
# and 0.8 tall; each stroke is (x, z) of its middle and whether it lies across.
STROKES = {"a": (0, 0.4, True), "b": (0.25, 0.2, False), "c": (0.25, -0.2, False), "d": (0, -0.4, True),
           "e": (-0.25, -0.2, False), "f": (-0.25, 0.2, False), "g": (0, 0, True)}
GLYPHS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg", "P": "abefg", "G": "afedcg", "A": "abcefg", "B": "fedcg", "C": "afed",
          "D": "bcdeg"}


def painted_label(text, pos, heading):
    """Bay numbers painted on the ground, upright for a driver entering the bay."""
    kids = []
    pitch = 1.15
    width = pitch * len(text)
    for i, ch in enumerate(text):
        cx = (i + 0.5) * pitch - width / 2
        for s in GLYPHS.get(ch, ""):
            sx, sz, across = STROKES[s]
            size = (0.86, 0.01, 0.16) if across else (0.16, 0.01, 0.78)
            kids.append(box("Stroke", (cx + sx * 1.6, 0, sz * 1.8), size, "paint", shadows=False))
    return obj("BayNumber", pos, (0, heading, 0), children=kids)


def bay_label_pos(x, z, heading, y):
    fx, fz = forward(heading)
    return (x - fx * 1.25, y, z - fz * 1.25)


# ---------------------------------------------------------------------------------------------
# Course props


def parked_car(x, z, heading, paint, style, y=0.0):
    """A car standing in a bay. Nobody drives it and it is seen from beside the player's car at the
    closest, so its body is the reduced build (a third of the triangles, the same outline); its
    wheels keep every step, since they are the first thing that turns angular."""
    size, radius = PARKED_SIZES[style]
    w, h, l = size
    body_y = radius + h / 2 - 0.25 * radius
    wx, wz = w / 2 - 0.13, 0.63 * (l / 2 - 0.03)
    kids = [obj(part, (0, body_y, 0), components=[renderer(kind, size, mat, radius=radius, style=style,
                                                           detail="Reduced")])
            for part, kind, mat in (("Body", "CarBody", {"color": PAINTS[paint], "specular": 0.75, "shininess": 90}),
                                    ("Glass", "CarGlass", "glass"), ("Trim", "CarTrim", "trim"))]
    for sx in (-wx, wx):
        for sz in (-wz, wz):
            kids.append(obj("Wheel", (sx, radius - 0.03, sz), (0, 0, 90), [
                renderer("Cylinder", (radius * 2, 0.24, radius * 2), "tyre", segments=16)]))
    kids.append(obj("Shadow", (0, 0.03, 0), components=[
        renderer("Blob", (w * 1.2, 0, l * 1.1), "shadow", shadows=False, segments=24)]))
    return obj("ParkedCar", (x, y, z), (0, heading, 0),
               [solid((w - 0.1, h * 0.85, l - 0.06), (0, radius + h * 0.42, 0))], kids)


def fail_zone(kind, a, b, reason, y=0.0, **extra):
    """A zone that fails the level, shown as what it is; its solid part stops the car too. The zone
    reaches a little past the solid part, so the car is judged before it comes to rest against it."""
    length = math.dist(a, b)
    mid = ((a[0] + b[0]) / 2, y, (a[1] + b[1]) / 2)
    heading = heading_of(a, b)
    kids = []
    width = 0.7
    if kind == "barrier":
        kids.append(obj("Barrier", (0, 0.9, 0), components=[
            renderer("Box", (0.12, 0.5, length), "striped"), solid((0.2, 0.9, length), (0, -0.45, 0))]))
        for i in range(int(length // 4) + 2):
            zz = -length / 2 + min(i * 4.0, length)
            kids.append(box("Leg", (0, 0.45, zz), (0.12, 0.9, 0.12), "metal"))
    elif kind == "kerb":
        kids.append(box("Kerb", (0, 0.09, 0), (0.35, 0.18, length + 0.35), "striped"))
        width = 0.8
    elif kind == "cones":
        spacing = extra.get("spacing", 1.5)
        n = max(int(length // spacing), 1)
        for i in range(n + 1):
            zz = -length / 2 + length * i / n
            kids.append(tmpl("Cone", "Cone", (0, 0.04, zz)))
        width = 1.0
    elif kind == "wall":
        hgt = extra.get("height", 2.6)
        kids.append(box("Wall", (0, hgt / 2, 0), (0.3, hgt, length + 0.3), "wall", collide=True))
        width = 0.9
    elif kind == "parked":
        width = 2.4
    return obj("FailZone", mid, (0, heading, 0), [
        solid((width, 3.0, length + 0.2), (0, 1.5, 0), trigger=True),
        {"type": "LevelCompleteTrigger", "fields": {"_isFailTrigger": True}},
        {"type": "FailReason", "fields": {"reason": reason}}], kids)


def checkpoint(x, z, heading, y=0.0):
    return tmpl("Checkpoint", "Checkpoint", (x, y, z), heading, {"PickupFeedback": {
        "_cue": "asset:audio/cues/CheckpointChime", "_audioPlayer": ref(AUDIO_PLAYER, "AudioPlayer")}})


def coin(x, z, y=0.0):
    return tmpl("Coin", "Coin", (x, y, z), None, {"PickupFeedback": {"onCollected": [
        {"target": ref(GAME_MANAGER, "GameManager"), "operation": "OnCoinCollected"}]}})


def guide_arrow(x, z, heading, y=0.0):
    arms = [obj("Arm", (side * 0.55, 0, 0), (0, -side * 40, 0), [renderer("Box", (0.45, 0.01, 1.8), "arrow",
                                                                          shadows=False)])
            for side in (-1, 1)]
    return obj("GuideArrow", (x, y + 0.035, z), (0, heading, 0), children=arms)


def target_bay(x, z, heading, label, y):
    return [
        tmpl("ParkingBay", "TargetBay", (x, y, z), heading, {
            "ParkingSpotTrigger": {"_progressSlider": ref(PROGRESS_SLIDER, "Slider")}}, oid=IDS.take()),
        obj("BayHighlight", (x, y + 0.053, z), (0, heading, 0), [
            renderer("Box", (2.5, 0.004, 4.9), "highlight", shadows=False)]),
        obj("BayMarker", (x, y + 3.6, z), None, [{"type": "FloatingMarker"}], [
            obj("Stem", (0, 0.85, 0), components=[renderer("Box", (0.45, 1.3, 0.45), "marker")]),
            obj("Point", (0, 0, 0), (45, 0, 45), [renderer("Box", (0.9, 0.9, 0.9), "marker")])]),
        painted_label(label, bay_label_pos(x, z, heading, y + 0.056), heading),
    ]


def level_height(course, x, z):
    """Height of the driving surface under (x, z): the deck's top where there is one."""
    for kind, f in course.items:
        if kind == "deck" and abs(x - f["x"]) <= f["width"] / 2 and abs(z - f["z"]) <= f["depth"] / 2:
            return f["height"]
        if kind == "ramp" and abs(x - f["x"]) <= f["width"] / 2 and f["z0"] <= z <= f["z1"]:
            return f["rise"] * (z - f["z0"]) / (f["z1"] - f["z0"])
    return 0.0


def course_props(course, time):
    kids = []
    for kind, f in course.items:
        if kind == "surface":
            kids.append(box("CourseSurface", (f["x"], 0.041 + f["height"], f["z"]), (f["width"], 0.004, f["depth"]),
                            "course", (0, f["heading"], 0), shadows=False))
        elif kind == "decor":
            y = level_height(course, f["x"], f["z"])
            kids.append(tmpl("BayMarkings", "Bay" + f["label"], (f["x"], y, f["z"]), f["heading"]))
            if f["label"]:
                kids.append(painted_label(f["label"], bay_label_pos(f["x"], f["z"], f["heading"], y + 0.056),
                                          f["heading"]))
        elif kind == "parked":
            kids.append(parked_car(f["x"], f["z"], f["heading"], f["paint"], f["style"],
                                   level_height(course, f["x"], f["z"])))
        elif kind == "kerb":
            kids.append(along("Kerb", f["a"], f["b"], 0.35, 0.16, "concrete", surface=SOLID_KERB))
        elif kind == "line":
            kids.append(along("Line", f["a"], f["b"], 0.14, 0.01, "yellow" if f["yellow"] else "paint", y=0.04))
        elif kind == "fail":
            extra = {k: v for k, v in f.items() if k not in ("kind", "a", "b", "reason")}
            y = level_height(course, (f["a"][0] + f["b"][0]) / 2, (f["a"][1] + f["b"][1]) / 2)
            kids.append(fail_zone(f["kind"], f["a"], f["b"], f["reason"], y, **extra))
        elif kind == "parkedwall":
            kids.append(fail_zone("parked", f["a"], f["b"], f["reason"]))
        elif kind == "cones":
            n = max(int(math.dist(f["a"], f["b"]) // f["spacing"]), 1)
            for i in range(n + 1):
                t = i / n
                kids.append(tmpl("Cone", "Cone", (f["a"][0] + (f["b"][0] - f["a"][0]) * t, 0.04,
                                                  f["a"][1] + (f["b"][1] - f["a"][1]) * t)))
        elif kind == "checkpoint":
            kids.append(checkpoint(f["x"], f["z"], f["heading"], level_height(course, f["x"], f["z"])))
        elif kind == "coin":
            kids.append(coin(f["x"], f["z"], level_height(course, f["x"], f["z"])))
        elif kind == "arrow":
            kids.append(guide_arrow(f["x"], f["z"], f["heading"], level_height(course, f["x"], f["z"])))
        elif kind == "lamp":
            kids.append(tmpl("StreetLamp", "StreetLamp", (f["x"], 0.0, f["z"]), f["heading"], time=time))
        elif kind == "gateposts":
            for side in (-1, 1):
                kids.append(box("GatePost", (f["x"] + side * (f["width"] / 2 + 0.15), 1.1, f["z"]),
                                (0.3, 2.2, 0.3), "striped", collide=True))
            kids.append(box("GateBeam", (f["x"], 2.6, f["z"]), (f["width"] + 0.9, 0.25, 0.25), "striped"))
        elif kind == "ramp":
            run = f["z1"] - f["z0"]
            slope = math.atan2(f["rise"], run)
            length = math.hypot(run, f["rise"])
            thick = 0.4
            cy = f["rise"] / 2 - thick / 2 * math.cos(slope)
            cz = (f["z0"] + f["z1"]) / 2 + thick / 2 * math.sin(slope)
            kids.append(box("Ramp", (f["x"], cy + 0.04, cz), (f["width"], thick, length), "wall",
                            (-math.degrees(slope), 0, 0), collide=True))
        elif kind == "deck":
            hgt = f["height"]
            kids.append(box("Deck", (f["x"], hgt - 0.2, f["z"]), (f["width"], 0.4, f["depth"]), "wall",
                            collide=True))
            kids.append(box("DeckSurface", (f["x"], hgt + 0.002, f["z"]), (f["width"] - 0.2, 0.004, f["depth"] - 0.2),
                            "course", shadows=False))
            for sx in (-1, 1):
                for sz in (-1, 1):
                    kids.append(box("Pillar", (f["x"] + sx * (f["width"] / 2 - 0.4), (hgt - 0.4) / 2,
                                               f["z"] + sz * (f["depth"] / 2 - 0.4)), (0.5, hgt - 0.4, 0.5), "wall"))
        elif kind == "deckedge":
            hgt = f["height"]
            length = math.dist(f["a"], f["b"])
            mid = ((f["a"][0] + f["b"][0]) / 2, hgt, (f["a"][1] + f["b"][1]) / 2)
            kids.append(obj("FailZone", mid, (0, heading_of(f["a"], f["b"]), 0), [
                solid((1.0, 3.0, length), (0, 1.5, 0), trigger=True),
                {"type": "LevelCompleteTrigger", "fields": {"_isFailTrigger": True}},
                {"type": "FailReason", "fields": {"reason": courses.BARRIER}}], [
                obj("Barrier", (0, 0.9, 0), components=[
                    renderer("Box", (0.12, 0.5, length), "striped"), solid((0.2, 0.9, length), (0, -0.45, 0))]),
                box("Upstand", (0, 0.3, 0), (0.25, 0.6, length), "wall")]))
        elif kind == "roof":
            kids.append(box("GarageRoof", (f["x"], f["height"], f["z"]), (f["width"], 0.2, f["depth"]), "roof",
                            (0, f["heading"], 0), collide=True))
        elif kind == "island":
            kids.append(obj("Island", (f["x"], 0.1, f["z"]), None, [
                renderer("Cylinder", (f["radius"] * 2, 0.2, f["radius"] * 2), "island", segments=32)]))
            kids.append(obj("IslandKerb", (f["x"], 0.07, f["z"]), None, [
                renderer("Cylinder", (f["radius"] * 2 + 0.5, 0.14, f["radius"] * 2 + 0.5), "concrete", segments=32)]))
            kids.append(tmpl("Tree", "Tree", (f["x"], 0.2, f["z"])))
            kids.append(box("IslandCore", (f["x"], 1.0, f["z"]), (f["radius"] * 1.2, 2.0, f["radius"] * 1.2),
                            {"color": "#00000000"}, collide=True))
            kids[-1]["components"] = [solid((f["radius"] * 1.2, 2.0, f["radius"] * 1.2))]
        elif kind == "narrowbays":
            pass
        else:
            raise ValueError("unknown course item " + kind)
    return kids


def fly_through(course, level_id, ids):
    """A camera flight over the course towards the car, skippable; framed by the course itself."""
    x, z, h = course.target[0], course.target[1], course.target[2]
    sx, sz, sh = course.start
    fx, fz = forward(sh)
    cut, cart, cam, start_cam, bay_focus, start_focus = ids
    path = [(x + 20, 22, z + 22), (x + 8, 12, z + 4), ((x + sx) / 2 + 6, 8, (z + sz) / 2),
            (sx - fx * 9, 4.5, sz - fz * 9)]
    return [
        obj("CutscenePath", components=[{"type": "CameraPath", "fields": {"waypoints": [r(p) for p in path]}}],
            oid=cut),
        obj("DollyCart", components=[{"type": "PathCart", "fields": {"path": ref(cut, "CameraPath"),
                                                                     "speed": 14.0, "position": 0.0}}], oid=cart),
        obj("BayFocus", (x, level_height(course, x, z), z), oid=bay_focus),
        obj("CutsceneCamera", components=[{"type": "VirtualCamera", "fields": {
            "priority": 30, "fieldOfView": 55.0, "follow": ref(cart), "lookAt": ref(bay_focus)}}], oid=cam),
        obj("StartCamera", (sx - fx * 7, 3.0, sz - fz * 7), components=[{"type": "VirtualCamera", "fields": {
            "priority": 20, "fieldOfView": 60.0, "lookAt": ref(start_focus)}}], oid=start_cam),
        obj("StartFocus", (sx + fx * 4, 1.2, sz + fz * 4), oid=start_focus),
    ]


def briefing(objective, first, driving_screen=True, level_text=True):
    fields = {"_objective": objective, "_objectiveText": ref(BANNER_TEXT, "Text")}
    if level_text:
        fields["_levelText"] = ref(LEVEL_TEXT, "Text")
    fields.update({"_banner": ref(BANNER), "_controlsHint": ref(CONTROLS_HINT), "_showControlsHint": first})
    if driving_screen:
        fields["_drivingScreen"] = ref(DRIVING_SCREEN)
    return {"type": "LevelBriefing", "fields": fields}


def spawn_point(x, z, heading, y=0.0):
    return obj("SpawnPoint", (x, y + 0.05, z), (0, heading, 0), tag="SpawnPoint")


def parking_level(number, course, time):
    level_id = IDS.take()
    ids = [IDS.take() for _ in range(6)]
    x, z, h, label = course.target
    y = level_height(course, x, z)
    sx, sz, sh = course.start
    waypoints = [r((px, level_height(course, px, pz), pz)) for px, pz in course.solution]
    comps = [
        {"type": "SolutionPath", "fields": {"waypoints": waypoints, **(
            {"reverseLegs": course.reverse} if course.reverse else {})}},
        {"type": "ParkingCutscene", "fields": {"_dollyCart": ref(ids[1], "PathCart"), "_cutsceneVCam": ref(ids[2]),
                                               "_startVCam": ref(ids[3]), "_canvasObj": ref(DRIVING_SCREEN)}},
        briefing(course.objective, number == 1),
    ]
    kids = [spawn_point(sx, sz, sh)]
    kids += target_bay(x, z, h, label, y)
    kids += course_props(course, time)
    kids += fly_through(course, level_id, ids)
    return obj("Level%d" % number, components=comps, children=kids, oid=level_id, active=False)


def sign_level(number, lesson, time):
    level_id = IDS.take()
    sx, sz, sh = lesson.spawn
    sprite = "sign_speed_50" if lesson.sign == "SpeedLimit" else "sign_stop"
    comps = [
        {"type": "SolutionPath", "fields": {"waypoints": [r((px, 0.0, pz)) for px, pz in lesson.path]}},
        {"type": "SignLearningObjective", "fields": {
            "_controls": ref(DRIVING_SCREEN), "_canvasGroup": ref(SIGN_BANNER, "CanvasGroup"),
            "_objectiveText": ref(SIGN_TEXT, "Text"), "_trafficSignImage": ref(SIGN_IMAGE, "Image"),
            "_signSprite": sprite, "_objective": lesson.banner}},
        briefing(lesson.objective, number == 1, driving_screen=False),
    ]
    kids = [spawn_point(sx, sz, sh)]
    gx, gz, gh = lesson.sign_at
    zx, zz, zh = lesson.zone
    if lesson.sign == "SpeedLimit":
        kids.append(tmpl("SpeedLimitSign", "SpeedLimitSign", (gx, 0.07, gz), gh))
        kids.append(tmpl("SpeedLimitZone", "SpeedLimitZone", (zx, 0, zz), zh))
    else:
        kids.append(tmpl("StopSign", "StopSign", (gx, 0.07, gz), gh))
        kids.append(tmpl("StopZone", "StopZone", (zx, 0, zz), zh))
    for cx, cz, ch in lesson.checkpoints:
        kids.append(checkpoint(cx, cz, ch))
    for cx, cz in lesson.coins:
        kids.append(coin(cx, cz))
    for ax, az, ah in lesson.arrows:
        kids.append(guide_arrow(ax, az, ah))
    if lesson.fail:
        (fx, fz, fh), reason = lesson.fail
        kids.append(tmpl("FailZone", "FailZone", (fx, 0, fz), fh, {"FailReason": {"reason": reason}}))
    return obj("Level%d" % number, components=comps, children=kids, oid=level_id, active=False)


# ---------------------------------------------------------------------------------------------
# Worlds


def ground():
    return obj("Ground", (0, 0, 70), None, [renderer("Plane", (700, 0, 700), "grass", shadows=False),
                                            solid((700, 1, 700), (0, -0.5, 0)), copy.deepcopy(GRASS)])


def yard(time):
    """The driving-test centre: a wide tarmac yard fenced by railings, the school at its gate,
    houses and trees beyond."""
    kids = [ground(), box("Yard", (0, 0.02, 28), (84, 0.04, 104), "yard", shadows=False, surface=TARMAC)]
    # Kerb and pavement round the yard.
    for a, b in (((-42, -24), (-42, 80)), ((42, -24), (42, 80)), ((-42, 80), (42, 80)), ((-42, -24), (42, -24))):
        kids.append(along("YardKerb", a, b, 0.4, 0.16, "concrete", extend=0.4, surface=SOLID_KERB))
    for x in range(-38, 42, 4):
        kids.append(tmpl("Railing", "Railing", (x, 0, 81.2), 0))
        kids.append(tmpl("Railing", "Railing", (x, 0, -25.2), 0))
    for z in range(-22, 80, 4):
        kids.append(tmpl("Railing", "Railing", (-43.2, 0, z), 90))
        kids.append(tmpl("Railing", "Railing", (43.2, 0, z), 90))
    # Lamps on the yard's edge light every course at night.
    for z in (-12, 16, 44, 72):
        kids.append(tmpl("StreetLamp", "StreetLamp", (-40.5, 0.04, z), 180, time=time))
        kids.append(tmpl("StreetLamp", "StreetLamp", (40.5, 0.04, z), 0, time=time))
    # The school and its staff car park behind the start.
    kids.append(tmpl("DrivingSchool", "DrivingSchool", (-22, 0, -36), 180, time=time))
    for i in range(6):
        kids.append(tmpl("BayMarkings", "DecorBay%d" % (i + 1), (-2 + i * 3.0, 0.0, -18), 180))
        kids.append(painted_label(str(i + 1), bay_label_pos(-2 + i * 3.0, -18, 180, 0.056), 180))
    kids.append(tmpl("Bollard", "Bollard", (-4.2, 0, -14), None))
    kids.append(tmpl("Bollard", "Bollard", (16.2, 0, -14), None))
    # The street outside and the houses across it.
    kids.append(box("Street", (0, 0.02, -52), (220, 0.04, 9), "asphalt", shadows=False, surface=TARMAC))
    for x in range(-100, 104, 8):
        kids.append(box("Dash", (x, 0.045, -52), (3.0, 0.01, 0.15), "paint", shadows=False))
    kinds = ["HouseLow", "HouseTall", "Shop", "HouseLow", "PetrolStation", "HouseTall", "HouseLow"]
    for i, x in enumerate(range(-84, 96, 24)):
        kids.append(tmpl(kinds[i % len(kinds)], kinds[i % len(kinds)], (x, 0, -66), 0, time=time))
    for i, z in enumerate(range(-12, 84, 12)):
        kids.append(tmpl(("Tree", "TreePine", "TreeSmall")[i % 3], "Tree", (-50, 0, z)))
        kids.append(tmpl(("TreePine", "Tree", "TreeSmall")[i % 3], "Tree", (50, 0, z + 6)))
    for x in range(-36, 40, 8):
        kids.append(tmpl("Hedge", "Hedge", (x, 0, 86), 0))
        kids.append(tmpl(("Tree", "TreePine")[(x // 8) % 2], "Tree", (x + 4, 0, 92)))
    for i, (x, z) in enumerate(((-70, 20), (-76, 50), (70, 30), (78, 60), (-64, 90), (64, 96))):
        kind = ("HouseLow", "HouseTall")[i % 2]
        kids.append(tmpl(kind, kind, (x, 0, z), 90 if x < 0 else -90, time=time))
    return obj("World", children=kids)


def road(name, a, b, width, y=0.02):
    return along(name, a, b, width, 0.04, "asphalt", y=y - 0.02, surface=TARMAC)


def town(time, free_roam):
    """The town: a main street along z, three cross streets, two side streets, a roundabout at the
    middle crossing, a car park, shops and houses, lamps that light at night."""
    kids = [ground()]
    # Roads; cross streets sit a few millimetres lower than the streets they cross.
    kids.append(road("MainStreet", (0, -70), (0, 300), 8, 0.022))
    for z in (60, 140, 220):
        kids.append(road("CrossStreet", (-130, z), (130, z), 8, 0.016))
    for x in (-100, 100):
        kids.append(road("SideStreet", (x, -40), (x, 260), 8, 0.02))
    kids.append(obj("Roundabout", (0, 0.024, 140), None, [renderer("Cylinder", (30, 0.04, 30), "asphalt",
                                                                   shadows=False, segments=48)]))
    # The circle's tarmac as the octagon of two squares inscribed in it.
    side = 30 / math.sqrt(2)
    for turn in (0, 45):
        kids.append(obj("RoundaboutTarmac", (0, 0.024, 140), (0, turn, 0),
                        tiles((side, 0.04, side), TARMAC)[0]))
    kids.append(obj("RoundaboutIsland", (0, 0.1, 140), None, [
        renderer("Cylinder", (13, 0.2, 13), "island", segments=40), solid((6, 2, 6), (0, 1, 0))]))
    kids.append(obj("RoundaboutKerb", (0, 0.08, 140), None, [
        renderer("Cylinder", (13.6, 0.16, 13.6), "concrete", segments=40, shadows=False)]))
    kids.append(obj("Fountain", (0, 0.6, 140), None, [renderer("Cylinder", (3.2, 1.0, 3.2), "wall", segments=24)]))
    for a in range(0, 360, 60):
        fx, fz = forward(a)
        kids.append(tmpl("Bollard", "Bollard", (fx * 7.2, 0.2, 140 + fz * 7.2), None))
    # Centre lines, broken at junctions.
    junction_z = [60, 140, 220]
    for z in range(-66, 298, 6):
        if all(abs(z - j) > (17 if j == 140 else 6) for j in junction_z):
            kids.append(box("Dash", (0, 0.047, z), (0.15, 0.01, 3.0), "paint", shadows=False))
    for zc in junction_z:
        for x in range(-126, 128, 6):
            if abs(x) > (17 if zc == 140 else 6) and all(abs(x - s) > 6 for s in (-100, 100)):
                kids.append(box("Dash", (x, 0.041, zc), (3.0, 0.01, 0.15), "paint", shadows=False))
    for xs in (-100, 100):
        for z in range(-36, 258, 6):
            if all(abs(z - j) > 6 for j in junction_z):
                kids.append(box("Dash", (xs, 0.045, z), (0.15, 0.01, 3.0), "paint", shadows=False))
    # Pavements and kerbs along the main street, broken at the cross streets and the car park.
    for side in (-1, 1):
        for a, b in ((-70, 54), (66, 123), (157, 214), (226, 300)):
            if side == 1 and a == -70:
                pieces = ((-70, 4), (30, 54))
            else:
                pieces = ((a, b),)
            for pa, pb in pieces:
                kids.append(along("Kerb", (side * 4.2, pa), (side * 4.2, pb), 0.4, 0.16, "concrete",
                                  surface=SOLID_KERB))
                kids.append(box("Pavement", (side * 5.9, 0.07, (pa + pb) / 2), (3.0, 0.14, pb - pa), "pavement",
                                shadows=False, surface=TARMAC))
    # Street lamps.
    for z in range(-60, 300, 26):
        # None in the car park's mouth (z 4 to 30).
        if all(abs(z - j) > 12 for j in junction_z) and not 0 < z < 34:
            kids.append(tmpl("StreetLamp", "StreetLamp", (5.4, 0.14, z), 0, time=time))
    for zc in junction_z:
        for x in range(-120, 130, 30):
            if abs(x) > 16:
                kids.append(tmpl("StreetLamp", "StreetLamp", (x, 0.0, zc + 5.2), 90, time=time))
    for xs in (-100, 100):
        for z in range(-30, 260, 40):
            kids.append(tmpl("StreetLamp", "StreetLamp", (xs + 5.2, 0.0, z + 10), 0, time=time))
    # The car park beside the main street, entered between z = 4 and z = 30.
    # Paved up to the main street's edge, so the way in crosses no strip of grass.
    kids.append(box("CarPark", (23, 0.02, 17), (38, 0.04, 30), "yard", shadows=False, surface=TARMAC))
    for i in range(10):
        x = 10 + i * 3.0
        for z, h in ((8, 180), (26, 0)):
            name = "DecorBay%d" % (i + 1 + (0 if h == 180 else 10))
            kids.append(tmpl("BayMarkings", name, (x, 0, z), h))
            kids.append(painted_label(str(i + 1 + (0 if h == 180 else 10)), bay_label_pos(x, z, h, 0.056), h))
    for i, (x, z, h) in enumerate(((13, 8, 180), (22, 8, 180), (31, 26, 0), (16, 26, 0), (37, 8, 180))):
        kids.append(parked_car(x, z, h, i % 4, ("Hatchback", "Saloon")[i % 2]))
    for x in range(8, 42, 4):
        kids.append(tmpl("Bollard", "Bollard", (x, 0, 33), None))
    kids.append(tmpl("Railing", "Railing", (42.5, 0, 10), 90))
    kids.append(tmpl("Railing", "Railing", (42.5, 0, 24), 90))
    # Signs a learner sees about town.
    kids.append(tmpl("SpeedLimitSign", "TownSpeedSign", (-5.6, 0.07, 250), 180))
    kids.append(tmpl("SpeedLimitSign", "TownSpeedSign", (-105.6, 0.07, 30), 180))
    kids.append(tmpl("StopSign", "TownStopSign", (95.6, 0.07, 212), 180))
    kids.append(tmpl("StopSign", "TownStopSign", (-4.4, 0.07, 232.5), 180))
    # Buildings along the streets.
    street = ["HouseLow", "HouseTall", "Shop", "HouseLow", "HouseTall", "Shop", "HouseLow"]
    i = 0
    for z in range(-50, 290, 18):
        if all(abs(z - j) > 14 for j in junction_z) and not (-6 < z < 40):
            kind = street[i % len(street)]
            kids.append(tmpl(kind, kind, (16, 0, z), 90, time=time))
            kind = street[(i + 3) % len(street)]
            kids.append(tmpl(kind, kind, (-16, 0, z), -90, time=time))
            i += 1
    for zc in junction_z:
        for x in range(-86, 90, 20):
            if abs(x) > 24:
                kind = street[(i + x // 20) % len(street)]
                kids.append(tmpl(kind, kind, (x, 0, zc + 14), 0, time=time))
                kind = street[(i + x // 20 + 2) % len(street)]
                kids.append(tmpl(kind, kind, (x, 0, zc - 14), 180, time=time))
    kids.append(tmpl("PetrolStation", "PetrolStation", (-24, 0, 20), -90, time=time))
    kids.append(tmpl("DrivingSchool", "DrivingSchool", (24, 0, 160), 90, time=time))
    kids.append(tmpl("Shop", "Shop", (24, 0, 120), 90, time=time))
    # Trees and hedges on the verges.
    for z in range(-40, 290, 22):
        for x in (-112, 112):
            kids.append(tmpl(("Tree", "TreePine", "TreeSmall")[(z // 22) % 3], "Tree", (x, 0, z)))
        for x in (-88, 88):
            kids.append(tmpl("Hedge", "Hedge", (x, 0, z + 11), 90))
    for x in range(-124, 128, 16):
        kids.append(tmpl(("TreePine", "Tree")[(x // 16) % 2], "Tree", (x, 0, 292)))
        kids.append(tmpl(("Tree", "TreeSmall")[(x // 16) % 2], "Tree", (x, 0, -62)))
    del free_roam
    return obj("World", children=kids)


# ---------------------------------------------------------------------------------------------
# Scenes


def shell(scene, levels, mode):
    objects = copy.deepcopy(json.loads(SHELL.read_text())["objects"])
    by_name = {o["name"]: o for o in objects}
    by_name["AudioPlayer"]["components"][0]["fields"]["_thisSceneSO"] = "asset:scenes/" + scene
    fields = by_name["GameManager"]["components"][0]["fields"]
    fields["_levels"] = [ref(level) for level in levels]
    canvas = by_name["GameCanvas"]
    if mode == "SignLearning":
        # The sign's own banner and picture teach first; the objective line joins the driving screen.
        banner = next(c for c in canvas["children"] if c["name"] == "ObjectiveBanner")
        canvas["children"].remove(banner)
        screen = next(c for c in canvas["children"] if c["name"] == "DrivingInterface")
        screen["children"].append(banner)
        at = canvas["children"].index(screen) + 1
        canvas["children"][at:at] = [
            obj("SignBanner", components=[
                {"type": "UiRect", "fields": {"anchorOffset": [-150, 380], "size": [900, 140],
                                              "anchorMin": [0, 0.5], "anchorMax": [0, 0.5]}},
                {"type": "CanvasGroup", "fields": {"alpha": 0.0, "interactable": False, "blocksPointer": False}},
                {"type": "Image", "fields": {"color": "#1b2230e6", "sprite": "rounded/36", "raycastTarget": False}}],
                children=[obj("ObjectiveText", components=[
                    {"type": "UiRect", "fields": {"anchorOffset": [60, 0], "size": [760, 120]}},
                    {"type": "Text", "fields": {"text": "", "fontSize": 40, "alignment": "MiddleCenter",
                                                "color": "#ffffffff", "raycastTarget": False}}], oid=SIGN_TEXT)],
                oid=SIGN_BANNER),
            obj("SignImage", active=False, components=[
                {"type": "UiRect", "fields": {"anchorOffset": [0, 80], "size": [360, 360]}},
                {"type": "Image", "fields": {"color": "#ffffff00", "sprite": "sign_speed_50",
                                             "raycastTarget": False}}], oid=SIGN_IMAGE)]
    if mode == "FreeMode":
        screen = next(c for c in canvas["children"] if c["name"] == "DrivingInterface")
        label = next(c for c in screen["children"] if c["name"] == "LevelLabel")
        label["children"][0]["components"][1]["fields"]["text"] = "Free roam"
    return objects


def scene(mode, time):
    name = mode + time
    global IDS
    IDS = Ids(10000)
    level_objects = []
    levels = []
    if mode == "Parking":
        for i, course in enumerate(courses.parking_courses()):
            level_objects.append(parking_level(i + 1, course, time))
        levels = [o["id"] for o in level_objects]
        assert len(levels) == PARKING_LEVELS
        world = yard(time)
    elif mode == "SignLearning":
        for i, lesson in enumerate(courses.sign_lessons()):
            level_objects.append(sign_level(i + 1, lesson, time))
        levels = [o["id"] for o in level_objects]
        assert len(levels) == SIGN_LEVELS
        world = town(time, False)
    else:
        world = town(time, True)
    if levels:
        # The entry past the last level: a current level equal to the count replays the first.
        levels.append(levels[0])
    objects = [obj(name, components=[{"type": "EditorColdStartup"}], oid=1)]
    shell_objects = shell(name, levels, mode)
    for o in shell_objects:
        if o["name"] == "GameManager":
            o["components"][0]["fields"]["_carTemplates"] = ["asset:templates/" + c + TIMES[time]["suffix"]
                                                             for c in CARS]
    objects += shell_objects
    sun_name, sun_rot, sun_fields = TIMES[time]["sun"]
    objects.append(obj("Lighting", components=[{"type": "SceneLighting", "fields": TIMES[time]["lighting"]}]))
    objects.append(obj(sun_name, None, sun_rot, [{"type": "DirectionalLight", "fields": sun_fields}]))
    objects.append(world)
    if mode == "FreeMode":
        objects.append(obj("FreeRoam", components=[briefing(
            "Explore the town freely", True, level_text=False)],
            children=[spawn_point(28, 17, -90)]))
    objects += level_objects
    return {"objects": objects}


def write(path, data):
    text = json.dumps(data, indent=1)
    text = re.sub(r"\[\s+(-?[0-9.e]+(?:,\s+-?[0-9.e]+)*)\s+\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    path.write_text(text + "\n")


def main():
    for mode in ("Parking", "SignLearning", "FreeMode"):
        for time in ("Day", "Night"):
            write(OUT / (mode + time + ".scene.json"), scene(mode, time))


if __name__ == "__main__":
    main()
