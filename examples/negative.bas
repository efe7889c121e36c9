' Negative: every colour becomes its opposite (255 minus each component).
' Works on images of every depth: indexed images get their colour table
' inverted, 1-bit images their pixels, true-colour images (16, 24 and 32 bits,
' alpha kept) every pixel.
' Usage: ombrix-run negative.bas INPUT.bmp OUTPUT.bmp

string  inpFile, outFile
devcon  img, original
rgb     pix
float   x, y, i

if(ClNum<3)
  FAIL("Usage: ombrix-run negative.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
img = LoadImage(inpFile)
original = LoadImage(inpFile)
Preview(original, "Input", 20, 80)

if(img.BitCount>=16)
  For y = 0 to img.Height-1
    For x = 0 to img.Width-1
      pix = GetPixel(img, x, y)
      pix.Red = 255-pix.Red
      pix.Green = 255-pix.Green
      pix.Blue = 255-pix.Blue
      SetPixel(img, x, y, pix)
    Next x
    if(DspWhile("Negative", 100*y/img.Height))   ' Stop! in the progress dialog
      DspMes("Stopped: ", outFile, " not written")
      RETURN
    endif
    Preview(img, "Negative", 60+img.Width, 80)
  Next y
else
  if(img.BitCount=1)
    For y = 0 to img.Height-1
      For x = 0 to img.Width-1
        SetPixelVal(img, x, y, 1-GetPixelVal(img, x, y))
      Next x
    Next y
  else
    For i = 0 to 255
      pix = GetPalette(img, i)
      pix.Red = 255-pix.Red
      pix.Green = 255-pix.Green
      pix.Blue = 255-pix.Blue
      SetPalette(img, i, pix)
    Next i
  endif
endif
DspWhile("", 0)
Preview(img, "Negative", 60+img.Width, 80)
SaveImage(img, outFile)
DspMes("Wrote ", outFile)
