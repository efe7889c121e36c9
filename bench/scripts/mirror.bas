' Mirror: left and right change places, read at a computed column.
' ombrix-run mirror.bas INPUT.bmp OUTPUT.bmp
string inpFile,outFile
DevCon Ibmp,Obmp
RGB    pix
float  x,y,w

inpFile=ClArg[1]
outFile=ClArg[2]
Ibmp=LoadImage(inpFile)
Obmp=CreateImage(Ibmp.Width,Ibmp.Height,Ibmp.BitCount)
w=Ibmp.Width-1
For y=0 to Ibmp.Height-1
   For x=0 to w
      pix=GetPixel(Ibmp,w-x,y)
      SetPixel(Obmp,x,y,pix)
   Next x
Next y
SaveImage(Obmp,outFile)
