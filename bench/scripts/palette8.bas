' 8-bit posterise: a grey 8-bit image whose 256 table entries hold 8
' levels; each pixel is set to the nearest of them.
' ombrix-run palette8.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix,c
float  x,y,i

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,8)
For i=0 to 255
   c.Lum=(i&224)+16
   SetPalette(Obmp,i,c)
Next i
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
