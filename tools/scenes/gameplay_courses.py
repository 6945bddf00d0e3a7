"""The gameplay levels as a designer reads them: every parking course, every sign lesson and the
free-roam town's start, each written once. tools/scenes/gameplay_scenes.py turns them into the day
and night scenes.

Coordinates are metres on the ground: z ahead of the first course's start and x to the driver's
right. A heading is
in degrees about the vertical; 0 faces +z and 90 faces +x. A bay's heading is the way a car faces
once parked in it (it drives in through the bay's open end). A segment (a kerb, a barrier, a cone
line) runs from its first point to its second.

Every course is made so a learner driving forward can finish it; its solution path is the line
the autopilot drives, from the spawn point to rest in the bay.
"""

import math

BARRIER = "You hit the barrier"
KERB = "You mounted the kerb"
CONES = "You knocked a cone over"
WALL = "You hit the wall"
PARKED = "You hit a parked car"
EDGE = "You drove off the deck"


def arc(cx, cz, radius, start, end, steps):
    """Points on a circle round (cx, cz), from heading `start` to `end` (degrees, 0 = +z)."""
    out = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        out.append((round(cx + radius * math.sin(a), 2), round(cz + radius * math.cos(a), 2)))
    return out


class Course:
    """One level: what the player sees and drives, in the vocabulary of the game's props."""

    def __init__(self, title, objective):
        self.title = title
        self.objective = objective
        self.items = []
        self.solution = []
        self.reverse = []
        self.start = (0.0, 0.0, 0.0)
        self.target = None

    def add(self, item, **fields):
        self.items.append((item, fields))
        return self

    def spawn(self, x, z, heading=0.0):
        self.start = (x, z, heading)
        return self

    def bay(self, x, z, heading, label):
        self.target = (x, z, heading, label)
        return self

    def path(self, *points, reverse=()):
        """The line a learner drives; `reverse` lists the legs (leg i ends at point i + 1) driven
        backwards."""
        self.solution = list(points)
        self.reverse = list(reverse)
        return self

    def decor(self, x, z, heading, label=""):
        return self.add("decor", x=x, z=z, heading=heading, label=label)

    def parked(self, x, z, heading, paint=0, style="Hatchback"):
        return self.add("parked", x=x, z=z, heading=heading, paint=paint, style=style)

    def kerb(self, a, b):
        return self.add("kerb", a=a, b=b)

    def line(self, a, b, yellow=False):
        return self.add("line", a=a, b=b, yellow=yellow)

    def barrier(self, a, b, reason=BARRIER):
        """A red-and-white barrier: solid, and touching it fails the level."""
        return self.add("fail", kind="barrier", a=a, b=b, reason=reason)

    def raised_kerb(self, a, b, reason=KERB):
        """A painted kerb that fails the level when a wheel climbs it."""
        return self.add("fail", kind="kerb", a=a, b=b, reason=reason)

    def cone_line(self, a, b, reason=CONES, spacing=1.5):
        """Cones close together: solid, and driving into the line fails the level."""
        return self.add("fail", kind="cones", a=a, b=b, reason=reason, spacing=spacing)

    def wall(self, a, b, height=2.6, reason=WALL):
        """A concrete wall: solid; fails the level on contact."""
        return self.add("fail", kind="wall", a=a, b=b, reason=reason, height=height)

    def cones(self, a, b, spacing=3.0):
        """Guide cones, solid but forgiving: hitting one only costs time."""
        return self.add("cones", a=a, b=b, spacing=spacing)

    def checkpoint(self, x, z, heading=0.0):
        return self.add("checkpoint", x=x, z=z, heading=heading)

    def coin(self, x, z):
        return self.add("coin", x=x, z=z)

    def arrow(self, x, z, heading):
        return self.add("arrow", x=x, z=z, heading=heading)

    def lamp(self, x, z, heading):
        return self.add("lamp", x=x, z=z, heading=heading)

    def surface(self, x, z, width, depth, heading=0.0, height=0.0, colour="asphalt"):
        return self.add("surface", x=x, z=z, width=width, depth=depth, heading=heading, height=height,
                        colour=colour)

    def ramp(self, x, z0, z1, width, rise):
        """A driveable slope along +z from ground level at z0 up to `rise` metres at z1."""
        return self.add("ramp", x=x, z0=z0, z1=z1, width=width, rise=rise)

    def deck(self, x, z, width, depth, height):
        """A raised floor with its pillars, its top `height` metres up."""
        return self.add("deck", x=x, z=z, width=width, depth=depth, height=height)

    def roof(self, x, z, width, depth, height, heading=0.0):
        return self.add("roof", x=x, z=z, width=width, depth=depth, height=height, heading=heading)


