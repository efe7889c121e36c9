' Photo negative: the negative of a photo from a phone or a camera, as a new
' image. LoadImage turns the photo upright by its EXIF Orientation, so the
' negative is upright too; SaveImage gives the new image the photo's colour
' profile, EXIF and XMP, since it has the photo's size and none of its own
' (written with Orientation 1 and without the EXIF thumbnail).
' ombrix-run --strip writes none of it.
' Usage: ombrix-run photo_negative.bas PHOTO.jpg OUTPUT.jpg

string  inpFile, outFile
devcon  photo, negative
rgb     pix
float   x, y

if(ClNum<3)
  FAIL("Usage: ombrix-run photo_negative.bas PHOTO.jpg OUTPUT.jpg")
endif
inpFile = ClArg[1]
outFile = ClArg[2]
photo = LoadImage(inpFile)
negative = CreateImage(photo.Width, photo.Height, 24)
Preview(photo, "Photo", 20, 80)

For y = 0 to photo.Height-1
  For x = 0 to photo.Width-1
    pix = GetPixel(photo, x, y)
    pix.Red = 255-pix.Red
    pix.Green = 255-pix.Green
    pix.Blue = 255-pix.Blue
    SetPixel(negative, x, y, pix)
  Next x
Next y

SaveImage(negative, outFile)
DspMes("Wrote ", outFile, " (", negative.Width, " x ", negative.Height, ")")
