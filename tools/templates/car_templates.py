#!/usr/bin/env python3
"""Writes the car templates content/templates/Car*.json, day and night, from one description per car.

Each car is a body style of the engine's car meshes (painted body, glass, trim, head and tail lamps,
all sharing the car's origin), four wheels with rims, a soft ground shadow, its handling and the
figures the showroom shows. The night variant differs only in lit lamps and headlight beams.
The showroom figures are measured: after changing a car's handling, run the car-stats test, which
prints what it measured for any figure that no longer agrees, and copy those figures here.

Run from the repository root:  python3 tools/templates/car_templates.py
"""

import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "templates"
GRAVITY = 9.81

CARS = [
    {
        "name": "CarCompact", "style": "Hatchback", "paint": "#d7261eff",
        "size": [1.72, 1.46, 3.86], "wheelRadius": 0.31, "mass": 1050,
        "engine": {"maxRpm": 6500, "torqueCurve": [[1000, 95], [2500, 118], [4000, 128], [5500, 120], [6500, 100]]},
        "transmission": {"gearRatios": [3.55, 2.05, 1.38, 1.03, 0.84], "finalDrive": 4.1},
        "steering": {"maxAngle": 37, "steerSpeed": 130},
        "suspension": {"stiffness": 32000},
        "tyres": {"grip": 0.92, "rollInfluence": 0.08},
        "aero": {"drag": 0.56, "downforce": 0.2},
        "brakes": {"brakeForce": 8500},
        "camera": {"distance": 6.5, "height": 2.6, "lookHeight": 1.1},
        "stats": {"zeroToHundredSeconds": 11.4, "topSpeedKmh": 155, "corneringGrip": 0.88, "peakPowerKw": 69},
    },
    {
        "name": "CarSedan", "style": "Saloon", "paint": "#1d4fb8ff",
        "size": [1.82, 1.44, 4.6], "wheelRadius": 0.33, "mass": 1400,
        "engine": {"maxRpm": 6500, "torqueCurve": [[1000, 160], [2500, 210], [4000, 225], [5500, 205], [6500, 170]]},
        "transmission": {"gearRatios": [3.4, 2.0, 1.36, 1.03, 0.82], "finalDrive": 3.7},
        "steering": {"maxAngle": 34, "steerSpeed": 110},
        "suspension": {"stiffness": 38000},
        "tyres": {"grip": 0.98, "rollInfluence": 0.07},
        "aero": {"drag": 0.47, "downforce": 0.25},
        "brakes": {"brakeForce": 10500},
        "camera": {"distance": 7.0, "height": 2.7, "lookHeight": 1.1},
        "stats": {"zeroToHundredSeconds": 8.7, "topSpeedKmh": 202, "corneringGrip": 0.95, "peakPowerKw": 118},
    },
    {
        "name": "CarPickup", "style": "Suv", "paint": "#2f6e52ff",
        "size": [1.94, 1.78, 4.72], "wheelRadius": 0.38, "mass": 1850,
        "engine": {"maxRpm": 5800, "torqueCurve": [[1000, 220], [2000, 290], [3500, 300], [4800, 270], [5800, 220]]},
        "transmission": {"gearRatios": [3.6, 2.15, 1.45, 1.05, 0.8], "finalDrive": 3.55},
        "steering": {"maxAngle": 33, "steerSpeed": 95},
        "suspension": {"stiffness": 46000, "travel": 0.22},
        "tyres": {"grip": 0.86, "rollInfluence": 0.13},
        "aero": {"drag": 0.72, "downforce": 0.15},
        "brakes": {"brakeForce": 13000},
        "camera": {"distance": 7.5, "height": 3.1, "lookHeight": 1.3},
        "stats": {"zeroToHundredSeconds": 9.0, "topSpeedKmh": 189, "corneringGrip": 0.83, "peakPowerKw": 136},
    },
    {
        "name": "CarRoadster", "style": "Sports", "paint": "#f07a12ff",
        "size": [1.9, 1.2, 4.42], "wheelRadius": 0.34, "mass": 1350,
        "engine": {"maxRpm": 7600, "launchRpm": 3400,
                   "torqueCurve": [[1000, 220], [3000, 330], [5000, 360], [6500, 340], [7600, 290]]},
        "transmission": {"gearRatios": [3.2, 2.2, 1.6, 1.25, 1.0, 0.82], "finalDrive": 3.6,
                         "shiftUpRpm": 7000, "shiftDownRpm": 3000, "shiftTime": 0.12},
        "steering": {"maxAngle": 33, "steerSpeed": 150, "highSpeedAngle": 7},
        "suspension": {"stiffness": 52000, "antiRoll": 14000},
        "tyres": {"grip": 1.18, "rollInfluence": 0.04},
        "aero": {"drag": 0.5, "downforce": 0.6},
        "brakes": {"brakeForce": 14000},
        "camera": {"distance": 6.8, "height": 2.5, "lookHeight": 1.0},
        "stats": {"zeroToHundredSeconds": 4.5, "topSpeedKmh": 249, "corneringGrip": 1.16, "peakPowerKw": 231},
    },
]