def offset_line(points, offset):
    """The polyline `points` moved sideways by `offset` metres (positive: to the driver's right)."""
    out = []
    for i, p in enumerate(points):
        a = points[max(i - 1, 0)]
        b = points[min(i + 1, len(points) - 1)]
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dz) or 1.0
        # Facing +z, the driver's right is +x.
        out.append((round(p[0] + dz / n * offset, 2), round(p[1] - dx / n * offset, 2)))
    return out


def cone_lane(course, centre, width):
    """A lane `width` metres wide along the polyline `centre`, lined with cones on both sides."""
    for side in (-1, 1):
        edge = offset_line(centre, side * width / 2)
        for a, b in zip(edge, edge[1:]):
            course.cone_line(a, b)


def bay_row(course, x0, z, heading, count, step, first_label, target_index=None, parked=(), paint0=0,
            across=False):
    """A row of bays side by side along x, every bay facing `heading`; cars stand in `parked`."""
    for i in range(count):
        x = x0 + i * step
        label = str(first_label + i)
        if i == target_index:
            course.bay(x, z, heading, label)
        else:
            course.decor(x, z, heading, label)
        if i in parked:
            course.parked(x, z, heading + (180 if across else 0), paint=(paint0 + i) % 4,
                          style=("Hatchback", "Saloon")[i % 2])


