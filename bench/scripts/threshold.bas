' Threshold: white where the weighted luminance is above 127, else black.
' ombrix-run threshold.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix,white,black
float  x,y,lum

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,24)
white.Lum=255
black.Lum=0
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      lum=(pix.Red*0.299)+(pix.Green*0.587)+(pix.Blue*0.114)
      if(lum>127)
         SetPixel(Obmp,x,y,white)
      else
         SetPixel(Obmp,x,y,black)
      endif
   Next x
Next y
SaveImage(Obmp,outFile)
