' Brighten: raises the brightness of every colour by a number of steps of the
' 0..240 HBS scale (24 unless given), keeping hue and saturation. Indexed
' images get their colour table changed, true-colour images every pixel; 1-bit
' images stay as they are.
' Usage: ombrix-run [--set step=N] brighten.bas INPUT.bmp OUTPUT.bmp

PARAM float step = 24, 0, 240, "Brightness steps"

string  inpFile, outFile
devcon  img
rgb     pix
hbs     shade
float   x, y, i

if(ClNum<3)
  FAIL("Usage: ombrix-run brighten.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
img = LoadImage(inpFile)

if(img.BitCount>=16)
  For y = 0 to img.Height-1
    For x = 0 to img.Width-1
      pix = GetPixel(img, x, y)
      pix = Lighter(pix)
      SetPixel(img, x, y, pix)
    Next x
    if(DspWhile("Brighten", 100*y/img.Height))   ' Stop! in the progress dialog
      DspMes("Stopped: ", outFile, " not written")
      RETURN
    endif
  Next y
else
  For i = 0 to 255
    pix = GetPalette(img, i)
    pix = Lighter(pix)
    SetPalette(img, i, pix)
  Next i
endif
DspWhile("", 0)
SaveImage(img, outFile)
RETURN

' The colour in pix, the steps brighter (at most 240).
FUNCTION Lighter(pix)
shade = pix
shade.Bri = MIN(shade.Bri+step, 240)
pix = shade
RETURN pix
