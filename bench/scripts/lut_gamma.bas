' The gamma of gamma.bas through a table of 256 entries made once.
' ombrix-run lut_gamma.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y,i,lut[256]

inpFile=ClArg[1]
outFile=ClArg[2]
For i=0 to 255
   lut[i]=INT(POW(i/255,0.45)*255+0.5)
Next i
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      pix.Red  =lut[pix.Red]
      pix.Green=lut[pix.Green]
      pix.Blue =lut[pix.Blue]
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
