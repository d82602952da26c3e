#!/usr/bin/env python3
"""Draws the program icon (vantrel.ico: 32x32 and 16x16, 32-bit with mask) and the hand cursor
of the hyperlink (hand.cur: 32x32, monochrome, hot spot 6,1) into the given directory."""
import struct
import sys

HAND = [
    "     ##",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..###",
    "    #..#..###",
    "    #..#..#..##",
    "    #..#..#..#.#",
    " ## #........#..#",
    "#..##...........#",
    "#...#...........#",
    " #..............#",
    "  #.............#",
    "  #............#",
    "   #...........#",
    "   #..........#",
    "    #.........#",
    "    #........#",
    "     #.......#",
    "     #########",
]
HOT_SPOT = (6, 1)


def bitmap_header(width, height, bits, colours=0):
    # Height doubled: the colour image and the mask.
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def mask_rows(width, height, transparent):
    """1-bit rows, bottom-up, each padded to 4 bytes; transparent(x, y) gives the bit."""
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if transparent(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def hand_cursor():
    size = 32
    cell = lambda x, y: HAND[y][x] if y < len(HAND) and x < len(HAND[y]) else " "
    palette = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    colour = mask_rows(size, size, lambda x, y: cell(x, y) == ".")
    mask = mask_rows(size, size, lambda x, y: cell(x, y) == " ")
    image = bitmap_header(size, size, 1, 2) + palette + colour + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    return header + entry + image


def icon_pixel(x, y, size):
    """A blue film frame with perforations and a white arrow pointing down: an update."""
    s = size / 32.0
    inset, radius = 1 * s, 5 * s
    cx, cy = min(max(x + 0.5, inset + radius), size - inset - radius), min(max(y + 0.5, inset + radius), size - inset - radius)
    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > radius ** 2:
        return None
    shade = int(120 + 100 * (1 - y / size))
    colour = (40, 90, shade)  # r, g, b
    px, py = x / s, y / s
    if (px < 6 or px >= 26) and int(py) % 6 in (2, 3) and 3 <= py < 29 and (2 <= px < 4 or 28 <= px < 30):
        colour = (235, 240, 250)
    arrow = (13 <= px < 19 and 7 <= py < 17) or (8 <= py + 0 and 17 <= py < 24 and abs(px - 16) < 24 - py)
    if arrow or (9 <= px < 23 and 25 <= py < 27):
        colour = (255, 255, 255)
    return colour


def icon_image(size):
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            c = icon_pixel(x, y, size)
            pixels += bytes((0, 0, 0, 0)) if c is None else bytes((c[2], c[1], c[0], 255))
    mask = mask_rows(size, size, lambda x, y: icon_pixel(x, y, size) is None)
    return bitmap_header(size, size, 32) + bytes(pixels) + mask


def program_icon():
    images = [icon_image(32), icon_image(16)]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip((32, 16), images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def main():
    directory = sys.argv[1]
    with open(f"{directory}/vantrel.ico", "wb") as f:
        f.write(program_icon())
    with open(f"{directory}/hand.cur", "wb") as f:
        f.write(hand_cursor())


if __name__ == "__main__":
    main()