def parking_courses():
    courses = []

    # 1. A straight drive along a marked lane into the bay at its end.
    c = Course("Straight in", "Park in the marked bay")
    c.spawn(0, 0, 0)
    c.surface(0, 24, 10, 60)
    c.line((-4.6, -6), (-4.6, 46)).line((4.6, -6), (4.6, 46))
    c.cones((-4.2, 4), (-4.2, 40), 6).cones((4.2, 4), (4.2, 40), 6)
    bay_row(c, -5.8, 46, 0, 5, 2.9, 1, target_index=2, parked=(0, 4))
    c.barrier((-8, 50.5), (8, 50.5))
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(0, 16)
    c.coin(-2.4, 10).coin(2.4, 24).coin(0, 36)
    c.arrow(0, 8, 0).arrow(0, 30, 0)
    c.lamp(7.5, 44, -90)
    c.path((0, 2), (0, 20), (0, 46))
    courses.append(c)

    # 2. Along an aisle, then a quarter turn right into a bay of the row beside it.
    c = Course("Bay beside the aisle", "Turn right into the bay")
    c.spawn(0, 0, 0)
    c.surface(4, 22, 22, 50)
    bay_row(c, 9, 30, 90, 1, 0, 7, target_index=0)
    for i, z in enumerate((18.4, 21.3, 24.2, 27.1, 32.9, 35.8)):
        c.decor(9, z, 90, str(i + 1 if z < 30 else i + 2))
    c.parked(9, 24.2, 90, 1).parked(9, 35.8, 90, 2, "Saloon").parked(9, 18.4, 90, 3)
    c.barrier((12.2, 14), (12.2, 40))
    c.barrier((-4, -8), (4, -8))
    c.barrier((-4.5, 0), (-4.5, 44))
    c.checkpoint(0, 12)
    c.coin(-2.6, 8).coin(-2.2, 26).coin(3.2, 34)
    c.arrow(0, 8, 0).arrow(1.8, 24, 45)
    c.lamp(-6.5, 30, 90)
    c.path((0, 2), (0, 18), (1.5, 25), (4.5, 29), (9, 30))
    courses.append(c)

    # 3. Past the bay, a stop, and back into it the way an examiner asks for it.
    c = Course("Reverse into the bay", "Drive past, then reverse in")
    c.spawn(0, 0, 0)
    c.surface(3, 24, 22, 54)
    for i, z in enumerate((21.3, 24.2, 27.1, 30.0, 32.9, 35.8)):
        label = str(i + 11)
        if i == 3:
            c.bay(9, z, 90, label)
        else:
            c.decor(9, z, 90, label)
    c.parked(9, 24.2, -90, 0, "Saloon").parked(9, 35.8, -90, 2).parked(9, 21.3, -90, 1)
    c.barrier((12.2, 18), (12.2, 40))
    c.barrier((-6, 0), (-6, 46)).barrier((-6, 46), (12.2, 46))
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(0, 14)
    c.coin(-2.4, 9).coin(-3.4, 24).coin(4.6, 42)
    c.arrow(0, 10, 0).arrow(-1, 31, -20).arrow(4, 30, 90)
    c.path((0, 2), (0, 24), (-0.6, 32), (-2.4, 37), (-1.2, 33.6), (1.6, 31), (5, 30), (9, 30), reverse=(3, 4, 5, 6))
    courses.append(c)

    # 4. Angled bays: a row at 45 degrees to the aisle, entered in one smooth turn.
    c = Course("Angled bays", "Ease into the angled bay")
    c.spawn(0, 0, 0)
    c.surface(3, 24, 20, 54)
    for i in range(6):
        z = 16 + i * 3.8
        label = str(21 + i)
        if i == 3:
            c.bay(7.2, z, 45, label)
        else:
            c.decor(7.2, z, 45, label)
        if i in (2, 4, 0):
            c.parked(7.2, z, 45, i % 4, ("Hatchback", "Saloon")[i % 2])
    c.barrier((10.8, 10), (10.8, 40))
    c.barrier((-4.5, 0), (-4.5, 44))
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(0, 12)
    c.coin(-2.5, 8).coin(-2.5, 22).coin(2, 34)
    c.arrow(0, 8, 0).arrow(2.6, 22, 30)
    c.path((0, 2), (0, 16), (2.5, 21.5), (7.2, 27.4))
    courses.append(c)

    # 5. Angled bays on the far side of a one-way aisle, reached by a turn out of a side lane.
    c = Course("Echelon row", "Take the angled bay")
    c.spawn(0, 0, 0)
    c.surface(0, 14, 10, 34).surface(-14, 34, 36, 12)
    c.kerb((-4.6, -6), (-4.6, 28)).kerb((4.6, -6), (4.6, 40))
    c.barrier((-4, -8), (4, -8))
    for i in range(6):
        x = -8 - i * 3.8
        label = str(31 + i)
        if i == 3:
            c.bay(x, 40, -45, label)
        else:
            c.decor(x, 40, -45, label)
        if i in (1, 2, 5):
            c.parked(x, 40, -45, i % 4)
    c.barrier((-34, 43.6), (4, 43.6))
    c.barrier((-34, 28.5), (-6, 28.5))
    c.checkpoint(0, 14).checkpoint(-6, 34, -90)
    c.coin(2.2, 8).coin(-3, 31).coin(-16, 31)
    c.arrow(0, 10, 0).arrow(-2, 32, -60).arrow(-14, 34, -90)
    c.lamp(6.5, 20, -90)
    c.path((0, 2), (0, 24), (-2.5, 31.5), (-8, 34), (-13, 34), (-16, 35.6), (-17.6, 38), (-19.4, 40))
    courses.append(c)

    # 6. An L-shaped approach: up a kerbed lane, a right-angle corner, and the bay at the end.
    c = Course("L-shaped approach", "Take the corner to the bay")
    c.spawn(0, 0, 0)
    c.surface(0, 14, 8, 34).surface(14, 34, 36, 8)
    c.raised_kerb((-3.6, -6), (-3.6, 38)).raised_kerb((3.6, -6), (3.6, 30))
    c.raised_kerb((-3.6, 38), (30, 38)).raised_kerb((3.6, 30), (26, 30))
    c.barrier((-4, -8), (4, -8))
    c.barrier((31, 30), (31, 38))
    c.bay(27, 34, 90, "6")
    c.checkpoint(0, 18).checkpoint(12, 34, 90)
    c.coin(1.8, 10).coin(-1.6, 26).coin(18, 32.2)
    c.arrow(0, 12, 0).arrow(2.2, 31, 45).arrow(16, 34, 90)
    c.lamp(-6, 34, 90)
    c.path((0, 2), (0, 24), (1.2, 30.5), (4, 33), (8, 34), (27, 34))
    courses.append(c)

    # 7. A U-shaped approach: up one lane, round a barriered island, back down the other lane.
    c = Course("U-turn approach", "Drive round the island")
    c.spawn(0, 0, 0)
    c.surface(8, 22, 26, 56)
    c.barrier((4, 2), (4, 36)).barrier((12, 2), (12, 36))
    c.barrier((-4.5, -6), (-4.5, 46)).barrier((20.5, -6), (20.5, 46))
    c.barrier((-4.5, 46), (20.5, 46))
    c.barrier((-4, -8), (20, -8))
    c.cones((5, 36.8), (11, 36.8), 1.5)
    c.bay(16, 14, 180, "7")
    c.decor(16, 8, 180, "8").parked(16, 8, 180, 3, "Saloon")
    c.checkpoint(0, 20).checkpoint(16, 30, 180)
    c.coin(-2.6, 12).coin(8, 42.5).coin(18.6, 22)
    c.arrow(0, 14, 0).arrow(4, 42, 90).arrow(12, 42, 90).arrow(16, 24, 180)
    c.lamp(8, 0, 0)
    c.path((0, 2), (0, 32), *arc(8, 35, 8, -90, 90, 6)[1:], (16, 20), (16, 14))
    courses.append(c)

    # 8. A slalom: weave through gates of cones, alternately left and right, to the bay.
    c = Course("Cone slalom", "Weave through the cones")
    c.spawn(0, 0, 0)
    c.surface(0, 30, 16, 72)
    for i, z in enumerate((12, 24, 36, 48)):
        gap = -2.6 if i % 2 == 0 else 2.6
        c.cone_line((-7, z), (gap - 2.2, z)).cone_line((gap + 2.2, z), (7, z))
    c.barrier((-7.5, -4), (-7.5, 64)).barrier((7.5, -4), (7.5, 64))
    c.barrier((-4, -8), (4, -8)).barrier((-7.5, 64), (7.5, 64))
    c.bay(0, 58, 0, "8")
    c.checkpoint(-2.6, 12).checkpoint(2.6, 24).checkpoint(-2.6, 36).checkpoint(2.6, 48)
    c.coin(4.5, 18).coin(-4.5, 30).coin(4.5, 42)
    c.arrow(-1.4, 6, -20).arrow(0, 18, 25).arrow(0, 30, -25).arrow(0, 42, 25)
    c.path((0, 2), (-2.6, 10), (-2.6, 13), (2.6, 22), (2.6, 25), (-2.6, 34), (-2.6, 37), (2.6, 46),
           (2.6, 49), (0, 55), (0, 58))
    courses.append(c)

    # 9. An S-bend between lines of cones, narrow enough that the corners must be taken wide.
    c = Course("Tight S-bend", "Keep between the cones")
    c.spawn(0, 0, 0)
    c.surface(5, 24, 22, 60)
    bend = [(0, -4), (0, 8), (1.2, 12.5), (4, 16), (7, 18.5), (9.4, 22), (10.4, 26.5), (10.4, 43)]
    cone_lane(c, bend, 5.4)
    c.barrier((-4, -8), (4, -8))
    c.bay(10.4, 46.5, 0, "9")
    c.barrier((6.4, 50.5), (14.4, 50.5))
    c.checkpoint(0, 6).checkpoint(10.4, 32)
    c.coin(-1.4, 2).coin(5.6, 17.4).coin(11.6, 38)
    c.arrow(0, 4, 0).arrow(5.4, 17.2, 55).arrow(10.4, 30, 0)
    c.path(*bend[1:-1], (10.4, 46.5))
    courses.append(c)

    # 10. A long gap at the kerb between two parked cars, taken in one forward sweep.
    c = Course("Gap at the kerb", "Pull into the kerb gap")
    c.spawn(0, 0, 0)
    c.surface(3, 24, 14, 60)
    c.raised_kerb((7.9, -4), (7.9, 52))
    c.line((-2.4, -4), (-2.4, 52), yellow=True)
    c.parked(5.6, 14, 0, 1, "Saloon").parked(5.6, 20, 0, 2)
    c.parked(5.6, 37, 0, 3, "Saloon").parked(5.6, 43, 0, 0)
    c.bay(5.6, 29.5, 0, "P")
    c.barrier((-4, -8), (4, -8)).barrier((-4, 0), (-4, 50))
    c.checkpoint(1, 10)
    c.coin(-1.4, 8).coin(1.2, 24).coin(-1.2, 40)
    c.arrow(1, 6, 0).arrow(2.6, 24, 25)
    c.lamp(9.7, 30, -90)
    c.path((1, 2), (1, 22), (3.4, 25.8), (5.6, 29.5))
    courses.append(c)

    # 11. A narrow gate in a barrier line, then a bay tucked behind it to one side.
    c = Course("Narrow gate", "Through the gate to park")
    c.spawn(0, 0, 0)
    c.surface(2, 24, 24, 56)
    c.barrier((-10, 22), (-1.7, 22)).barrier((1.7, 22), (14, 22))
    c.add("gateposts", x=0, z=22, width=3.4)
    c.barrier((-10, -8), (14, -8)).barrier((-10, -8), (-10, 46)).barrier((14, -8), (14, 46))
    c.barrier((-10, 46), (14, 46))
    bay_row(c, 3.5, 38, 0, 3, 2.9, 41, target_index=1, parked=(0, 2))
    c.checkpoint(0, 24)
    c.coin(-4, 12).coin(0, 18).coin(8, 30)
    c.arrow(0, 14, 0).arrow(3.6, 30, 25)
    c.path((0, 2), (0, 26), (3.4, 31.5), (6.4, 35), (6.4, 38))
    courses.append(c)

    # 12. A bay boxed in by painted kerbs, entered through its narrow mouth after a turn.
    c = Course("Kerbed bay", "Don't touch the kerbs")
    c.spawn(0, 0, 0)
    c.surface(4, 24, 24, 56)
    c.raised_kerb((-4.2, -4), (-4.2, 40)).raised_kerb((-4.2, 40), (18, 40))
    c.raised_kerb((8, 24.9), (16.6, 24.9)).raised_kerb((8, 31.1), (16.6, 31.1))
    c.raised_kerb((16.6, 24.9), (16.6, 31.1))
    c.bay(12.4, 28, 90, "12")
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(0, 14).checkpoint(5, 28, 90)
    c.coin(-2.2, 10).coin(0, 34).coin(6, 36)
    c.arrow(0, 10, 0).arrow(1.6, 23, 45).arrow(6, 28, 90)
    c.path((0, 2), (0, 18), (1.2, 23.6), (4, 27.2), (7, 28), (12.4, 28))
    courses.append(c)

    # 13. A bay guarded by barriers on three sides, in a corner reached by a dog-leg.
    c = Course("Barrier box", "Park between the barriers")
    c.spawn(0, 0, 0)
    c.surface(-6, 24, 28, 56)
    c.barrier((4.5, -6), (4.5, 46)).barrier((-4, -8), (4, -8))
    c.barrier((-4.5, -6), (-4.5, 18)).barrier((-4.5, 30), (-4.5, 46))
    c.barrier((-4.5, 18), (-20, 18)).barrier((-4.5, 30), (-20, 30))
    c.barrier((-13.3, 18), (-13.3, 21.6)).barrier((-13.3, 26.4), (-13.3, 30))
    c.barrier((-20, 21.6), (-13.3, 21.6)).barrier((-20, 26.4), (-13.3, 26.4))
    c.barrier((-20.6, 21.6), (-20.6, 26.4))
    c.bay(-17.3, 24, -90, "13")
    c.checkpoint(0, 12).checkpoint(-8.8, 24, -90)
    c.coin(2.4, 8).coin(2, 38).coin(-6.6, 28)
    c.arrow(0, 10, 0).arrow(-1.6, 21, -45).arrow(-9, 24, -90)
    c.path((0, 2), (0, 14), (-1.2, 19.6), (-4, 23), (-8, 24), (-17.3, 24))
    courses.append(c)

    # 14. A drive into a garage: walls close on both sides and a back wall to stop short of.
    c = Course("Into the garage", "Stop inside the garage")
    c.spawn(0, 0, 0)
    c.surface(0, 18, 14, 46)
    c.line((0, 4), (0, 22))
    c.wall((-1.9, 28), (-1.9, 36.2)).wall((1.9, 28), (1.9, 36.2)).wall((-1.9, 36.4), (1.9, 36.4))
    c.wall((-6, 28), (-1.9, 28)).wall((1.9, 28), (6, 28))
    c.roof(0, 32.2, 4.6, 8.8, 2.8)
    c.bay(0, 32.4, 0, "G")
    c.barrier((-4, -8), (4, -8))
    c.cones((-3, 8), (-3, 24), 4).cones((3, 8), (3, 24), 4)
    c.checkpoint(0, 14)
    c.coin(-1.4, 8).coin(1.4, 18).coin(0, 25)
    c.arrow(0, 10, 0).arrow(0, 22, 0)
    c.lamp(5, 26, -90)
    c.path((0, 2), (0, 20), (0, 32.4))
    courses.append(c)

    # 15. Down a cul-de-sac, round its turning circle and back to a bay on the way out.
    c = Course("Turning circle", "Turn round, then park")
    c.spawn(0, 0, 0)
    c.surface(0, 24, 26, 58)
    c.raised_kerb((-3.6, -6), (-3.6, 28)).raised_kerb((3.6, -6), (3.6, 6))
    c.raised_kerb((3.6, 27.5), (3.6, 28))
    c.kerb((3.6, 6), (7.8, 9)).kerb((7.8, 9), (7.8, 21)).kerb((7.8, 21), (3.6, 27.5))
    ring = arc(0, 40, 12.4, -163, 163, 10)
    for a, b in zip(ring, ring[1:]):
        c.raised_kerb(a, b)
    c.add("island", x=0, z=40, radius=4.0)
    c.bay(5.6, 14.5, 180, "15")
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(-1.8, 22).checkpoint(8.2, 44, 180)
    c.coin(-1.8, 12).coin(-8, 40).coin(1.8, 32)
    c.arrow(-1.8, 18, 0).arrow(-8, 38, 40).arrow(8, 38, 180)
    c.path((-1.8, 2), (-1.8, 30), *arc(0, 40, 8.2, -160, 0, 7), *arc(0, 40, 8.2, 20, 150, 5)[:4],
           (1.8, 30), (1.8, 25), (3.8, 20), (5.6, 16.5), (5.6, 14.5))
    courses.append(c)

    # 16. Up a ramp on to a raised deck, the way a multi-storey car park climbs, and park up there.
    c = Course("Up the ramp", "Park up on the deck")
    c.spawn(0, 0, 0)
    c.surface(0, 6, 10, 30)
    c.ramp(0, 8, 26, 5.2, 1.8)
    c.deck(4, 34, 14, 16, 1.8)
    c.barrier((-2.6, 8), (-2.6, 26), EDGE).barrier((2.6, 8), (2.6, 26), EDGE)
    c.add("deckedge", a=(-3, 26.2), b=(-3, 42), height=1.8)
    c.add("deckedge", a=(-3, 42), b=(11, 42), height=1.8)
    c.add("deckedge", a=(11, 42), b=(11, 26.2), height=1.8)
    c.add("deckedge", a=(11, 26.2), b=(2.8, 26.2), height=1.8)
    for i, x in enumerate((1.6, 4.5, 7.4)):
        if i == 2:
            c.bay(x, 38, 0, "B3")
        else:
            c.decor(x, 38, 0, "B" + str(i + 1))
    c.parked(4.5, 38, 0, 1)
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(0, 4).checkpoint(0, 29)
    c.coin(0, 12).coin(0, 20).coin(6, 30)
    c.arrow(0, 2, 0).arrow(3.6, 31, 45)
    c.path((0, 2), (0, 28), (2.8, 31.6), (6.4, 33.6), (7.4, 35), (7.4, 38))
    courses.append(c)

    # 17. A chicane of barriers, then a bay between two cars in a tight row.
    c = Course("Chicane and row", "Chicane, then park")
    c.spawn(0, 0, 0)
    c.surface(0, 28, 20, 66)
    c.barrier((-5, -6), (-5, 56)).barrier((5, -6), (5, 56)).barrier((-4, -8), (4, -8))
    c.barrier((-5, 14), (0.8, 14)).barrier((-0.8, 24), (5, 24))
    c.barrier((-5, 34), (0.8, 34))
    for i, x in enumerate((-3.8, -1.3, 1.2, 3.7)):
        label = str(71 + i)
        if i == 2:
            c.bay(x, 50, 0, label)
        else:
            c.decor(x, 50, 0, label)
    c.add("narrowbays", x0=-3.8, step=2.5, z=50, count=4)
    c.parked(-1.3, 50, 0, 0, "Saloon").parked(3.7, 50, 0, 2)
    c.barrier((-5, 54.2), (5, 54.2))
    c.checkpoint(2.6, 14).checkpoint(-2.6, 24).checkpoint(2.6, 34)
    c.coin(3.6, 8).coin(-3.6, 19).coin(3.6, 29)
    c.arrow(1.6, 8, 20).arrow(-1, 19, -30).arrow(1, 29, 30)
    c.path((0, 2), (2.6, 9), (2.6, 16), (-2.6, 21), (-2.6, 26.5), (2.6, 31), (2.6, 38), (1.2, 44),
           (1.2, 50))
    courses.append(c)

    # 18. Through a busy car park: up one aisle, across the end and down the next to a free bay.
    c = Course("Busy car park", "Find the free bay")
    c.spawn(0, 0, 0)
    c.surface(9, 26, 34, 62)
    for row, (row_x, heading) in zip("ABCD", ((-5.2, -90), (5.2, 90), (12.8, -90), (23.2, 90))):
        for i in range(8):
            z = 8 + i * 2.9
            label = row + str(i + 1)
            if label == "C3":
                c.bay(row_x, z, heading, label)
                continue
            c.decor(row_x, z, heading, label)
            if (i + int(row_x)) % 3 != 1 or row_x == 12.8:
                c.parked(row_x, z, heading, (i + int(row_x)) % 4, ("Hatchback", "Saloon")[i % 2])
    c.barrier((-8.4, -6), (-8.4, 46)).barrier((26.4, -6), (26.4, 46)).barrier((-8.4, 46), (26.4, 46))
    c.barrier((-4, -8), (4, -8)).barrier((8.6, -4), (9.4, -4))
    c.barrier((9, -4), (9, 34))
    c.checkpoint(0, 30).checkpoint(18, 28, 180)
    c.coin(0, 38).coin(9, 40).coin(18, 38)
    c.arrow(0, 26, 0).arrow(5, 40, 90).arrow(14, 40, 90).arrow(18, 30, 180)
    c.path((0, 2), (0, 34), *arc(9, 34, 9, -90, 90, 6)[1:], (18, 20), (18, 16.5), (16.6, 14.8), (12.8, 13.8))
    courses.append(c)

    # 19. A turn in the road: forward across, back, and forward out of the dead end, kerbs untouched.
    c = Course("Three-point turn", "Turn round in three moves")
    c.spawn(1.8, 0, 0)
    c.surface(0, 18, 14, 52)
    c.raised_kerb((-6.2, -6), (-6.2, 38)).raised_kerb((6.2, -6), (6.2, 38))
    c.barrier((-6.2, 40), (6.2, 40), "You drove into the dead end's barrier")
    c.line((0, -4), (0, 18))
    c.add("gateposts", x=0, z=41.2, width=12.4)
    c.bay(-2.4, 6, 180, "19")
    c.barrier((-4, -8), (4, -8))
    c.checkpoint(1.8, 14)
    c.coin(2.6, 8).coin(0, 34).coin(-2.4, 16)
    c.arrow(1.8, 10, 0).arrow(-1, 27, -45).arrow(-2.4, 16, 180)
    c.lamp(7.4, 30, -90)
    c.path((1.8, 2), (1.8, 20), (1.6, 22), (0.4, 23.6), (-1.2, 24.4), (-2.6, 24.6), (-1.0, 24.4), (0.6, 24.6),
           (-0.8, 23), (-2.4, 19.5), (-2.4, 6), reverse=(5, 6))
    courses.append(c)

    # 20. The final test: a gate, a cone S-bend, a ramp to the deck and a barrier-guarded bay.
    c = Course("Final test", "Final test: reach bay 20")
    c.spawn(0, 0, 0)
    c.surface(4, 30, 26, 72)
    c.barrier((-8, 10), (-1.7, 10)).barrier((1.7, 10), (16, 10))
    c.add("gateposts", x=0, z=10, width=3.4)
    c.barrier((-8, -8), (16, -8)).barrier((-8, -8), (-8, 64)).barrier((16, -8), (16, 64))
    c.cone_line((-2.8, 12), (-2.8, 20)).cone_line((2.8, 12), (2.8, 16))
    c.cone_line((2.8, 16), (8.2, 21)).cone_line((-2.8, 20), (2.6, 26))
    c.cone_line((8.2, 21), (8.2, 26)).cone_line((2.6, 26), (2.6, 30))
    c.ramp(5.4, 30, 44, 5.6, 1.4)
    c.barrier((2.4, 30), (2.4, 44), EDGE).barrier((8.4, 30), (8.4, 44), EDGE)
    c.deck(5.4, 51.5, 13, 15, 1.4)
    c.add("deckedge", a=(-1.1, 44.2), b=(-1.1, 59), height=1.4)
    c.add("deckedge", a=(-1.1, 59), b=(11.9, 59), height=1.4)
    c.add("deckedge", a=(11.9, 59), b=(11.9, 44.2), height=1.4)
    c.add("deckedge", a=(8.6, 44.2), b=(11.9, 44.2), height=1.4)
    c.add("deckedge", a=(-1.1, 44.2), b=(2.2, 44.2), height=1.4)
    c.barrier((3.7, 51), (3.7, 57.5), BARRIER).barrier((7.1, 51), (7.1, 57.5), BARRIER)
    c.bay(5.4, 54.4, 0, "20")
    c.checkpoint(0, 12).checkpoint(5.4, 28).checkpoint(5.4, 47)
    c.coin(-4, 4).coin(5.4, 22).coin(10, 50)
    c.arrow(0, 4, 0).arrow(3, 19, 40).arrow(5.4, 46, 0)
    c.path((0, 2), (0, 15), (2.8, 19.4), (5.4, 23.4), (5.4, 54.4))
    courses.append(c)

    return courses


