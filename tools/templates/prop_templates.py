#!/usr/bin/env python3
"""Writes the town's prop templates in content/templates/: houses, shops, a petrol station, the
driving school, trees, hedges, bollards, railings and the coin, day and night where lights differ.

Every building's street side is -z (its door, shop front and lit night windows face that way);
colliders keep their footprint so scenes that place these props keep their layout.

Run from the repository root:  python3 tools/templates/prop_templates.py
"""

import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "templates"

LIT_WINDOW = {"color": "#ffd98cff", "emissive": "#ffc766ff", "emissiveIntensity": 1.2}
DARK_GLASS = {"color": "#1c2733ff", "specular": 0.9, "shininess": 96}


def r(v):
    return [round(x, 3) for x in v]


def obj(name, pos, kind, size, material, rot=None, shadows=True, **mesh):
    transform = {"position": r(pos)}
    if rot:
        transform["rotation"] = rot
    fields = {"mesh": {"kind": kind, "size": r(size), **mesh}, "material": material}
    if not shadows:
        fields["castShadows"] = False
    return {"name": name, "transform": transform, "components": [{"type": "MeshRenderer", "fields": fields}]}


def box(name, pos, size, material, **kw):
    return obj(name, pos, "Box", size, material, **kw)


def template(name, collider, children, extra=None):
    components = []
    if collider:
        size, centre = collider
        components.append({"type": "BoxCollider", "fields": {"size": r(size), "center": r(centre)}})
    components += extra or []
    return {"id": 1, "name": name, "components": components, "children": children}


def front_windows(width, depth, rows, cols, first, step, size, night, facade=-1):
    """Windows on the street face: dark glass by day, some lit at night."""
    out = []
    for row in range(rows):
        for col in range(cols):
            x = -width / 2 + width * (col + 0.5) / cols
            y = first + row * step
            lit = night and (row * 7 + col * 3) % 5 < 3
            z = facade * (depth / 2 + 0.03)
            out.append(box(f"Window{row}{col}", (x, y, z), (size[0], size[1], 0.03),
                           LIT_WINDOW if lit else DARK_GLASS))
    return out


def house_low(night):
    w, h, d = 8, 6, 10
    wall = {"color": "#e6d2b0ff", "texture": "brick", "textureScale": 0.35, "specular": 0.04}
    kids = [
        box("Walls", (0, h / 2 + 0.25, 0), (w, h - 0.5, d), wall),
        box("Plinth", (0, 0.25, 0), (w + 0.1, 0.5, d + 0.1), {"color": "#7a746cff", "texture": "concrete"}),
        obj("Roof", (0, h + 1.4, 0), "Roof", (d + 0.8, 2.8, w + 0.6),
            {"color": "#9c3b2aff", "texture": "brick", "textureScale": 0.6, "specular": 0.08}, rot=[0, 90, 0]),
        box("Chimney", (2.0, h + 1.8, 1.5), (0.7, 2.2, 0.7), {"color": "#8a4f3cff", "texture": "brick"}),
        box("Door", (0, 1.1, -d / 2 - 0.03), (1.1, 2.2, 0.06), {"color": "#2f5d8aff", "specular": 0.3}),
        box("Step", (0, 0.1, -d / 2 - 0.35), (1.8, 0.2, 0.7), {"color": "#9a948aff", "texture": "concrete"}),
        box("Porch", (0, 2.45, -d / 2 - 0.4), (1.9, 0.12, 0.8), {"color": "#f2efe8ff"}),
    ]
    kids += [k for k in front_windows(w, d, 2, 2, 1.7, 2.3, (1.3, 1.1), night)]
    return template("HouseLowNight" if night else "HouseLow", ((w, h, d), (0, h / 2, 0)), kids)


