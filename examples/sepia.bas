' Sepia: tones a true-colour image brown, as old photographs are. It needs a
' 24- or 32-bit image and refuses any other with a message (exit status 1).
' Usage: ombrix-run [--set strength=S] sepia.bas INPUT.bmp OUTPUT.bmp

PARAM float strength = 1, 0, 1, "Strength (0 keeps the colours)"

string  inpFile, outFile
devcon  img
rgb     pix
float   x, y, r, g, b

if(ClNum<3)
  FAIL("Usage: ombrix-run sepia.bas INPUT.bmp OUTPUT.bmp")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
img = LoadImage(inpFile)
if((img.BitCount<>24) & (img.BitCount<>32))
  FAIL(inpFile, ": sepia needs a 24- or 32-bit image, not ", img.BitCount, " bits")
endif

' Operators have no precedence: every product is bracketed.
For y = 0 to img.Height-1
  For x = 0 to img.Width-1
    pix = GetPixel(img, x, y)
    r = MIN((pix.Red*0.393)+(pix.Green*0.769)+(pix.Blue*0.189), 255)
    g = MIN((pix.Red*0.349)+(pix.Green*0.686)+(pix.Blue*0.168), 255)
    b = MIN((pix.Red*0.272)+(pix.Green*0.534)+(pix.Blue*0.131), 255)
    pix.Red = pix.Red+((r-pix.Red)*strength)
    pix.Green = pix.Green+((g-pix.Green)*strength)
    pix.Blue = pix.Blue+((b-pix.Blue)*strength)
    SetPixel(img, x, y, pix)
  Next x
  if(DspWhile("Sepia", 100*y/img.Height))   ' Stop! in the progress dialog
    DspMes("Stopped: ", outFile, " not written")
    RETURN
  endif
Next y
DspWhile("", 0)
SaveImage(img, outFile)
