' Soft edges: the picture fades out toward its border through its alpha, as
' a photo cut out for a web page. A picture with alpha (a PNG, say) keeps its
' own transparency under the fade; any other is copied to a 32-bit image.
' Usage: ombrix-run soft_edges.bas INPUT.png OUTPUT.png

string  inpFile, outFile
devcon  img, out
rgb     pix
float   x, y, cx, cy, dx, dy, fade

if(ClNum<3)
  FAIL("Usage: ombrix-run soft_edges.bas INPUT.png OUTPUT.png")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
img = LoadImage(inpFile)
out = CreateImage(img.Width, img.Height, 32)
cx = img.Width / 2
cy = img.Height / 2
For y = 0 to img.Height-1
  For x = 0 to img.Width-1
    pix = GetPixel(img, x, y)
    SetPixel(out, x, y, pix)
    ' 0 at the centre, 1 on the oval through the middle of each side
    dx = (x + 0.5 - cx) / cx
    dy = (y + 0.5 - cy) / cy
    fade = MAX(0, MIN(1, (1 - ((dx * dx) + (dy * dy))) * 2.5))
    SetAlpha(out, x, y, GetAlpha(img, x, y) * fade)
  Next x
  if(DspWhile("Soft edges", 100*y/img.Height))   ' Stop! in the progress dialog
    DspMes("Stopped: ", outFile, " not written")
    RETURN
  endif
Next y
DspWhile("", 0)
SaveImage(out, outFile)