def house_tall(night):
    w, h, d = 8, 9, 10
    wall = {"color": "#c9ccd1ff", "texture": "concrete", "textureScale": 0.3, "specular": 0.05}
    kids = [
        box("Walls", (0, h / 2, 0), (w, h, d), wall),
        box("Roof", (0, h + 0.05, 0), (w - 0.4, 0.1, d - 0.4), {"color": "#4a4d52ff"}),
        box("Parapet", (0, h + 0.3, 0), (w + 0.2, 0.6, d + 0.2),
            {"color": "#a3a7adff", "texture": "concrete", "specular": 0.05}),
        box("RoofPlant", (1.5, h + 1.0, 2.0), (2.2, 1.4, 1.8), {"color": "#8d9196ff", "specular": 0.3}),
        box("Entrance", (0, 1.3, -d / 2 - 0.04), (2.0, 2.6, 0.08), DARK_GLASS),
        box("Canopy", (0, 2.85, -d / 2 - 0.6), (2.8, 0.15, 1.2), {"color": "#2b3a4aff"}),
        box("Band", (0, 3.2, -d / 2 - 0.02), (w, 0.2, 0.04), {"color": "#8a8e94ff"}),
    ]
    kids += front_windows(w, d, 2, 3, 4.6, 2.6, (1.4, 1.4), night)
    return template("HouseTallNight" if night else "HouseTall", ((w, h, d), (0, h / 2, 0)), kids)


def shop(night):
    w, h, d = 12, 5, 9
    wall = {"color": "#d8cfc2ff", "texture": "concrete", "textureScale": 0.3, "specular": 0.05}
    sign = {"color": "#e04a3cff", "specular": 0.3}
    if night:
        sign = {"color": "#ff5a46ff", "emissive": "#e0402eff", "emissiveIntensity": 1.0}
    glass = {"color": "#ffe6b0ff", "emissive": "#ffd080ff", "emissiveIntensity": 0.9} if night else DARK_GLASS
    kids = [
        box("Walls", (0, h / 2, 0), (w, h, d), wall),
        box("Roof", (0, h + 0.2, 0), (w + 0.3, 0.4, d + 0.3), {"color": "#4a4f57ff"}),
        box("ShopWindow", (-1.8, 1.5, -d / 2 - 0.03), (7.0, 2.2, 0.06), glass),
        box("WindowFrame", (-1.8, 1.5, -d / 2 - 0.01), (7.3, 2.5, 0.04), {"color": "#33373dff"}),
        box("Door", (3.6, 1.2, -d / 2 - 0.03), (1.6, 2.4, 0.06), glass),
        box("Fascia", (0, 3.45, -d / 2 - 0.12), (w - 0.4, 0.9, 0.24), sign),
        obj("Awning", (-1.8, 2.85, -d / 2 - 0.75), "Box", (7.4, 0.08, 1.5),
            {"color": "#f2f2f2ff", "texture": "kerb", "textureScale": 0.5}, rot=[-14, 0, 0]),
        box("Bench", (-1.8, 0.25, -d / 2 - 1.4), (2.0, 0.5, 0.5), {"color": "#6b4a30ff"}),
    ]
    return template("ShopNight" if night else "Shop", ((w, h, d), (0, h / 2, 0)), kids)


def petrol_station(night):
    lamp = {"color": "#f4f2e6ff", "emissive": "#fff4dcff" if night else "#55544cff", "emissiveIntensity": 1.0}
    kids = [
        box("Forecourt", (0, 0.02, 0), (16, 0.04, 12), {"color": "#9a9893ff", "texture": "concrete"}, shadows=False),
        box("Canopy", (0, 5.2, -1), (12, 0.6, 7), {"color": "#f4f4f4ff", "specular": 0.3}),
        box("CanopyBand", (0, 5.2, -1), (12.1, 0.3, 7.1), {"color": "#1f8a4cff", "specular": 0.4}),
        box("CanopyLights", (0, 4.88, -1), (10, 0.04, 5), lamp, shadows=False),
        box("Kiosk", (0, 1.7, 4.0), (8, 3.4, 3.5), {"color": "#e8e6e0ff", "texture": "concrete"}),
        box("KioskWindow", (0, 1.6, 2.22), (5.5, 1.8, 0.06), LIT_WINDOW if night else DARK_GLASS),
        box("KioskSign", (0, 3.1, 2.2), (8, 0.6, 0.1), {"color": "#1f8a4cff", "specular": 0.3}),
        box("PriceSign", (7.0, 3.0, -5.0), (0.3, 6.0, 0.3), {"color": "#5a5e63ff"}),
        box("PriceBoard", (7.0, 5.2, -5.0), (1.6, 2.0, 0.25),
            {"color": "#1f8a4cff", "emissive": "#0f4a28ff" if night else "#000000ff"}),
    ]
    for i, x in enumerate((-3.5, 3.5)):
        kids.append(box(f"Pillar{i}", (x, 2.45, -1), (0.4, 4.9, 0.4), {"color": "#d9d9d9ff"}))
        kids.append(box(f"Island{i}", (x, 0.1, -1), (1.2, 0.2, 4.0), {"color": "#c9c4b8ff", "texture": "concrete"}))
        for j, z in enumerate((-2.2, 0.2)):
            kids.append(box(f"Pump{i}{j}", (x, 0.95, z), (0.7, 1.5, 0.5), {"color": "#e8e8e8ff", "specular": 0.4}))
            kids.append(box(f"PumpTop{i}{j}", (x, 1.78, z), (0.74, 0.16, 0.54), {"color": "#1f8a4cff"}))
    return template("PetrolStationNight" if night else "PetrolStation", ((8, 3.4, 3.5), (0, 1.7, 4.0)), kids)


