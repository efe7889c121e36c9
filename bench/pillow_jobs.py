"""The peer jobs as a Python user writes them: a loop over getpixel/putpixel.

usage: pillow_jobs.py negative|greyscale|blur INPUT OUTPUT
"""
import sys

from PIL import Image


def negative(src, dst, w, h):
    for y in range(h):
        for x in range(w):
            r, g, b = src.getpixel((x, y))
            dst.putpixel((x, y), (255 - r, 255 - g, 255 - b))


def greyscale(src, dst, w, h):
    for y in range(h):
        for x in range(w):
            r, g, b = src.getpixel((x, y))
            v = (r + g + b) // 3
            dst.putpixel((x, y), (v, v, v))


def blur(src, dst, w, h):
    for y in range(h):
        for x in range(w):
            sr = sg = sb = 0
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    r, g, b = src.getpixel(((x + dx) % w, (y + dy) % h))
                    sr += r
                    sg += g
                    sb += b
            dst.putpixel((x, y), (sr // 9, sg // 9, sb // 9))


def main():
    job, source, target = sys.argv[1:4]
    src = Image.open(source).convert("RGB")
    w, h = src.size
    dst = Image.new("RGB", (w, h))
    {"negative": negative, "greyscale": greyscale, "blur": blur}[job](src, dst, w, h)
    dst.save(target, format="BMP")


if __name__ == "__main__":
    main()
