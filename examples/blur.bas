' Blur: a 3 x 3 box blur. Every output pixel is the average of the input pixel
' and its eight neighbours (at the edges, of those inside the picture). The
' output is a true-colour image whatever the input's bit count.
' Usage: ombrix-run blur.bas INPUT.bmp OUTPUT.bmp

string  inpFile, outFile
devcon  Ibmp, Obmp
rgb     pix
float   x, y, i, j, r, g, b, n

if(ClNum<3)
  FAIL("Usage: ombrix-run blur.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
Ibmp = LoadImage(inpFile)
Obmp = CreateImage(Ibmp.Width, Ibmp.Height, 24)
Obmp.Res = Ibmp.Res+0

For y = 0 to Ibmp.Height-1
  For x = 0 to Ibmp.Width-1
    r = 0
    g = 0
    b = 0
    n = 0
    For j = MAX(y-1, 0) to MIN(y+1, Ibmp.Height-1)
      For i = MAX(x-1, 0) to MIN(x+1, Ibmp.Width-1)
        pix = GetPixel(Ibmp, i, j)
        r = r+pix.Red
        g = g+pix.Green
        b = b+pix.Blue
        n = n+1
      Next i
    Next j
    pix.Red = r/n+0.5
    pix.Green = g/n+0.5
    pix.Blue = b/n+0.5
    SetPixel(Obmp, x, y, pix)
  Next x
  if(DspWhile("Blur", 100*y/Ibmp.Height))   ' Stop! in the progress dialog
    DspMes("Stopped: ", outFile, " not written")
    RETURN
  endif
Next y
DspWhile("", 0)
SaveImage(Obmp, outFile)
