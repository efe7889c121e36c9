' Sepia: weighted sums of the three channels, clamped to 255 by MIN.
' ombrix-run sepia.bas INPUT.bmp OUTPUT.bmp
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
      pix.Red  =MIN((pix.Red*0.393)+(pix.Green*0.769)+(pix.Blue*0.189),255)
      pix.Green=MIN((pix.Red*0.349)+(pix.Green*0.686)+(pix.Blue*0.168),255)
      pix.Blue =MIN((pix.Red*0.272)+(pix.Green*0.534)+(pix.Blue*0.131),255)
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
