' Batch greyscale: a greyscale copy of every BMP file that matches a pattern,
' written beside it as NAME_grey.bmp (see greyscale.bas); the inputs stay as
' they are, and copies made before are left out, as are "." and ".." (which a
' pattern such as "FOLDER/*.*" matches).
' Usage: ombrix-run batch_greyscale.bas "FOLDER/*.bmp"

string  pattern, name, outName, tail
devcon  img
rgb     pix
float   more, x, y, i, count

if(ClNum<2)
  FAIL("Usage: ombrix-run batch_greyscale.bas FOLDER/*.bmp")
endif
pattern = ClArg[1]
count = 0

' FILEFIND empties its pattern, so the same call goes on with the search; an
' empty name ends it.
For more = 1 to 1
  name = FileFind(pattern)
  if(name)
    if((FIND(name, "_grey.") = 0) & (IsFolderEntry(name) = 0))
      img = LoadImage(name)
      if(img.BitCount>=16)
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
      outName = STR(BaseName(name), "_grey.bmp")
      SaveImage(img, outName)
      DspMes(name, " -> ", outName)
      count = count+1
    endif
    more = 0
  endif
Next more
DspMes(count, " files converted")
RETURN

' Whether the name is "." or ".." (the folder itself, the one above) after
' the pattern's folder: FILEFIND gives them first where the pattern matches
' them.
FUNCTION IsFolderEntry(name)
tail = STR("/", name, "|")
RETURN (FIND(tail, "/.|") > 0) | (FIND(tail, "/..|") > 0) | (FIND(tail, "\.|") > 0) | (FIND(tail, "\..|") > 0)

' The file name without its extension: "set/a.bmp" gives "set/a".
FUNCTION BaseName(name)
if(FIND(MID(name, LEN(name)-3, 4), ".") = 1)
  RETURN MID(name, 1, LEN(name)-4)
endif
RETURN name