# Where each style's lamps sit: the centre's height as a share of the body height, and their
# distance from the middle as a share of the half width (engine/render/car_mesh.cpp).
HEADLAMP = {"Hatchback": (0.5, 0.72), "Saloon": (0.5, 0.7), "Suv": (0.47, 0.7), "Sports": (0.32, 0.7)}
WHEEL_SPREAD = {"Hatchback": 0.62, "Saloon": 0.64, "Suv": 0.64, "Sports": 0.62}
END_INSET = 0.03
SIDE_INSET = 0.13

def mesh(kind, style, size, radius, color, **material):
    return {"type": "MeshRenderer", "fields": {
        "mesh": {"kind": kind, "size": size, "radius": radius, "style": style},
        "material": {"color": color, **material}}}


def part(name, y, component):
    return {"name": name, "transform": {"position": [0, y, 0]}, "components": [component]}


def wheel(name, ident, position, radius):
    return {
        "id": ident, "name": name,
        "transform": {"position": position, "rotation": [0, 0, 90]},
        "components": [{"type": "MeshRenderer", "fields": {
            "mesh": {"kind": "Cylinder", "size": [radius * 2, 0.24, radius * 2], "segments": 22},
            "material": {"color": "#141416ff", "specular": 0.1}}}],
        "children": [{"name": "Rim", "components": [{"type": "MeshRenderer", "fields": {
            "mesh": {"kind": "Cylinder", "size": [radius * 1.25, 0.25, radius * 1.25], "segments": 18},
            "material": {"color": "#b9bec6ff", "specular": 0.8, "shininess": 80}}}]}],
    }


