' Channel swap: red takes blue's value, green red's, blue green's.
' ombrix-run swap.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix,out
float  x,y

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
For y=0 to Ibmp.Height-1
   For x=0 to Ibmp.Width-1
      pix=GetPixel(Ibmp,x,y)
      out.Red=pix.Blue
      out.Green=pix.Red
      out.Blue=pix.Green
      SetPixel(Obmp,x,y,out)
   Next x
Next y
SaveImage(Obmp,outFile)