def driving_school(night):
    w, h, d = 14, 6, 9
    kids = [
        box("Walls", (0, h / 2, 0), (w, h, d), {"color": "#f0ebe0ff", "texture": "concrete", "specular": 0.04}),
        obj("Roof", (0, h + 1.0, 0), "Roof", (w + 0.6, 2.0, d + 0.6),
            {"color": "#3d4a5cff", "specular": 0.15}),
        box("Entrance", (-3.5, 1.3, -d / 2 - 0.04), (2.4, 2.6, 0.08), LIT_WINDOW if night else DARK_GLASS),
        box("Canopy", (-3.5, 2.9, -d / 2 - 0.7), (3.4, 0.15, 1.4), {"color": "#d7261eff"}),
        # The learner plate, big on the front: a red L on white.
        box("PlateBoard", (2.5, 3.6, -d / 2 - 0.06), (2.6, 2.6, 0.1),
            {"color": "#ffffffff", "emissive": "#6a6a6aff" if night else "#000000ff"}),
        box("PlateL", (2.1, 3.6, -d / 2 - 0.12), (0.45, 1.9, 0.04), {"color": "#d7261eff"}),
        box("PlateFoot", (2.6, 2.88, -d / 2 - 0.12), (1.45, 0.45, 0.04), {"color": "#d7261eff"}),
        box("Stripe", (0, 5.4, -d / 2 - 0.03), (w, 0.35, 0.06), {"color": "#d7261eff"}),
    ]
    kids += front_windows(w - 6, d, 1, 3, 1.6, 0, (1.5, 1.3), night)
    for k in kids[-3:]:
        k["transform"]["position"][0] += 3.0
    return template("DrivingSchoolNight" if night else "DrivingSchool", ((w, h, d), (0, h / 2, 0)), kids)


def tree(name, height, crown):
    # A plain trunk joins the untextured scenery's call; bark would not show at this size.
    trunk = {"color": "#5e4330ff", "specular": 0.02}
    leaves = [("#3f7d32ff", 1.0), ("#55953fff", 0.66)]
    trunk_h = height * 0.5
    kids = [obj("Trunk", (0, trunk_h / 2, 0), "Cylinder", (0.3 * crown / 3.3, trunk_h, 0.3 * crown / 3.3),
                trunk, segments=10)]
    y = trunk_h + crown * 0.3
    for i, (color, scale) in enumerate(leaves):
        size = crown * scale
        kids.append(obj(f"Crown{i}", (0.12 * i, y, -0.1 * i), "Sphere", (size, size * 0.8, size),
                        {"color": color, "texture": "grass", "textureScale": 0.6, "specular": 0.04}, segments=10))
        y += crown * 0.42
    return template(name, ((0.4, trunk_h, 0.4), (0, trunk_h / 2, 0)), kids)


def pine():
    kids = [obj("Trunk", (0, 0.8, 0), "Cylinder", (0.28, 1.6, 0.28), {"color": "#5a3f2cff"}, segments=8)]
    for i, (y, s) in enumerate(((2.0, 3.0), (3.3, 2.3), (4.4, 1.5))):
        kids.append(obj(f"Crown{i}", (0, y, 0), "Cone", (s, 2.2, s),
                        {"color": "#2c5e34ff", "texture": "grass", "textureScale": 0.6, "specular": 0.03},
                        segments=12))
    return template("TreePine", ((0.4, 1.6, 0.4), (0, 0.8, 0)), kids)


