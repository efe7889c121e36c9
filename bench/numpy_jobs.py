"""The per-pixel jobs of scripts/ as a numpy user writes them: whole arrays at
once, each step rounded to single precision as Ombrix stores it, so that the
pixels come out the same.

usage: numpy_jobs.py gamma|lut_gamma|posterize|vignette|box5|sobel|function INPUT OUTPUT
"""
import sys

import numpy as np
from PIL import Image

f32 = np.float32


def to_bytes(values):
    """A FLOAT assigned to a colour member: truncated, its low 8 bits."""
    return np.trunc(values).astype(np.int64).astype(np.uint8)


def power(base, exponent):
    """POW: the double power of single-precision operands, stored single."""
    return np.power(base.astype(np.float64), np.float64(f32(exponent))).astype(f32)


def gamma_of(c, exponent):
    return np.trunc(power(c.astype(f32) / f32(255), exponent) * f32(255) + f32(0.5))


def gamma(img):
    return to_bytes(gamma_of(img, 0.45))


def lut_gamma(img):
    lut = to_bytes(gamma_of(np.arange(256), 0.45))
    return lut[img]


def function(img):
    return to_bytes(gamma_of(img, 0.5))


def posterize(img):
    return to_bytes(np.trunc(img.astype(f32) / f32(64)) * f32(85))


def vignette(img):
    h, w = img.shape[:2]
    cx, cy = f32(w) / f32(2), f32(h) / f32(2)
    r = np.sqrt(f32(2) * (cx * cx + cy * cy), dtype=f32)
    dy = (np.arange(h, dtype=f32) - cy)[:, None]
    dx = (np.arange(w, dtype=f32) - cx)[None, :]
    f = f32(1) - np.sqrt(dx * dx + dy * dy, dtype=f32) / r
    return to_bytes(img.astype(f32) * f[:, :, None])


def box5(img):
    h, w = img.shape[:2]
    padded = np.pad(img.astype(np.int32), ((2, 2), (2, 2), (0, 0)), mode="edge")
    total = np.zeros(img.shape, np.int32)
    for dy in range(5):
        for dx in range(5):
            total += padded[dy:dy + h, dx:dx + w]
    return to_bytes(total.astype(f32) / f32(25))


def sobel(img):
    lum = img.astype(np.int32).sum(axis=2) // 3
    a, b, c = lum[:-2, :-2], lum[:-2, 1:-1], lum[:-2, 2:]
    d, f = lum[1:-1, :-2], lum[1:-1, 2:]
    g, h, i = lum[2:, :-2], lum[2:, 1:-1], lum[2:, 2:]
    gx = c + 2 * f + i - a - 2 * d - g
    gy = g + 2 * h + i - a - 2 * b - c
    out = np.zeros(img.shape, np.uint8)
    out[1:-1, 1:-1] = np.minimum(np.abs(gx) + np.abs(gy), 255)[:, :, None]
    return out


def main():
    job, source, target = sys.argv[1:4]
    img = np.asarray(Image.open(source).convert("RGB"))
    Image.fromarray(globals()[job](img), "RGB").save(target, "BMP")


if __name__ == "__main__":
    main()
