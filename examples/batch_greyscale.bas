' Batch greyscale: turns every BMP file that matches a pattern grey, in place
' (each file is replaced by its greyscale version; see greyscale.bas).
' Usage: ombrix-run batch_greyscale.bas "FOLDER/*.bmp"

string  pattern, name
devcon  img
rgb     pix
float   more, x, y, i, count

if(ClNum<2)
  DspMes("Usage: ombrix-run batch_greyscale.bas FOLDER/*.bmp")
  RETURN
endif
pattern = ClArg[1]

' FILEFIND empties its pattern, so the same call goes on with the search; an
' empty name ends it.
For more = 1 to 1
  name = FileFind(pattern)
  if(name)
    img = LoadImage(name)
    if(img.BitCount=24)
      For y = 0 to img.Height-1
        For x = 0 to img.Width-1
          pix = GetPixel(img, x, y)
          pix.Lum = pix.Lum
          SetPixel(img, x, y, pix)
        Next x
      Next y
    else
      For i = 0 to 255
        pix = GetPalette(img, i)
        pix.Lum = pix.Lum
        SetPalette(img, i, pix)
      Next i
    endif
    SaveImage(img, name)
    DspMes("Converted ", name)
    count = count+1
    more = 0
  endif
Next more
DspMes(count, " files converted")
