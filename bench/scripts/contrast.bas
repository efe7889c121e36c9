' Contrast: every channel moves away from the middle by 1.5 and is clamped
' to 0..255 through IF.
' ombrix-run contrast.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y,v,gain

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
gain=1.5
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      v=((pix.Red-128)*gain)+128
      if(v<0)
         v=0
      endif
      if(v>255)
         v=255
      endif
      pix.Red=v
      v=((pix.Green-128)*gain)+128
      if(v<0)
         v=0
      endif
      if(v>255)
         v=255
      endif
      pix.Green=v
      v=((pix.Blue-128)*gain)+128
      if(v<0)
         v=0
      endif
      if(v>255)
         v=255
      endif
      pix.Blue=v
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
