' Sample picture: a 96 x 64 true-colour image with every hue from left to
' right and dark to light from bottom to top, to try the other filters on.
' examples/sample.bmp is what it writes.
' Usage: ombrix-run make_sample.bas OUTPUT.bmp

string  outFile
devcon  img
hbs     shade
rgb     pix
float   x, y

if(ClNum<2)
  FAIL("Usage: ombrix-run make_sample.bas OUTPUT.bmp")
endif
outFile = ClArg[1]

img = CreateImage(96, 64, 24)
shade.Sat = 240
For y = 0 to 63
  shade.Bri = 230-(y*3)
  For x = 0 to 95
    shade.Hue = x*5/2
    pix = shade
    SetPixel(img, x, y, pix)
  Next x
Next y
img.Res = 72
SaveImage(img, outFile)
DspMes("Wrote ", outFile)
