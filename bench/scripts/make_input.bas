' Writes the 2048 x 2048 24-bit test image of the peer comparison.
' ombrix-run make_input.bas OUTPUT.bmp
DevCon o
RGB    c
float  x,y
o=CreateImage(2048,2048,24)
For y=0 to 2047
   For x=0 to 2047
      c.Red=x*7+y
      c.Green=(x*y)%251
      c.Blue=x^y
      SetPixel(o,x,y,c)
   Next x
Next y
SaveImage(o,ClArg[1])
