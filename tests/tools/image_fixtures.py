#!/usr/bin/python3
"""Image files made with Pillow for the format tests, and a pixel comparison.

  image_fixtures.py make FOLDER      writes the Pillow fixtures into FOLDER
  image_fixtures.py diff A B [rgb]   prints the largest channel difference of
                                     A and B as RGBA (or RGB), and how many
                                     pixels differ
  image_fixtures.py mode FILE        prints Pillow's mode, size and dpi
  image_fixtures.py magick SOURCE B  the same as diff, with SOURCE's first image
                                     as ImageMagick reads it at 16 bits a
                                     channel, rounded to 8 (v * 255 / 65535)
"""
import struct
import subprocess
import sys
import zlib

from PIL import Image


def gradient(mode, size=(37, 23)):
    image = Image.new("RGBA", size)
    w, h = size
    image.putdata([((x * 255) // (w - 1), (y * 255) // (h - 1), ((x + y) * 7) % 256,
                    (x * 11 + y * 5) % 256) for y in range(h) for x in range(w)])
    return image if mode == "RGBA" else image.convert(mode)


def palette(colours, bits):
    image = Image.new("P", (29, 17))
    image.putpalette([v for i in range(colours) for v in ((i * 67) % 256, (i * 29) % 256, (255 - i * 13) % 256)])
    image.putdata([(x + 3 * y) % colours for y in range(17) for x in range(29)])
    image.info["bits"] = bits
    return image


def grey16():
    image = Image.new("I;16", (31, 19))
    image.putdata([(x * 2113 + y * 997) % 65536 for y in range(19) for x in range(31)])
    return image


def make(folder):
    gradient("RGB").save(f"{folder}/rgb.png", dpi=(300, 300))
    gradient("RGBA").save(f"{folder}/rgba.png")
    gradient("L").save(f"{folder}/grey.png")
    gradient("LA").save(f"{folder}/greya.png")
    grey16().save(f"{folder}/grey16.png")
    gradient("1").save(f"{folder}/bilevel.png")
    palette(4, 2).save(f"{folder}/pal2.png", bits=2)
    palette(16, 4).save(f"{folder}/pal4.png", bits=4)
    palette(200, 8).save(f"{folder}/pal8.png")
    transparent = palette(16, 8)
    transparent.save(f"{folder}/paltrns.png", transparency=bytes([0, 128] + [255] * 14))
    gradient("RGB").save(f"{folder}/rgb.jpg", quality=95, dpi=(72, 72))
    gradient("L").save(f"{folder}/grey.jpg", quality=95)
    gradient("CMYK").save(f"{folder}/cmyk.jpg", quality=95)
    gradient("RGB").save(f"{folder}/rgb.tif", dpi=(150, 150))
    gradient("RGBA").save(f"{folder}/rgba.tif", compression="tiff_deflate")
    gradient("L").save(f"{folder}/grey.tif")
    palette(16, 4).save(f"{folder}/pal.tif")
    gradient("1").save(f"{folder}/bilevel.tif")
    gradient("RGB").save(f"{folder}/rgb.webp", lossless=True)
    gradient("RGBA").save(f"{folder}/rgba.webp", lossless=True)
    first, second = gradient("RGBA"), gradient("RGB").rotate(90)
    first.save(f"{folder}/animated.webp", save_all=True, append_images=[second], lossless=True, duration=100)
    extra_samples(folder)
    huge(folder)
    claim_huge(f"{folder}/rgb.heic", f"{folder}/huge.heic")
    claim_huge(f"{folder}/rgb.avif", f"{folder}/huge.avif")


def extra_samples(folder):
    """RGB, its alpha and one more sample of no stated meaning, uncompressed."""
    w, h = 9, 5
    data = bytes(v for y in range(h) for x in range(w) for v in (200 - 9 * x, 100 + 7 * y, 50, 31 * x, 77))
    tags = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, 5, None), (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, None),
            (277, 3, 1, 5), (278, 3, 1, h), (279, 4, 1, len(data)), (284, 3, 1, 1), (338, 3, 2, None)]
    after = 8 + 2 + 12 * len(tags) + 4
    values = {258: after, 273: after + 10}
    tiff = b"II*\0" + struct.pack("<IH", 8, len(tags))
    for tag, kind, count, value in tags:
        if tag == 338:
            tiff += struct.pack("<HHIHH", tag, kind, count, 2, 0)  # unassociated alpha, unspecified
        elif tag in values:
            tiff += struct.pack("<HHII", tag, kind, count, values[tag])
        else:
            tiff += struct.pack("<HHIHH" if kind == 3 else "<HHII", tag, kind, count, value, *([0] if kind == 3 else []))
    tiff += struct.pack("<I", 0) + struct.pack("<5H", *[8] * 5) + data
    with open(f"{folder}/extra.tif", "wb") as out:
        out.write(tiff)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def claim_huge(source, target):
    """A copy of the HEIF file `source` whose image size box claims 60000 x 60000."""
    try:
        data = bytearray(open(source, "rb").read())
    except OSError:
        return
    at = data.find(b"ispe")
    if at >= 0:
        data[at + 8:at + 16] = struct.pack(">II", 60000, 60000)
    open(target, "wb").write(bytes(data))


