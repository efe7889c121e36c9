' A FUNCTION per channel: gamma 0.5 through POW, rounded by INT.
' ombrix-run function.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y,v

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      pix.Red=Gamma(pix.Red)
      pix.Green=Gamma(pix.Green)
      pix.Blue=Gamma(pix.Blue)
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
RETURN

FUNCTION Gamma(v)
RETURN INT((POW(v/255,0.5)*255)+0.5)
