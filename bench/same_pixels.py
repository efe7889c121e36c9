"""Exit 0 when two image files hold the same RGB pixels (headers may differ)."""
import sys

from PIL import Image

a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)
