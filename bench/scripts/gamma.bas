' Gamma 0.45 by POW on every channel, rounded by INT.
' ombrix-run gamma.bas INPUT.bmp OUTPUT.bmp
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
      pix.Red  =INT(POW(pix.Red/255,0.45)*255+0.5)
      pix.Green=INT(POW(pix.Green/255,0.45)*255+0.5)
      pix.Blue =INT(POW(pix.Blue/255,0.45)*255+0.5)
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