class Lesson:
    """One sign lesson: a stretch of the town's streets, the sign and its zone, what the banner
    teaches and where the player starts."""

    def __init__(self, sign, objective, banner, spawn, zone, sign_at, path, checkpoints, coins,
                 fail=None, arrows=()):
        self.sign = sign
        self.objective = objective
        self.banner = banner
        self.spawn = spawn
        self.zone = zone
        self.sign_at = sign_at
        self.path = path
        self.checkpoints = checkpoints
        self.coins = coins
        self.fail = fail
        self.arrows = arrows


def sign_lessons():
    """The lessons, on the streets of the town (gameplay_scenes.town): the main street runs along
    z at x = 0, cross streets along x at z = 60, 140 and 220, side streets along z at x = -100 and
    x = 100, and the roundabout sits where the main street meets the z = 140 street."""
    return [
        # 1. The first speed limit, on the straight main street south of the town.
        Lesson("SpeedLimit", "Keep below 50 km/h",
               "Speed limit 50: pass the sign below 50 km/h.",
               spawn=(1.8, -40, 0), zone=(1.8, 0, 0), sign_at=(5.6, -2, 0),
               path=[(1.8, -38), (1.8, 40)], checkpoints=[(1.8, -20, 0), (1.8, 20, 0)],
               coins=[(1.8, -28), (1.8, -10), (1.8, 12)]),
        # 2. A stop sign where the east side street meets the z = 60 street.
        Lesson("Stop", "Stop at the stop sign",
               "Stop sign: stop completely before the line.",
               spawn=(101.8, -20, 0), zone=(101.8, 49, 0), sign_at=(105.6, 52.5, 0),
               path=[(101.8, -18), (101.8, 49)], checkpoints=[(101.8, 10, 0)],
               coins=[(101.8, 0), (101.8, 24), (101.8, 38)],
               fail=((101.8, 56.5, 0), "You ran the stop sign")),
        # 3. A speed limit on the cross street, after the main street's junction.
        Lesson("SpeedLimit", "Slow to below 50 km/h",
               "Entering a 50 zone: be below 50 km/h at the sign.",
               spawn=(10, 218.2, 90), zone=(60, 218.2, 90), sign_at=(62, 214.4, 90),
               path=[(12, 218.2), (90, 218.2)], checkpoints=[(36, 218.2, 90)],
               coins=[(24, 218.2), (48, 218.2), (72, 218.2)],
               arrows=[(20, 218.2, 90)]),
        # 4. A stop at the crossroads where the west side street meets the z = 140 street.
        Lesson("Stop", "Stop at the crossroads",
               "Stop sign at a crossroads: stop at the line, then look both ways.",
               spawn=(-98.2, 80, 0), zone=(-98.2, 129, 0), sign_at=(-94.4, 132.5, 0),
               path=[(-98.2, 82), (-98.2, 129)], checkpoints=[(-98.2, 100, 0)],
               coins=[(-98.2, 92), (-98.2, 108), (-98.2, 120)],
               fail=((-98.2, 136.5, 0), "You ran the stop sign at the crossroads")),
        # 5. Out of the roundabout and past a speed limit by the school on the way north.
        Lesson("SpeedLimit", "50 km/h by the school",
               "Speed limit 50 by the school: keep it slow past the sign.",
               spawn=(1.8, 96, 0), zone=(1.8, 180, 0), sign_at=(5.6, 178, 0),
               path=[(1.8, 98), (1.8, 122), (8.5, 131), (10.6, 140), (8.5, 149), (2.6, 157),
                     (1.8, 164), (1.8, 200)],
               checkpoints=[(1.8, 112, 0), (1.8, 168, 0)],
               coins=[(1.8, 106), (12.4, 140), (1.8, 190)],
               arrows=[(1.8, 118, 0), (10.6, 140, 0)]),
    ]