def car(desc, night, stats):
    w, h, l = desc["size"]
    r = desc["wheelRadius"]
    style = desc["style"]
    sag = desc["mass"] * GRAVITY / 4 / desc["suspension"]["stiffness"]
    # Loaded, the wheel centres sit one radius above the ground, which is the car's origin.
    wx = w / 2 - SIDE_INSET
    wz = WHEEL_SPREAD[style] * (l / 2 - END_INSET)
    wy = round(r - sag, 4)
    body_y = round(r + h / 2 - 0.25 * r, 4)
    wheels = [("WheelFL", 11, [-wx, wy, wz], True), ("WheelFR", 13, [wx, wy, wz], True),
              ("WheelRL", 10, [-wx, wy, -wz], False), ("WheelRR", 12, [wx, wy, -wz], False)]
    settings = [{"position": p, "radius": r, "steered": front, "driven": front, "handbrake": not front,
                 "visual": {"ref": ident}} for _, ident, p, front in wheels]
    vehicle = {"mass": desc["mass"], "wheels": settings}
    for group in ("engine", "transmission", "steering", "suspension", "tyres", "aero", "brakes"):
        values = dict(desc[group])
        if "torqueCurve" in values:
            values["torqueCurve"] = [{"rpm": a, "torque": b} for a, b in values["torqueCurve"]]
        vehicle[group] = values
    collider_h = h * 0.8
    bottom = body_y - h / 2
    lamp_y, lamp_x = HEADLAMP[style]
    head_on = "#fff4dcff" if night else "#3a3a34ff"
    tail_on = "#ff1f14ff" if night else "#3a0605ff"
    children = [
        part("Body", body_y, mesh("CarBody", style, desc["size"], r, desc["paint"], specular=0.75, shininess=90)),
        part("Glass", body_y, mesh("CarGlass", style, desc["size"], r, "#16202cff", specular=0.95, shininess=120)),
        part("Trim", body_y, mesh("CarTrim", style, desc["size"], r, "#1b1c20ff", specular=0.25, shininess=24)),
        part("HeadLights", body_y, mesh("CarHeadLights", style, desc["size"], r, "#f4f2e6ff",
                                        emissive=head_on, emissiveIntensity=1.4 if night else 1.0, specular=0.9)),
        part("TailLights", body_y, mesh("CarTailLights", style, desc["size"], r, "#8a0c0cff",
                                        emissive=tail_on, emissiveIntensity=1.3 if night else 1.0, specular=0.6)),
        {"name": "Shadow", "transform": {"position": [0, 0.03, 0]}, "components": [
            {"type": "MeshRenderer", "fields": {
                "mesh": {"kind": "Blob", "size": [round(w * 1.2, 3), 0, round(l * 1.1, 3)], "segments": 32},
                "material": {"color": "#000000a6", "texture": "blob", "textureScale": 1.0, "unlit": True},
                "castShadows": False}}]},
    ]
    children += [wheel(name, ident, p, r) for name, ident, p, _ in wheels]
    if night:
        for side, name in ((-1, "HeadlightL"), (1, "HeadlightR")):
            children.append({
                "name": name,
                "transform": {"position": [round(side * lamp_x * (w / 2 - 0.07), 3),
                                           round(bottom + lamp_y * h, 3), round(l / 2, 3)],
                              "rotation": [6, 0, 0]},
                "components": [{"type": "SpotLight", "fields": {
                    "color": "#fff4dcff", "intensity": 10.0, "range": 40.0, "spotAngle": 50.0}}]})
    cam = desc["camera"]
    children.append({
        "id": 2, "name": "ChaseCamera",
        "transform": {"position": [0, cam["height"], -cam["distance"]]},
        "components": [{"type": "VirtualCamera", "fields": {"priority": 10, "fieldOfView": 60.0}},
                       {"type": "ChaseCamera", "fields": cam}]})
    children.append({
        "name": "EngineSound", "transform": {"position": [0, 0.6, round(l / 2 - 0.5, 3)]},
        "components": [
            {"type": "AudioSource", "fields": {
                "clip": "asset:audio/clips/EngineHum", "outputAudioMixerGroup": "asset:audio/mixer/Vehicles",
                "playOnAwake": False, "loop": True, "priority": 32, "spatialBlend": 1.0,
                "rolloffMode": "Logarithmic", "minDistance": 5.0, "maxDistance": 60.0, "dopplerLevel": 0.3}},
            {"type": "VehicleEngineSound", "fields": {
                "mixerGroup": "asset:audio/mixer/Vehicles", "idlePitch": 0.9, "maxPitch": 2.2,
                "idleVolume": 0.35, "fullVolume": 0.8}}]})
    return {
        "id": 1,
        "name": desc["name"] + ("Night" if night else ""),
        "tag": "Car",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": desc["mass"]}},
            {"type": "Vehicle", "fields": vehicle},
            {"type": "BoxCollider", "fields": {
                "size": [round(w - 0.16, 3), round(collider_h, 3), round(l - 0.08, 3)],
                "center": [0, round(bottom + 0.04 + collider_h / 2, 3), 0]}},
            {"type": "CarStats", "fields": stats},
        ],
        "children": children,
    }


def main():
    for desc in CARS:
        stats = desc["stats"]
        for night in (False, True):
            out = car(desc, night, stats)
            (OUT / (out["name"] + ".json")).write_text(json.dumps(out, indent=2) + "\n")


if __name__ == "__main__":
    main()
