' Load, create and save: what every job pays besides its pixel loop.
' ombrix-run load_create_save.bas INPUT.bmp OUTPUT.bmp
DevCon a,b
a=LoadImage(ClArg[1])
b=CreateImage(a.Width,a.Height,a.BitCount)
SaveImage(b,ClArg[2])
