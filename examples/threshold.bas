' Threshold: a black-and-white 1-bit image, white where the luminance of the
' input is above the level. Any input bit count (1, 4, 8, 24).
' Usage: ombrix-run [--set level=N] threshold.bas INPUT.bmp OUTPUT.bmp

PARAM float level = 127, 0, 255, "White above this luminance"

string  inpFile, outFile
devcon  Ibmp, Obmp
rgb     pix
float   x, y

if(ClNum<3)
  FAIL("Usage: ombrix-run threshold.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
Ibmp = LoadImage(inpFile)
Obmp = CreateImage(Ibmp.Width, Ibmp.Height, 1)
Obmp.Res = Ibmp.Res+0

For y = 0 to Ibmp.Height-1
  For x = 0 to Ibmp.Width-1
    pix = GetPixel(Ibmp, x, y)
    if(pix.Lum>level)
      SetPixelVal(Obmp, x, y, 1)
    endif
  Next x
  if(DspWhile("Threshold", 100*y/Ibmp.Height))   ' Stop! in the progress dialog
    DspMes("Stopped: ", outFile, " not written")
    RETURN
  endif
Next y
DspWhile("", 0)
SaveImage(Obmp, outFile)
