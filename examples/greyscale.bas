' Greyscale: every colour becomes the grey of its luminance, the average of
' red, green and blue (the member Lum). Indexed images get their colour table
' turned grey, true-colour images every pixel; 1-bit images stay as they are.
' Usage: ombrix-run greyscale.bas INPUT.bmp OUTPUT.bmp

string  inpFile, outFile
devcon  img
rgb     pix
float   x, y, i

if(ClNum<3)
  FAIL("Usage: ombrix-run greyscale.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
img = LoadImage(inpFile)

if(img.BitCount>=16)
  For y = 0 to img.Height-1
    For x = 0 to img.Width-1
      pix = GetPixel(img, x, y)
      pix.Lum = pix.Lum
      SetPixel(img, x, y, pix)
    Next x
    if(DspWhile("Greyscale", 100*y/img.Height))   ' Stop! in the progress dialog
      DspMes("Stopped: ", outFile, " not written")
      RETURN
    endif
  Next y
else
  For i = 0 to 255
    pix = GetPalette(img, i)
    pix.Lum = pix.Lum
    SetPalette(img, i, pix)
  Next i
endif
DspWhile("", 0)
SaveImage(img, outFile)