def hedge():
    leaf = {"color": "#3c7a30ff", "texture": "grass", "textureScale": 0.7, "specular": 0.03}
    # Chamfered rather than rounded: leaves hide the difference, and a yard is fenced by dozens.
    kids = [obj("Body", (0, 0.55, 0), "RoundedBox", (4.0, 1.1, 1.0), leaf, radius=0.3, detail="Reduced"),
            obj("Top", (0, 1.05, 0), "RoundedBox", (3.7, 0.3, 0.8), {**leaf, "color": "#4a8c3aff"}, radius=0.14,
                detail="Reduced")]
    return template("Hedge", ((4.0, 1.1, 1.0), (0, 0.55, 0)), kids)


def bollard():
    kids = [obj("Post", (0, 0.5, 0), "Cylinder", (0.2, 1.0, 0.2), {"color": "#2a2d33ff", "specular": 0.3}, segments=12),
            obj("Band", (0, 0.82, 0), "Cylinder", (0.21, 0.12, 0.21),
                {"color": "#f2f2f2ff", "emissive": "#303030ff", "specular": 0.6}, segments=12)]
    return template("Bollard", ((0.22, 1.0, 0.22), (0, 0.5, 0)), kids)


def railing():
    metal = {"color": "#b8bcc2ff", "specular": 0.6, "shininess": 48}
    kids = [box("TopRail", (0, 1.0, 0), (4.0, 0.08, 0.08), metal),
            box("MidRail", (0, 0.55, 0), (4.0, 0.06, 0.06), metal)]
    for i, x in enumerate((-1.95, 0.0, 1.95)):
        kids.append(box(f"Post{i}", (x, 0.5, 0), (0.08, 1.0, 0.08), metal))
    return template("Railing", ((4.0, 1.0, 0.1), (0, 0.5, 0)), kids)


def coin():
    gold = {"color": "#f5bd2eff", "specular": 0.9, "shininess": 72, "emissive": "#6b4a08ff"}
    spinner = {
        "name": "Spinner", "transform": {"position": [0, 1.0, 0]},
        "components": [{"type": "Turntable", "fields": {"degreesPerSecond": 140.0}}],
        "children": [
            obj("Disc", (0, 0, 0), "Cylinder", (0.8, 0.12, 0.8), gold, rot=[90, 0, 0], segments=28),
        ],
    }
    shadow = obj("Shadow", (0, 0.03, 0), "Blob", (0.9, 0, 0.9),
                 {"color": "#00000073", "texture": "blob", "textureScale": 1.0, "unlit": True},
                 shadows=False, segments=20)
    t = template("Coin", ((1.4, 2.0, 1.4), (0, 1.0, 0)), [spinner, shadow, sparkle(90)],
                 [{"type": "PickupFeedback", "fields": {"_sparkle": {"ref": 90}}}, {"type": "Coin"}])
    t["components"][0]["fields"]["isTrigger"] = True
    return t


SPARKS = [(0.35, 0.2, 0), (-0.35, 0.25, 0), (0, 0.3, 0.35), (0, 0.15, -0.35), (0.25, 0.45, 0.25),
          (-0.25, 0.4, -0.25), (0.25, 0.1, -0.25), (-0.25, 0.35, 0.25)]


def sparkle(oid):
    """The burst a pickup shows where it was taken: hidden until then, then flung out and faded."""
    glow = {"color": "#ffe066ff", "emissive": "#ffe066ff", "emissiveIntensity": 2.0, "unlit": True}
    sparks = [{"name": "Spark", "transform": {"position": list(at), "rotation": [45, 45 * i, 0]},
               "components": [{"type": "MeshRenderer", "fields": {
                   "mesh": {"kind": "Box", "size": [0.14, 0.14, 0.14]}, "material": dict(glow)}}]}
              for i, at in enumerate(SPARKS)]
    return {"id": oid, "name": "Sparkle", "active": False, "transform": {"position": [0, 1.0, 0]},
            "components": [{"type": "Sparkle", "fields": {"duration": 0.6, "spread": 3.0, "rise": 0.8}}],
            "children": sparks}


def main():
    out = [house_low(False), house_low(True), house_tall(False), house_tall(True), shop(False), shop(True),
           petrol_station(False), petrol_station(True), driving_school(False), driving_school(True),
           tree("Tree", 4.4, 3.3), tree("TreeSmall", 3.3, 2.5), pine(), hedge(), bollard(), railing(), coin()]
    for t in out:
        (OUT / (t["name"] + ".json")).write_text(json.dumps(t, indent=2) + "\n")


if __name__ == "__main__":
    main()