def huge(folder):
    """Small files that claim 100000 x 100000 pixels (JPEG: 65000 x 65000; WebP,
    whose area stays below 2^32: an animation of 40000 x 40000)."""
    side = 100000
    png = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
    png += png_chunk(b"IDAT", zlib.compress(b"\0" * 16)) + png_chunk(b"IEND", b"")
    tags = [(256, 4, side), (257, 4, side), (258, 3, 8), (259, 3, 1), (262, 3, 1), (273, 4, 8), (277, 3, 1),
            (278, 4, side), (279, 4, 0xFFFFFFFF)]
    tiff = b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(tags))
    tiff += b"".join(struct.pack("<HHII", tag, kind, 1, value) for tag, kind, value in tags)
    tiff += struct.pack("<I", 0)
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, 65000, 65000, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    quant = b"\xff\xdb" + struct.pack(">HB", 67, 0) + bytes([1] * 64)
    huffman = b"\xff\xc4" + struct.pack(">HB", 20, 0) + bytes([1] + [0] * 15) + b"\0"
    huffman += b"\xff\xc4" + struct.pack(">HB", 20, 0x10) + bytes([1] + [0] * 15) + b"\0"
    sos = b"\xff\xda" + struct.pack(">HB", 12, 3) + b"\x01\x00\x02\x00\x03\x00\x00\x3f\x00"
    jpeg = b"\xff\xd8" + quant + sof + huffman + sos + b"\0\0\xff\xd9"
    canvas = bytes([0x12, 0, 0, 0]) + (40000 - 1).to_bytes(3, "little") * 2
    webp = b"WEBP" + riff_chunk(b"VP8X", canvas) + riff_chunk(b"ANIM", struct.pack("<IH", 0, 0))
    webp = b"RIFF" + struct.pack("<I", 92) + webp.ljust(92, b"\0")
    bmp = b"BM" + struct.pack("<IHHI", 100, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, 0, 0, 0, 0, 0)
    # GIF: a screen and a frame of 65535 x 65535 (the largest it can say).
    gif = b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    gif += b"," + struct.pack("<HHHHB", 0, 0, 65535, 65535, 0) + b"\x02\x02\x4c\x01\x00;"
    for name, data in (("huge.png", png), ("huge.tif", tiff), ("huge.jpg", jpeg), ("huge.bmp", bmp), ("huge.webp", webp),
                       ("huge.gif", gif)):
        with open(f"{folder}/{name}", "wb") as out:
            out.write(data if len(data) >= 100 else data.ljust(100, b"\0"))


def diff(a, b, channels="RGBA"):
    channels = channels.upper()
    first, second = Image.open(a).convert(channels), Image.open(b).convert(channels)
    if first.size != second.size:
        print(f"sizes {first.size} {second.size}")
        return
    largest, count = 0, 0
    for p, q in zip(first.getdata(), second.getdata()):
        d = max(abs(x - y) for x, y in zip(p, q))
        largest, count = max(largest, d), count + (d > 0)
    print(largest, count)


def magick(source, ours):
    image = Image.open(ours).convert("RGBA")
    w, h = image.size
    raw = subprocess.run(["convert", source + "[0]", "-alpha", "on", "-depth", "16", "rgba:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != w * h * 8:
        print(f"sizes {len(raw) // 8} {w * h}")
        return
    largest, count = 0, 0
    for i, p in enumerate(image.getdata()):
        expected = [((raw[8 * i + 2 * c] | raw[8 * i + 2 * c + 1] << 8) * 255 + 32767) // 65535 for c in range(4)]
        d = max(abs(x - y) for x, y in zip(p, expected))
        largest, count = max(largest, d), count + (d > 0)
    print(largest, count)


def mode(path):
    image = Image.open(path)
    dpi = image.info.get("dpi", (0, 0))
    print(image.mode, image.size[0], image.size[1], round(float(dpi[0])))


if __name__ == "__main__":
    {"make": make, "diff": diff, "mode": mode, "magick": magick}[sys.argv[1]](*sys.argv[2:])
