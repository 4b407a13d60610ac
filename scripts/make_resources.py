#!/usr/bin/env python3
"""Makes the program's bitmaps, icons and cursors, its resource list and its named ids.

One table (RESOURCES) holds every bitmap, icon and cursor the program names:
kind, id, name, width, height and the drawing. The pictures are flat colours,
gradients, borders and simple glyphs drawn pixel by pixel, so every run gives
the same bytes (screenshots and picture checksums stay reproducible).

The build runs it (orvo/resources/CMakeLists.txt) and embeds the output as Qt
resources; nothing it writes is committed:
  <out>/bitmaps/<id>.bmp, <out>/icons/<id>.bmp, <out>/cursors/<id>.bmp + <id>.hot
  <out>/menus/<id>.menu              copies of the menu tables (--menus folder)
  <out>/orvo_resources.qrc           the Qt resource list (prefix /resources)
  <out>/include/orvo/resources/ResourceIds.h   kBmp.../kIcon.../kCursor... ids and the table
Icons and cursors use magenta (255, 0, 255) for their transparent pixels.

Usage: scripts/make_resources.py --out FOLDER [--menus FOLDER] [--list]
"""
import argparse
import os
import shutil
import struct
import sys

MAGENTA = (255, 0, 255)


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) returns (r, g, b)."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, amount=50):
    return tuple(min(255, v + amount) for v in c)


# ---- glyphs ------------------------------------------------------------------------------------

# A 3 x 5 font for the marks on small pictures (letters, digits and signs).
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "K": ["101", "110", "100", "110", "101"],
    "L": ["100", "100", "100", "100", "111"], "M": ["101", "111", "111", "101", "101"],
    "N": ["110", "101", "101", "101", "101"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["101", "101", "111", "111", "101"], "X": ["101", "101", "010", "101", "101"],
    "Z": ["111", "001", "010", "100", "111"], "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"], "2": ["110", "001", "010", "100", "111"],
    "3": ["110", "001", "010", "001", "110"], "4": ["101", "101", "111", "001", "001"],
    "6": ["011", "100", "111", "101", "111"], "8": ["111", "101", "111", "101", "111"],
    "9": ["111", "101", "111", "001", "110"], "+": ["000", "010", "111", "010", "000"],
    "-": ["000", "000", "111", "000", "000"], "<": ["001", "010", "100", "010", "001"],
    ">": ["100", "010", "001", "010", "100"], "?": ["110", "001", "010", "000", "010"],
    "|": ["010", "010", "010", "010", "010"],
}


def text_mask(text, width, height, scale=1):
    """The set of (x, y) pixels of text centred in width x height."""
    glyphs = [FONT.get(ch, FONT["?"]) for ch in text]
    w = (len(glyphs) * 4 - 1) * scale
    h = 5 * scale
    x0, y0 = (width - w) // 2, (height - h) // 2
    points = set()
    for i, g in enumerate(glyphs):
        for gy, row in enumerate(g):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for sx in range(scale):
                        for sy in range(scale):
                            points.add((x0 + (i * 4 + gx) * scale + sx, y0 + gy * scale + sy))
    return points


