' Negative: every channel c becomes 255 - c.
' ombrix-run negative.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      pix.Red  =255-pix.Red
      pix.Green=255-pix.Green
      pix.Blue =255-pix.Blue
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