def arrow_mask(direction, width, height):
    """A filled triangle pointing up, down, left or right; diagonals as a small corner."""
    points = set()
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    size = max(2, min(width, height) // 3)
    for y in range(height):
        for x in range(width):
            dx, dy = x - cx, y - cy
            if direction == "up" and -size / 2 <= dy <= size / 2 and abs(dx) <= (dy + size / 2):
                points.add((x, y))
            elif direction == "down" and -size / 2 <= dy <= size / 2 and abs(dx) <= (size / 2 - dy):
                points.add((x, y))
            elif direction == "left" and -size / 2 <= dx <= size / 2 and abs(dy) <= (dx + size / 2):
                points.add((x, y))
            elif direction == "right" and -size / 2 <= dx <= size / 2 and abs(dy) <= (size / 2 - dx):
                points.add((x, y))
            elif len(direction) == 2:  # "ul", "ur", "dl", "dr": a corner wedge
                sx = -1 if direction[1] == "l" else 1
                sy = -1 if direction[0] == "u" else 1
                u, v = dx * sx, dy * sy
                if u >= -size / 2 and v >= -size / 2 and u + v <= size / 2:
                    points.add((x, y))
            elif direction == "stop" and abs(dx) <= size / 2 and abs(dy) <= size / 2:
                points.add((x, y))
    return points


def glyph_mask(glyph, width, height):
    if glyph is None:
        return set()
    if glyph in ("up", "down", "left", "right", "ul", "ur", "dl", "dr", "stop"):
        return arrow_mask(glyph, width, height)
    scale = 2 if height >= 24 and width >= 8 * len(glyph) else 1
    return text_mask(glyph, width, height, scale)


# ---- drawings (each returns pixel(x, y) for a width and height) --------------------------------

def button(top, bottom, glyph=None, ink=(255, 255, 255), corner=None, border=(40, 40, 40)):
    """A button face: a vertical gradient with a border, an optional glyph, and corners in the
    transparent colour (corner) when the button is keyed."""
    def make(w, h):
        mark = glyph_mask(glyph, w, h)

        def pixel(x, y):
            if corner is not None and (x in (0, w - 1)) and (y in (0, h - 1)):
                return corner
            if x in (0, w - 1) or y in (0, h - 1):
                return border
            if (x, y) in mark:
                return ink
            return lerp(top, bottom, y / max(1, h - 1))
        return pixel
    return make


def gradient(top, bottom):
    def make(w, h):
        return lambda x, y: lerp(top, bottom, y / max(1, h - 1))
    return make


def flat(color):
    def make(w, h):
        return lambda x, y: color
    return make


def tab(top, bottom, line):
    """A view or page tab: a gradient with a lighter top line."""
    def make(w, h):
        def pixel(x, y):
            if y == 0:
                return line
            if x in (0, w - 1):
                return (30, 30, 36)
            return lerp(top, bottom, y / max(1, h - 1))
        return pixel
    return make


def picture(ground, frame, glyph, ink):
    """A 16 x 16 (or so) status or tree picture: a framed square with a mark."""
    def make(w, h):
        mark = glyph_mask(glyph, w, h)

        def pixel(x, y):
            if x in (0, w - 1) or y in (0, h - 1):
                return frame
            return ink if (x, y) in mark else ground
        return pixel
    return make


def icon(ground, glyph, ink=(255, 255, 255)):
    """An icon: a rounded square on the transparent colour with a mark."""
    def make(w, h):
        mark = glyph_mask(glyph, w, h)

        def pixel(x, y):
            edge_x, edge_y = x in (0, w - 1), y in (0, h - 1)
            if edge_x and edge_y:
                return MAGENTA
            if edge_x or edge_y:
                return lerp(ground, (0, 0, 0), 0.4)
            return ink if (x, y) in mark else ground
        return pixel
    return make


def caption_band(w, h):
    # The dialog caption: a dark blue-grey band, lighter at the top.
    return lambda x, y: lerp((86, 98, 122), (38, 44, 58), y / max(1, h - 1))


def login_picture(w, h):
    # The login window's picture at the top left: the program's name on the title band
    # (which it sits on 3 pixels below the top).
    mark = text_mask("ORVO", w, h, 2)
    return lambda x, y: (255, 255, 255) if (x, y) in mark else lerp(
        (86, 98, 122), (38, 44, 58), (y + 3) / 25.0)


def close_button(w, h):
    # Two images side by side (normal, hot). Cyan (0, 255, 255) is the transparent key;
    # each is a rounded square with an X.
    half = w // 2

    def pixel(x, y):
        hot = x >= half
        lx = x - half if hot else x
        if lx in (0, half - 1) or y in (0, h - 1) or (lx in (1, half - 2) and y in (1, h - 2)):
            return (0, 255, 255)
        face = (200, 60, 50) if hot else (96, 106, 128)
        edge = (255, 255, 255) if hot else (200, 205, 215)
        if lx in (1, half - 2) or y in (1, h - 2):
            return edge
        cx, cy = lx - (half - 1) / 2.0, y - (h - 1) / 2.0
        if abs(cx) <= 5 and abs(cy) <= 5.5 and (abs(cx - cy) <= 1.0 or abs(cx + cy) <= 1.0):
            return (255, 255, 255)
        return face
    return pixel


def edge_vertical(w, h):
    # The side strips of the dialog frame.
    colors = [(60, 68, 84), (110, 120, 140), (90, 100, 118), (50, 56, 70)]
    return lambda x, y: colors[x % 4]


def edge_bottom(w, h):
    colors = [(90, 100, 118), (110, 120, 140), (60, 68, 84), (40, 46, 58)]
    return lambda x, y: colors[y % 4]


def msg_button(hot):
    # The message boxes' buttons; black is transparent.
    def make(w, h):
        def pixel(x, y):
            if (x in (0, w - 1) and y in (0, 1, h - 2, h - 1)) or (y in (0, h - 1) and x in (0, 1, w - 2, w - 1)):
                return (0, 0, 0)
            if x in (0, w - 1) or y in (0, h - 1):
                return (40, 40, 40)
            top, bottom = ((90, 150, 220), (30, 80, 160)) if hot else ((120, 120, 120), (70, 70, 70))
            return lerp(top, bottom, y / max(1, h - 1))
        return pixel
    return make


def skin_scroll(w, h):
    # 16 x 16 cells. Row 0 serves the vertical bar (up arrow, down arrow, track, thumb),
    # row 1 the horizontal one (left, right, track, thumb).
    def pixel(x, y):
        col, row = x // 16, y // 16
        cx, cy = x % 16, y % 16
        edge = cx in (0, 15) or cy in (0, 15)
        if row > 1 or col > 3:
            return (90, 90, 96)
        if col == 2:
            return (58, 58, 64)  # track
        if col == 3:
            return (40, 40, 40) if edge else (150, 150, 158)  # thumb
        if edge:
            return (40, 40, 40)
        a, b = (cy, cx) if row == 0 else (cx, cy)
        if col == 1:
            a = 15 - a
        if 4 <= a <= 10 and abs(b - 7.5) <= (a - 4) * 0.75:
            return (230, 230, 235)
        return (110, 110, 118)
    return pixel


def check_states(w, h):
    # State images of a check tree, 13 wide each: 0 none, 1 off, 2 partly, 3 on; white is
    # transparent.
    def pixel(x, y):
        i, lx = x // 13, x % 13
        if i == 0:
            return (255, 255, 255)
        box = 1 <= lx <= 11 and 1 <= y <= 11
        frame = box and (lx in (1, 11) or y in (1, 11))
        if not box:
            return (255, 255, 255)
        if frame:
            return (60, 60, 60)
        if i == 2 and 4 <= lx <= 8 and 4 <= y <= 8:
            return (120, 120, 120)
        if i == 3 and ((lx - 3 == y - 6 and 3 <= lx <= 5) or (lx + y == 14 and 5 <= lx <= 9)):
            return (0, 0, 0)
        return (250, 250, 250)
    return pixel


def app_icon(w, h):
    # The program's icon: a camera lens on blue.
    def pixel(x, y):
        d = ((x - (w - 1) / 2.0) ** 2 + (y - (h - 1) / 2.0) ** 2) ** 0.5
        if d < w * 0.19:
            return (20, 20, 30)
        if d < w * 0.31:
            return (200, 200, 210)
        return (0, 90, 170)
    return pixel


def drag_cursor(w, h):
    # The drag cursor: an arrow carrying a small video window.
    def pixel(x, y):
        if x <= y < 16 and x < 10:
            return (0, 0, 0) if x == 0 or x == y or y == 15 else (255, 255, 255)
        if 12 <= x <= 28 and 16 <= y <= 28:
            if x in (12, 28) or y in (16, 28):
                return (0, 0, 0)
            return (40, 110, 200)
        return MAGENTA
    return pixel


def fn(make):
    """A drawing that needs no parameters: make(w, h) is the pixel function itself."""
    return make


# ---- the table ---------------------------------------------------------------------------------

GREY = ((120, 120, 120), (70, 70, 70))
BLUE = ((90, 150, 220), (30, 80, 160))
DARK = ((70, 70, 78), (40, 40, 46))
LIT = ((110, 140, 190), (50, 80, 130))
PAD_KEY = (204, 204, 204)  # transparent colour of the PTZ pad buttons


def pair(base_id, hot_id, name, w, h, glyph=None, colors=(DARK, LIT), corner=None):
    """A normal and a mouse-over picture of one button."""
    (n_top, n_bottom), (h_top, h_bottom) = colors
    return [
        ("bitmap", base_id, name + "Normal", w, h, button(n_top, n_bottom, glyph, corner=corner)),
        ("bitmap", hot_id, name + "Hover", w, h, button(h_top, h_bottom, glyph, corner=corner)),
    ]


def pairs(table, prefix, w, h, corner=None):
    """The pictures of a row of buttons: (name, normal id, hover id, glyph) each."""
    out = []
    for name, normal, hot, glyph in table:
        out += pair(normal, hot, prefix + name, w, h, glyph, corner=corner)
    return out


def status(id_, name, ground, glyph):
    return ("bitmap", id_, name, 16, 16, picture(ground, (20, 20, 20), glyph, (255, 255, 255)))


RESOURCES = [
    # Dialog frame and message boxes.
    ("bitmap", 132, "kBmpCaptionBand", 100, 26, fn(caption_band)),
    ("bitmap", 451, "kBmpCloseButton", 50, 20, fn(close_button)),
    ("bitmap", 657, "kBmpFrameLeft", 4, 38, fn(edge_vertical)),
    ("bitmap", 658, "kBmpFrameRight", 4, 38, fn(edge_vertical)),
    ("bitmap", 656, "kBmpFrameBottom", 38, 4, fn(edge_bottom)),
    ("bitmap", 315, "kBmpMsgButtonNormal", 60, 25, msg_button(False)),
    ("bitmap", 316, "kBmpMsgButtonHover", 60, 25, msg_button(True)),
    ("bitmap", 666, "kBmpWideButtonNormal", 80, 25, msg_button(False)),
    ("bitmap", 667, "kBmpWideButtonHover", 80, 25, msg_button(True)),
    # Skinned controls.
    ("bitmap", 535, "kBmpScrollSkin", 144, 48, fn(skin_scroll)),
    ("bitmap", 233, "kBmpSliderChannel", 6, 4, gradient((200, 200, 200), (120, 120, 120))),
    ("bitmap", 232, "kBmpSliderThumb", 12, 12, button((200, 200, 205), (150, 150, 155))),
    ("bitmap", 234, "kBmpSliderThumbHot", 12, 12, button((150, 190, 240), (70, 120, 200))),
    ("bitmap", 206, "kBmpScrollUp", 16, 16, button(*DARK, "up")),
    ("bitmap", 207, "kBmpScrollUpHot", 16, 16, button(*LIT, "up")),
    ("bitmap", 210, "kBmpScrollDown", 16, 16, button(*DARK, "down")),
    ("bitmap", 211, "kBmpScrollDownHot", 16, 16, button(*LIT, "down")),
    ("bitmap", 209, "kBmpScrollThumb", 16, 34, button((130, 130, 140), (100, 100, 110))),
    ("bitmap", 208, "kBmpScrollThumbHot", 16, 34, button((150, 170, 210), (110, 130, 180))),
    ("bitmap", 306, "kBmpCalendarHeader", 100, 30, gradient((80, 80, 90), (45, 45, 52))),
    ("bitmap", 388, "kBmpCheckStates", 52, 13, fn(check_states)),
    ("bitmap", 641, "kBmpPanelStrip", 1, 36, gradient((84, 84, 92), (40, 40, 46))),
    ("bitmap", 640, "kBmpFunctionStrip", 2, 202, gradient((70, 70, 78), (30, 30, 34))),
    ("bitmap", 446, "kBmpPageStrip", 228, 21, button(*DARK)),
    ("bitmap", 447, "kBmpPageStripHover", 228, 21, button(*LIT)),
    # Main window: caption bar, top buttons, pane buttons, view area skin.
    ("bitmap", 529, "kBmpTopButtonHover", 100, 26, gradient((110, 140, 190), (50, 80, 130))),
]
RESOURCES += pair(597, 598, "kBmpMoreViews", 20, 36, ">")
RESOURCES += pair(565, 566, "kBmpPaneTall", 24, 24, "up")
RESOURCES += pair(569, 570, "kBmpPaneNormal", 24, 24, "down")
RESOURCES += pair(567, 568, "kBmpAudio", 32, 24, "A")
RESOURCES += pair(571, 572, "kBmpPaneButton", 72, 26)
RESOURCES += [
    ("bitmap", 235, "kBmpVideoBand", 100, 40, gradient((70, 74, 86), (36, 38, 46))),
    ("bitmap", 564, "kBmpVideoBandEnd", 180, 40, gradient((90, 96, 110), (46, 48, 58))),
    ("bitmap", 573, "kBmpVideoFooter", 100, 24, gradient((60, 62, 70), (30, 30, 36))),
    ("bitmap", 644, "kBmpSheetTab", 116, 20, tab((80, 80, 88), (50, 50, 56), (110, 110, 120))),
    ("bitmap", 645, "kBmpSheetTabSelected", 116, 20,
     tab((120, 150, 200), (60, 90, 140), (170, 190, 230))),
    ("bitmap", 710, "kBmpClearButtonHover", 60, 22, button(*LIT)),
    ("bitmap", 711, "kBmpClearButtonNormal", 60, 22, button(*DARK)),
]
# The view tabs: normal, normal under the mouse, selected, selected under the mouse.
VIEW_TABS = [
    ("ControlPanel", 581, 582, 609, 610, "CP"), ("Live", 589, 590, 617, 618, "LV"),
    ("TimeSearch", 585, 586, 613, 614, "TS"), ("FileManage", 576, 577, 605, 606, "FM"),
    ("EventSearch", 591, 592, 603, 604, "ES"), ("RemoteBackup", 574, 575, 599, 600, "RB"),
    ("LogSearch", 646, 647, 648, 649, "LS"), ("DeviceManage", 593, 594, 601, 602, "DM"),
    ("LocalConfig", 579, 580, 607, 608, "LC"), ("RemoteConfig", 583, 584, 611, 612, "RC"),
    ("UserManage", 587, 588, 615, 616, "UM"),
]
for name, normal, hot, sel, sel_hot, mark in VIEW_TABS:
    RESOURCES += [
        ("bitmap", normal, "kBmpViewTab" + name, 150, 36, tab((70, 70, 78), (44, 44, 50), (100, 100, 110))),
        ("bitmap", hot, "kBmpViewTab" + name + "Hover", 150, 36,
         tab((90, 100, 120), (56, 62, 76), (130, 140, 160))),
        ("bitmap", sel, "kBmpViewTab" + name + "Selected", 150, 36,
         tab((120, 150, 200), (60, 90, 140), (170, 190, 230))),
        ("bitmap", sel_hot, "kBmpViewTab" + name + "SelectedHover", 150, 36,
         tab((140, 170, 220), (80, 110, 160), (190, 210, 240))),
    ]
# Status pictures of the video windows (16 x 16).
RESOURCES += [
    status(258, "kBmpStatusMotion", (200, 60, 40), "M"),
    status(260, "kBmpStatusSensor", (200, 120, 30), "S"),
    status(261, "kBmpStatusVideoLoss", (120, 40, 160), "V"),
    status(471, "kBmpStatusSound", (40, 140, 60), "A"),
    status(472, "kBmpStatusManualRecord", (200, 30, 30), "R"),
    status(473, "kBmpStatusAlarmRecord", (220, 80, 30), "R"),
    status(474, "kBmpStatusScheduleRecord", (40, 90, 180), "R"),
    status(671, "kBmpStatusSensorRecord", (160, 100, 30), "R"),
    status(738, "kBmpStatusPir", (30, 130, 150), "P"),
]
# Function panel buttons (80 x 90): normal, under the mouse.
FUNCTIONS = [
    ("Live", 638, 639, "LV"), ("TimeSearch", 634, 635, "TS"), ("FileManage", 628, 629, "FM"),
    ("EventSearch", 626, 627, "ES"), ("RemoteBackup", 622, 623, "RB"), ("DeviceManage", 624, 625, "DM"),
    ("LocalConfig", 630, 631, "LC"), ("RemoteConfig", 632, 633, "RC"), ("UserManage", 636, 637, "UM"),
    ("LogSearch", 650, 651, "LS"), ("Help", 620, 621, "?"),
]
RESOURCES += pairs(FUNCTIONS, "kBmpFunction", 80, 90)
# PTZ page: the pad, the direction keys (11 x 11 units, keyed), the lens keys, pattern rows.
RESOURCES += [("bitmap", 157, "kBmpPtzPad", 128, 127, fn(lambda w, h: (lambda x, y: PAD_KEY if ((x - 63.5) ** 2 + (y - 63) ** 2) ** 0.5 > 62 else lerp((90, 90, 100), (50, 50, 58), y / h))))]
PTZ_KEYS = [
    ("Up", 170, 171, "up"), ("UpLeft", 172, 173, "ul"), ("UpRight", 174, 175, "ur"),
    ("Left", 164, 165, "left"), ("Stop", 168, 169, "stop"), ("Right", 166, 167, "right"),
    ("DownLeft", 160, 161, "dl"), ("Down", 158, 159, "down"), ("DownRight", 162, 163, "dr"),
]
RESOURCES += pairs(PTZ_KEYS, "kBmpPtz", 17, 18, corner=PAD_KEY)
LENS_KEYS = [
    ("ZoomIn", 181, 182, "Z+"), ("ZoomOut", 178, 180, "Z-"), ("FocusIn", 185, 186, "F+"),
    ("FocusOut", 183, 184, "F-"), ("IrisClose", 187, 188, "I-"), ("IrisOpen", 189, 190, "I+"),
]
RESOURCES += pairs(LENS_KEYS, "kBmpPtz", 32, 23, corner=PAD_KEY)
# Preset, cruise and colour pages: small picture buttons (13 x 12 units).
SMALL_KEYS = [
    ("PresetRun", 442, 443, ">"), ("PresetModify", 202, 203, "M"), ("CruiseAdd", 200, 201, "+"),
    ("CruiseDelete", 204, 205, "-"), ("CruiseRun", 448, 449, ">"), ("CruiseTop", 459, 460, "up"),
    ("CruiseUp", 461, 462, "up"), ("CruiseDown", 457, 458, "down"), ("CruiseBottom", 455, 456, "down"),
    ("ColourSave", 226, 227, "S"), ("ColourDefault", 228, 229, "D"),
]
RESOURCES += pairs(SMALL_KEYS, "kBmp", 20, 20)
# Live bar (24 x 24 units): split layouts, pages, close all, record all, snapshot.
LIVE_KEYS = [
    ("Split1", 240, 241, "1"), ("Split4", 242, 243, "4"), ("Split6", 496, 497, "6"),
    ("Split8", 498, 499, "8"), ("Split9", 246, 247, "9"), ("Split13", 500, 501, "13"),
    ("Split16", 248, 249, "16"), ("Split25", 539, 540, "25"), ("Split36", 541, 542, "36"),
    ("Split49", 543, 544, "49"), ("Split64", 545, 546, "64"), ("PagePrev", 757, 754, "left"),
    ("PageNext", 755, 756, "right"), ("CloseAll", 275, 276, "X"), ("RecordAll", 238, 239, "R"),
    ("Snapshot", 250, 251, "P"), ("Hidden1", 252, 253, "?"), ("Hidden2", 256, 257, "?"),
    ("Spare1", 244, 245, "?"), ("Spare2", 254, 255, "?"),
]
RESOURCES += pairs(LIVE_KEYS, "kBmpLive", 36, 39)
# Playback bar and its split pop-up.
PLAY_KEYS = [
    ("Stop", 652, 653, "stop"), ("Pause", 277, 278, "||"), ("Play", 236, 237, "right"),
    ("Step", 279, 280, ">"), ("Backward", 281, 283, "<<"), ("Forward", 284, 285, ">>"),
    ("Previous", 286, 287, "<"), ("Next", 288, 289, ">"), ("FullScreen", 290, 291, "F"),
    ("Snapshot", 654, 655, "P"), ("Splits", 292, 293, "4"), ("SpeedMenu", 452, 453, "down"),
]
RESOURCES += pairs(PLAY_KEYS, "kBmpPlay", 32, 32)
# The playback keys that are greyed while paused (or playing).
DISABLED_KEYS = [
    (465, "Step", ">"), (466, "Forward", ">>"), (467, "Backward", "<<"), (468, "Next", ">"),
    (469, "Previous", "<"),
]
for id_, name, glyph in DISABLED_KEYS:
    RESOURCES.append(("bitmap", id_, "kBmpPlay%sDisabled" % name, 32, 32,
                      button((60, 60, 60), (50, 50, 50), glyph, ink=(110, 110, 110))))
SPLIT_KEYS = [
    ("1", 295, 297), ("4", 298, 299), ("6", 300, 301), ("9", 302, 303), ("16", 304, 305),
    ("8", 689, 690), ("13", 691, 692),
]
for name, normal, hot in SPLIT_KEYS:
    RESOURCES += pair(normal, hot, "kBmpPlaySplit" + name, 32, 32, name)
# Search, file list, backup and log search buttons.
RESOURCES += pair(669, 670, "kBmpSearchButton", 60, 24, "S")
RESOURCES += pair(665, 668, "kBmpExportButton", 60, 24, "E")
RESOURCES += pair(661, 662, "kBmpListButton", 60, 22)
# Login and lock windows.
RESOURCES += [
    # Light enough for the black labels drawn over it.
    ("bitmap", 703, "kBmpLoginBackground", 400, 260, gradient((214, 217, 222), (158, 162, 168))),
    ("bitmap", 704, "kBmpLoginTitle", 100, 26, fn(caption_band)),
    ("bitmap", 709, "kBmpLoginCloseNormal", 24, 24, button(*DARK, "X")),
    ("bitmap", 700, "kBmpLoginCloseHover", 24, 24, button((200, 80, 60), (150, 40, 30), "X")),
    ("bitmap", 701, "kBmpLoginSpare1", 24, 24, button(*DARK)),
    ("bitmap", 702, "kBmpLoginSpare2", 24, 24, button(*DARK)),
    ("bitmap", 768, "kBmpLoginPicture", 60, 20, fn(login_picture)),
]
RESOURCES += pair(707, 708, "kBmpLoginButton", 80, 28, colors=(BLUE, LIT))
RESOURCES += pair(705, 706, "kBmpExitButton", 80, 28, colors=(GREY, LIT))
# User and device management buttons.
RESOURCES += pair(557, 558, "kBmpUserAdd", 44, 47, "+")
RESOURCES += pair(561, 562, "kBmpUserEdit", 44, 47, "E")
RESOURCES += pair(559, 560, "kBmpUserDelete", 44, 47, "-")
RESOURCES += pair(347, 348, "kBmpGroupAddChannel", 64, 22, ">")
RESOURCES += pair(349, 350, "kBmpGroupRemoveChannel", 64, 22, "<")
RESOURCES += pair(549, 550, "kBmpDeviceImport", 64, 22, "I")
RESOURCES += pair(551, 552, "kBmpDeviceExport", 64, 22, "E")
# Remote configuration: breadcrumb buttons, the menus' group pictures (58 wide), area editor.
RESOURCES += pair(366, 367, "kBmpBreadcrumb", 16, 16, "down")
GROUP_PICTURES = [
    (356, "Basic", "B"), (359, "Live", "LV"), (358, "Record", "R"), (357, "Schedule", "SC"),
    (360, "Alarm", "AL"), (361, "Network", "N"), (362, "Ptz", "P"), (363, "Account", "U"),
    (368, "Advanced", "AD"), (737, "Device", "D"),
]
for id_, name, mark in GROUP_PICTURES:
    RESOURCES.append(("bitmap", id_, "kBmpConfigGroup" + name, 58, 40,
                      picture((70, 90, 130), (40, 50, 70), mark, (255, 255, 255))))
RESOURCES += [
    ("bitmap", 387, "kBmpAreaSetNormal", 20, 20, button(*DARK, "+")),
    ("bitmap", 389, "kBmpAreaSetActive", 20, 20, button(*LIT, "+")),
]
# TV wall: the strip, the tile picture, the horizontal bar's arrows and thumb.
RESOURCES += [
    ("bitmap", 534, "kBmpTvWallStrip", 110, 31, gradient((80, 80, 90), (40, 40, 46))),
    ("bitmap", 505, "kBmpTvWallCell", 44, 30, picture((30, 30, 36), (90, 90, 100), None, (0, 0, 0))),
    ("bitmap", 489, "kBmpHScrollLeft", 16, 16, button(*DARK, "left")),
    ("bitmap", 490, "kBmpHScrollLeftHot", 16, 16, button(*LIT, "left")),
    ("bitmap", 487, "kBmpHScrollRight", 16, 16, button(*DARK, "right")),
    ("bitmap", 488, "kBmpHScrollRightHot", 16, 16, button(*LIT, "right")),
    ("bitmap", 485, "kBmpHScrollThumb", 34, 16, button((130, 130, 140), (100, 100, 110))),
    ("bitmap", 486, "kBmpHScrollThumbHot", 34, 16, button((150, 170, 210), (110, 130, 180))),
]
# Icons: the program, the caption buttons of the main window, the trees' pictures.
RESOURCES += [
    ("icon", 128, "kIconApp", 32, 32, fn(app_icon)),
    ("icon", 141, "kIconCloseNormal", 27, 26, icon((90, 96, 110), "X")),
    ("icon", 142, "kIconCloseHover", 27, 26, icon((200, 60, 50), "X")),
    ("icon", 143, "kIconRestoreNormal", 27, 26, icon((90, 96, 110), "O")),
    ("icon", 144, "kIconRestoreHover", 27, 26, icon((70, 120, 200), "O")),
    ("icon", 145, "kIconMinimizeNormal", 27, 26, icon((90, 96, 110), "-")),
    ("icon", 146, "kIconMinimizeHover", 27, 26, icon((70, 120, 200), "-")),
    ("icon", 154, "kIconArea", 16, 16, icon((220, 180, 60), "A", (60, 40, 0))),
    ("icon", 401, "kIconDeviceOffline", 16, 16, icon((120, 120, 120), "D")),
    ("icon", 665, "kIconDeviceOnline", 16, 16, icon((40, 150, 70), "D")),
    ("icon", 477, "kIconChannel", 16, 16, icon((60, 110, 190), "C")),
    ("icon", 151, "kIconChannelShown", 16, 16, icon((40, 160, 200), "C")),
    ("icon", 666, "kIconChannelRecording", 16, 16, icon((200, 40, 40), "R")),
    ("icon", 677, "kIconDeviceTalk", 16, 16, icon((150, 80, 190), "T")),
    ("icon", 694, "kIconDevicePicked", 16, 16, icon((40, 150, 70), "+")),
    ("icon", 153, "kIconGroup", 16, 16, icon((200, 140, 60), "G")),
    ("icon", 513, "kIconDecoder", 16, 16, icon((80, 80, 160), "D")),
    ("icon", 514, "kIconDecoderOutput", 16, 16, icon((60, 140, 140), "O")),
    # Cursors.
    ("cursor", 426, "kCursorVideoDrag", 32, 32, fn(drag_cursor), (0, 0)),
]


def check_table():
    seen = {}
    names = set()
    for entry in RESOURCES:
        kind, id_, name = entry[0], entry[1], entry[2]
        key = (kind, id_)
        if key in seen:
            sys.exit("make_resources: %s %d is listed twice (%s, %s)" % (kind, id_, seen[key], name))
        if name in names:
            sys.exit("make_resources: the name %s is used twice" % name)
        seen[key] = name
        names.add(name)


def write_if_changed(path, data):
    """Writes only when the bytes differ, so that the build does not rebuild for nothing."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


FOLDERS = {"bitmap": "bitmaps", "icon": "icons", "cursor": "cursors"}
PREFIX = {"bitmap": "kBmp", "icon": "kIcon", "cursor": "kCursor"}


def ids_header():
    lines = [
        "#pragma once",
        "// Written by scripts/make_resources.py at build time: the program's bitmap, icon and",
        "// cursor ids by name, and the table of every one with its size.",
        "#include <cstdint>",
        "",
    ]
    for kind in ("bitmap", "icon", "cursor"):
        for entry in RESOURCES:
            if entry[0] == kind:
                lines.append("inline constexpr unsigned %s = %d;" % (entry[2], entry[1]))
        lines.append("")
    lines += [
        "struct OrvoResourceEntry {",
        "    const char* kind; // \"bitmap\", \"icon\" or \"cursor\"",
        "    unsigned id;",
        "    const char* name;",
        "    int width, height;",
        "};",
        "inline constexpr OrvoResourceEntry kOrvoResourceTable[] = {",
    ]
    for entry in RESOURCES:
        lines.append('    {"%s", %d, "%s", %d, %d},' % entry[:5])
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="output folder")
    parser.add_argument("--menus", help="folder of the menu tables (<id>.menu)")
    parser.add_argument("--list", action="store_true", help="print the table and stop")
    args = parser.parse_args()
    check_table()
    if args.list:
        for entry in RESOURCES:
            print("%-6s %4d %-36s %3d x %d" % entry[:5])
        return
    files = []
    for entry in RESOURCES:
        kind, id_, name, w, h, drawing = entry[:6]
        rel = "%s/%d.bmp" % (FOLDERS[kind], id_)
        write_if_changed(os.path.join(args.out, rel), bmp24(w, h, drawing(w, h)))
        files.append(rel)
        if kind == "cursor":
            hot = entry[6]
            rel_hot = "cursors/%d.hot" % id_
            write_if_changed(os.path.join(args.out, rel_hot), "%d %d\n" % hot)
            files.append(rel_hot)
    if args.menus:
        for name in sorted(os.listdir(args.menus)):
            if name.endswith(".menu"):
                with open(os.path.join(args.menus, name), "rb") as f:
                    write_if_changed(os.path.join(args.out, "menus", name), f.read())
                files.append("menus/" + name)
    qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/resources">']
    qrc += ["    <file>%s</file>" % f for f in files]
    qrc += ["</qresource>", "</RCC>", ""]
    write_if_changed(os.path.join(args.out, "orvo_resources.qrc"), "\n".join(qrc))
    write_if_changed(os.path.join(args.out, "include", "orvo", "resources", "ResourceIds.h"),
                     ids_header())


if __name__ == "__main__":
    main()
